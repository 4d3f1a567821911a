#pragma once

#include <optional>
#include <string>

#include "platform/analytics.h"
#include "services/event_key.h"

namespace carlot::services {

/* The one gateway of the game's analytics events: names the event, adds the install's play
   time ("app_time") and the level number, and hands it to the scene's analytics service. */
class HalyardEventManager {
public:
    static constexpr const char* APP_TIME_PARAMETER = "app_time";
    /* The preference key of the zero-based level index (kept by the game manager). */
    static constexpr const char* LEVEL_KEY = "level";

    /* Sends the event named after `key`, with `parameters` (none: an empty set). */
    static void Event(EventKey key,
                      std::optional<platform::AnalyticsParameters> parameters = std::nullopt);
    /* Sends `eventName` with `parameters` plus "app_time". */
    static void SendEvent(const std::string& eventName, platform::AnalyticsParameters parameters);

    /* The level number events carry: the stored level index + 1. */
    static int LevelNumber();
    /* The scene's analytics service, or nullptr. */
    static platform::IAnalyticsService* Service();
};

}  // namespace carlot::services
