#pragma once

#include <string>

namespace carlot::services {

/* The game's analytics events; the event name sent is the value's name. (14 and 15 are not
   used.) */
enum class EventKey : int {
    Upgrade = 0,
    UpgradeListCompleted = 1,
    GeneratorMaxLevel = 2,
    BossKilled = 3,
    TipCollected = 4,
    InvestorOfferAppeared = 5,
    InvestorOfferFreeCollect = 6,
    InvestorOfferAccepted = 7,
    LevelStart = 8,
    LevelComplete = 9,
    StationUpgrade = 10,
    StationsCompleted = 11,
    AllCompleted = 12,
    OpenReddit = 13,
    TaskCsvVersion = 16,
};

/* The value's name ("TipCollected"); the number as text for values without one. */
std::string EnumName(EventKey key);

}  // namespace carlot::services
