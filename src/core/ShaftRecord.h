// A floor's upgrade state as kept under "SHAFT{id}": nine numbers joined by '_'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ShaftRecord {
    static constexpr std::size_t kFieldCount = 9;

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
    // nullopt for a damaged record: other than nine fields, or a field not of its kind.
    static std::optional<ShaftRecord> Parse(std::string_view text);

    // Both floor readers (the widget and the first floor's upgrade) take only an empty
    // text as no record; anything else is a record, damaged or not.
    static bool IsAbsent(std::string_view text) { return text.empty(); }

    bool operator==(const ShaftRecord&) const = default;
};
