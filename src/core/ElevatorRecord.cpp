#include "core/ElevatorRecord.h"

#include <array>

#include "core/NumberText.h"

std::string ElevatorRecord::Format() const {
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
    if (!boosting || !offline || !men || !capacity || !elevatorSpeed || !moveSpeed || !deposit || !level || !cost) {
        return std::nullopt;
    }
    return ElevatorRecord{*boosting, *offline, *men, *capacity, *elevatorSpeed, *moveSpeed, *deposit, *level, *cost};
}
