/*
 * Forwards each app event to the sink with an adjusted copy of the caller's parameters.
 */
#include "platform/social_sdk.h"

#include "platform/scene.h"

namespace carlot::platform {

void AnalyticsSocialSdk::LogAppEvent(const std::string& name, float valueToSum,
                                     const AnalyticsParameters& parameters) {
    AnalyticsParameters sent = parameters.is_object() ? parameters : AnalyticsParameters::object();
    int level = 0;
    // An integer 7 is passed on as 7; 7.5 or "7" leaves the level 0.
    if (auto it = sent.find("level"); it != sent.end() && it->is_number_integer()) {
        level = it->get<int>();
    }
    sent[VALUE_TO_SUM_PARAMETER] = valueToSum;
    _sink.SendEvent(name, level, sent, _scene != nullptr ? _scene->GetTime().unscaledTime : 0.0);
}

}  // namespace carlot::platform
