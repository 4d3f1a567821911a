/*
 * Maps each analytics event value to the text that HalyardEventManager sends as the event name, so
 * changing a string here changes the name under which the event is reported.
 */
#include "services/event_key.h"

namespace carlot::services {

std::string EnumName(EventKey key) {
    // The switch has no default label, which lets compilers that check enum switches point out an
    // enumerator without a case.
    switch (key) {
        case EventKey::Upgrade:
            return "Upgrade";
        case EventKey::UpgradeListCompleted:
            return "UpgradeListCompleted";
        case EventKey::GeneratorMaxLevel:
            return "GeneratorMaxLevel";
        case EventKey::BossKilled:
            return "BossKilled";
        case EventKey::TipCollected:
            return "TipCollected";
        case EventKey::InvestorOfferAppeared:
            return "InvestorOfferAppeared";
        case EventKey::InvestorOfferFreeCollect:
            return "InvestorOfferFreeCollect";
        case EventKey::InvestorOfferAccepted:
            return "InvestorOfferAccepted";
        case EventKey::LevelStart:
            return "LevelStart";
        case EventKey::LevelComplete:
            return "LevelComplete";
        case EventKey::StationUpgrade:
            return "StationUpgrade";
        case EventKey::StationsCompleted:
            return "StationsCompleted";
        case EventKey::AllCompleted:
            return "AllCompleted";
        case EventKey::OpenReddit:
            return "OpenReddit";
        case EventKey::TaskCsvVersion:
            return "TaskCsvVersion";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer: 14 becomes "14",
    // so the event still has a non-empty name.
    return std::to_string(static_cast<int>(key));
}

}  // namespace carlot::services
