#pragma once

#include <string>

#include "platform/analytics.h"

namespace carlot::platform {

class Scene;

/* The social network's SDK as the game uses it: app events with a value to sum and
   parameters (one per advert impression). */
class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual void LogAppEvent(const std::string& name, float valueToSum,
                             const AnalyticsParameters& parameters) = 0;
};

/* Our social SDK: every app event goes to an analytics sink as an event of the same name, its
   parameters followed by "value_to_sum"; the level is the event's int "level" parameter (0
   without one) and the time the scene's real time (0 without a scene). */
class AnalyticsSocialSdk final : public ISocialSdk {
public:
    static constexpr const char* VALUE_TO_SUM_PARAMETER = "value_to_sum";

    explicit AnalyticsSocialSdk(IAnalyticsService& sink, const Scene* scene = nullptr)
        : _sink(sink), _scene(scene) {}

    void LogAppEvent(const std::string& name, float valueToSum,
                     const AnalyticsParameters& parameters) override;

private:
    IAnalyticsService& _sink;
    const Scene* _scene;
};

}  // namespace carlot::platform
