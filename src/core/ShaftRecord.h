// A floor's upgrade state as kept under "SHAFT{id}": nine numbers joined by '_'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ShaftRecord {
    static constexpr std::size_t kFieldCount = 9;
    // What play can reach: the upgrades stop at these, and a record beyond them is damaged.
    static constexpr std::int32_t kLastLevel = 50;
    static constexpr std::int32_t kMostCooks = 3;

    // In the order the fields are stored.
    float boostingTime = 0.0f;
    float offLineRevenue = 0.0f;
    std::int32_t chefCount = 0;
    float firstChefCapacity = 0.0f;   // the first cook's CollectCapacity
    float depositGold = 0.0f;         // the floor counter's stock; only written, the counter keeps its own key
    float firstChefMoveSpeed = 0.0f;  // the first cook's walking time
    std::int32_t currentLevel = 0;
    std::int64_t oldFloorCost = 0;
    float upgradeCost = 0.0f;  // only written: readers recompute it from level and floor cost

    // "10_5_1_12_0_2_1_12_12" for the first floor's start values.
    std::string Format() const;
    // The text key beside a floor's record that holds the first cook's load exactly.
    static std::string CapacityKey(const std::string& recordKey) { return "ExactLoad" + recordKey; }
    // nullopt for a damaged record: other than nine fields, a field not of its kind, or one
    // outside its range (see InRange).
    static std::optional<ShaftRecord> Parse(std::string_view text);
    // The nine fields as the text holds them, in range or not.
    static std::optional<ShaftRecord> ParseText(std::string_view text);
    // Every amount, price and count finite and not negative, the walking time above 0, the
    // level 0 to kLastLevel and the cooks 0 to kMostCooks: a record outside these would put
    // NaN, negative prices or endless objects into the economy.
    bool InRange() const;

    // Both floor readers (the widget and the first floor's upgrade) take only an empty
    // text as no record; anything else is a record, damaged or not.
    static bool IsAbsent(std::string_view text) { return text.empty(); }

    bool operator==(const ShaftRecord&) const = default;
};
