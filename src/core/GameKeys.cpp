#include "core/GameKeys.h"

#include <optional>
#include <string>

#include "core/GoldManager.h"
#include "core/NumberText.h"
#include "core/kTagManager.h"

namespace {

// True for `prefix` followed by a number exactly as the game writes one.
bool NumberedKey(std::string_view key, std::string_view prefix) {
    if (!key.starts_with(prefix)) return false;
    const std::string_view rest = key.substr(prefix.size());
    const std::optional<int32_t> n = NumberText::ParseInt32(rest);
    return n && NumberText::FormatInt(*n) == rest;
}

}  // namespace

bool GameKeys::IsRead(std::string_view key) {
    // The Pizza Maker's best level; the maker keeps the key to itself, out of this folder's reach.
    constexpr const char* kHiLevel = "HiLevel";
    for (const char* shared :
         {kTagManager::OFFLUNE_TIME_KEY, kTagManager::START_FIRST_TIME_KEY, kTagManager::SHAFTS_COUNT_KEY,
          kTagManager::Elevator_KEY, kTagManager::TOTAL_BOOSTING_KEY, kTagManager::TOTAL_OFFLINE_KEY,
          kTagManager::OFFLINE_OWED_KEY, kHiLevel})
        if (key == shared) return true;
    return IsAmount(key) || NumberedKey(key, "SHAFT");
}

bool GameKeys::IsAmount(std::string_view key) { return key == GoldManager::GOLD_KEY || NumberedKey(key, "Deposit"); }
