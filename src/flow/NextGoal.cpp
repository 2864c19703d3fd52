/*
 * Each frame, shows or hides the plate by the tower's floor count and builds the line from the
 * last shaft's price.
 */
#include "flow/NextGoal.h"

#include "core/Currency.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"

void NextGoal::Reflect(pt::Fields& f) { f.Scene("text", text).Scene("plate", plate).Scene("untilFloors", untilFloors); }

std::string NextGoal::Line(size_t floors, int64_t price) {
    // Two floors built give "Floor 3".
    return "Next goal: Floor " + std::to_string(floors + 1) + " for " + Currency::ToLCurrency(price);
}

void NextGoal::Update() {
    const auto& shafts = ShaftManager::Instance().Shafts();
    const Shaft* top = shafts.empty() ? nullptr : shafts.back().Get();
    // Compared as signed, so a zero or negative limit hides the plate instead of wrapping to a
    // huge one.
    const bool show = top && static_cast<int64_t>(shafts.size()) < untilFloors;
    if (plate && plate->ActiveSelf() != show) plate->SetActive(show);
    if (show && text) {
        const std::string line = Line(shafts.size(), top->NewFloorCost());
        if (text->text != line) text->text = line;
    }
}
