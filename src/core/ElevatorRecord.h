// The elevator's upgrade state as kept under "Elevetor": nine numbers joined by '_'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ElevatorRecord {
    static constexpr std::size_t kFieldCount = 9;
    // What play can reach: the upgrade stops here, and a record beyond it is damaged. Each
    // level adds at most one delivery man, so no count above it can have been played either.
    static constexpr std::int32_t kLastLevel = 100000;

    // In the order the fields are stored.
    float boostingTime = 0.0f;
    float offLineRevenue = 0.0f;
    std::int32_t deliveryManCount = 0;
    float initialCapacity = 0.0f;  // added to the scene's capacity on restore, not assigned
    float speed = 0.0f;
    float firstManMoveSpeed = 0.0f;  // the first delivery man's walking time
    float depositGold = 0.0f;        // the elevator counter's stock
    std::int32_t currentLevel = 0;
    float upgradeCost = 0.0f;  // only written: readers recompute it from the level

    // "0.5_1_1_304_3_1_0_2_627"
    std::string Format() const;
    // The text key beside the elevator's record that holds its capacity exactly.
    static std::string CapacityKey() { return "ExactCapacityElevetor"; }
    // nullopt for a damaged record: other than nine fields, a field not of its kind, or one
    // outside its range (see InRange).
    static std::optional<ElevatorRecord> Parse(std::string_view text);
    // The nine fields as the text holds them, in range or not.
    static std::optional<ElevatorRecord> ParseText(std::string_view text);
    // Every amount, price and count finite and not negative, the speed and the walking time
    // above 0, the level 1 to kLastLevel and the delivery men no more than that: a record
    // outside these would leave the elevator stuck, falling or at NaN, or start men without end.
    bool InRange() const;

    // The two elevator readers draw the line in different places, so a 5-character text
    // such as "1_2_3" is a record to the upgrade (which then keeps its start level and
    // price) but nothing to the widget (which then restores nothing).
    static bool IsAbsentForUpgrade(std::string_view text) { return text.size() <= 4; }
    static bool IsAbsentForWidget(std::string_view text) { return text.size() < 6; }

    bool operator==(const ElevatorRecord&) const = default;
};
