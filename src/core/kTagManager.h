// The settings keys that several parts of the game share.
#pragma once

class kTagManager {
public:
    static constexpr const char* OFFLUNE_TIME_KEY = "MyGame_Earnings";
    static constexpr const char* START_FIRST_TIME_KEY = "START_FIRST_TIME";
    static constexpr const char* SHAFTS_COUNT_KEY = "SHAFTS_COUNT";
    static constexpr const char* Elevator_KEY = "Elevetor";
    static constexpr const char* TOTAL_BOOSTING_KEY = "TOTAL_BOOSTING";
    static constexpr const char* TOTAL_OFFLINE_KEY = "TOTAL_OFFLINE";
    // Offline earnings offered and not yet collected, kept with the last-play time above.
    static constexpr const char* OFFLINE_OWED_KEY = "MyGame_Earnings_Owed";
};
