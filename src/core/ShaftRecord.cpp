/*
 * Writes a floor's nine upgrade figures as one joined text and reads such a text back. ParseText
 * checks only the shape, nine fields each of its own kind, and Parse adds the range check of
 * InRange, so a text can pass the first and still be refused by the second.
 */
#include "core/ShaftRecord.h"

#include <array>
#include <cmath>

#include "core/NumberText.h"

std::string ShaftRecord::Format() const {
    // The order here is the stored format: ParseText reads by position, so swapping two entries
    // would misread records already saved.
    const std::string fields[kFieldCount] = {
        NumberText::FormatFloat(boostingTime), NumberText::FormatFloat(offLineRevenue),
        NumberText::FormatInt(chefCount),      NumberText::FormatFloat(firstChefCapacity),
        NumberText::FormatFloat(depositGold),  NumberText::FormatFloat(firstChefMoveSpeed),
        NumberText::FormatInt(currentLevel),   NumberText::FormatInt(oldFloorCost),
        NumberText::FormatFloat(upgradeCost),
    };
    return NumberText::JoinFields(fields);
}

std::optional<ShaftRecord> ShaftRecord::Parse(std::string_view text) {
    std::optional<ShaftRecord> record = ParseText(text);
    if (record && !record->InRange()) return std::nullopt;
    return record;
}

std::optional<ShaftRecord> ShaftRecord::ParseText(std::string_view text) {
    std::array<std::string_view, kFieldCount> field;
    if (!NumberText::SplitFields(text, field)) {
        return std::nullopt;
    }
    const auto boosting = NumberText::ParseFloat(field[0]);
    const auto offline = NumberText::ParseFloat(field[1]);
    const auto chefs = NumberText::ParseInt32(field[2]);
    const auto capacity = NumberText::ParseFloat(field[3]);
    const auto deposit = NumberText::ParseFloat(field[4]);
    const auto moveSpeed = NumberText::ParseFloat(field[5]);
    const auto level = NumberText::ParseInt32(field[6]);
    const auto floorCost = NumberText::ParseInt64(field[7]);
    const auto cost = NumberText::ParseFloat(field[8]);
    if (!boosting || !offline || !chefs || !capacity || !deposit || !moveSpeed || !level || !floorCost || !cost) {
        return std::nullopt;
    }
    // Filled by position as well, so the struct's members have to stay in the order of the stored
    // fields.
    const ShaftRecord record{*boosting, *offline, *chefs, *capacity, *deposit, *moveSpeed, *level, *floorCost, *cost};
    return record;
}

bool ShaftRecord::InRange() const {
    // The sign test alone would let infinity through, and ParseFloat does accept the text
    // "Infinity"; NaN fails both tests.
    const auto amount = [](float v) { return std::isfinite(v) && v >= 0; };
    return amount(boostingTime) && amount(offLineRevenue) && chefCount >= 0 && chefCount <= kMostCooks &&
           amount(firstChefCapacity) && amount(depositGold) && std::isfinite(firstChefMoveSpeed) &&
           firstChefMoveSpeed > 0 && currentLevel >= 0 && currentLevel <= kLastLevel && oldFloorCost >= 0 &&
           amount(upgradeCost);
}
