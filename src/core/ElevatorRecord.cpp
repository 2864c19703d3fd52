/*
 * Converts the elevator's state to and from one line of joined fields. Format writes the members
 * in a fixed order, ParseText reads them back by position, and Parse adds the InRange check on
 * top. Callers that need usable values go through Parse; ParseText also returns records whose
 * numbers are out of range.
 */
#include "core/ElevatorRecord.h"

#include <array>
#include <cmath>

#include "core/NumberText.h"

std::string ElevatorRecord::Format() const {
    // This order is the stored format: it must match the indexes in ParseText, or saved records
    // would be read into the wrong members.
    const std::string fields[kFieldCount] = {
        NumberText::FormatFloat(boostingTime),   NumberText::FormatFloat(offLineRevenue),
        NumberText::FormatInt(deliveryManCount), NumberText::FormatFloat(initialCapacity),
        NumberText::FormatFloat(speed),          NumberText::FormatFloat(firstManMoveSpeed),
        NumberText::FormatFloat(depositGold),    NumberText::FormatInt(currentLevel),
        NumberText::FormatFloat(upgradeCost),
    };
    return NumberText::JoinFields(fields);
}

std::optional<ElevatorRecord> ElevatorRecord::Parse(std::string_view text) {
    std::optional<ElevatorRecord> record = ParseText(text);
    if (record && !record->InRange()) return std::nullopt;
    return record;
}

std::optional<ElevatorRecord> ElevatorRecord::ParseText(std::string_view text) {
    std::array<std::string_view, kFieldCount> field;
    if (!NumberText::SplitFields(text, field)) {
        return std::nullopt;
    }
    const auto boosting = NumberText::ParseFloat(field[0]);
    const auto offline = NumberText::ParseFloat(field[1]);
    const auto men = NumberText::ParseInt32(field[2]);
    const auto capacity = NumberText::ParseFloat(field[3]);
    const auto elevatorSpeed = NumberText::ParseFloat(field[4]);
    const auto moveSpeed = NumberText::ParseFloat(field[5]);
    const auto deposit = NumberText::ParseFloat(field[6]);
    const auto level = NumberText::ParseInt32(field[7]);
    const auto cost = NumberText::ParseFloat(field[8]);
    // One unreadable field rejects the whole record, so no member is silently left at its default.
    if (!boosting || !offline || !men || !capacity || !elevatorSpeed || !moveSpeed || !deposit || !level || !cost) {
        return std::nullopt;
    }
    // Filled by position, so the order here must follow the member declarations in the struct.
    const ElevatorRecord record{*boosting,  *offline, *men,   *capacity, *elevatorSpeed,
                                *moveSpeed, *deposit, *level, *cost};
    return record;
}

bool ElevatorRecord::InRange() const {
    // NaN already fails the comparison; the finite test is what keeps infinity out.
    const auto amount = [](float v) { return std::isfinite(v) && v >= 0; };
    const auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    // A default record fails here, because its speed, walking time and level are all 0.
    return amount(boostingTime) && amount(offLineRevenue) && deliveryManCount >= 0 && deliveryManCount <= kLastLevel &&
           amount(initialCapacity) && positive(speed) && positive(firstManMoveSpeed) && amount(depositGold) &&
           currentLevel >= 1 && currentLevel <= kLastLevel && amount(upgradeCost);
}
