/*
 * Carries game events to the running scene's analytics service. Event turns a key into a name and
 * passes it to SendEvent, which adds the play time and level number and hands everything over. No
 * state is kept: time manager, scene and service are looked up for each event, and without a
 * service the event is dropped with a warning, not queued.
 */
#include "services/halyard_event_manager.h"

#include "foundation/mero_pref_adapter.h"
#include "foundation/saturating.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "services/time_manager.h"

namespace carlot::services {

void HalyardEventManager::Event(EventKey key,
                                std::optional<platform::AnalyticsParameters> parameters) {
    SendEvent(EnumName(key),
              parameters ? std::move(*parameters) : platform::AnalyticsParameters::object());
}

void HalyardEventManager::SendEvent(const std::string& eventName,
                                    platform::AnalyticsParameters parameters) {
    // The play time is stored by name below, which needs an object; any other kind of value is
    // discarded.
    if (!parameters.is_object()) {
        parameters = platform::AnalyticsParameters::object();
    }
    const TimeManager* timeManager = TimeManager::Instance();
    // Replaces an app_time the caller may have set; without a time manager it is 0.
    parameters[APP_TIME_PARAMETER] = timeManager != nullptr ? timeManager->GetAppLifeTime() : 0.0f;

    platform::IAnalyticsService* service = Service();
    if (service == nullptr) {
        platform::Log::Warning("[ANALYTICS] No analytics service: the event " + eventName +
                               " was dropped.");
        return;
    }
    const platform::Scene* scene = platform::Scene::Running();
    service->SendEvent(eventName, LevelNumber(), parameters,
                       scene != nullptr ? scene->GetTime().unscaledTime : 0.0);
}

int HalyardEventManager::LevelNumber() {
    // A stored index of 0 is reported as level 1.
    return foundation::SaturatingAdd(foundation::MeroPrefAdapter::GetInt(LEVEL_KEY), 1);
}

platform::IAnalyticsService* HalyardEventManager::Service() {
    const platform::Scene* scene = platform::Scene::Running();
    return scene != nullptr ? scene->GetService<platform::IAnalyticsService>() : nullptr;
}

}  // namespace carlot::services
