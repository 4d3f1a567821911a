/*
 * Keeps a running total of real play seconds: Awake reads it, Update adds to it and Store writes
 * it back.
 */
#include "services/time_manager.h"

#include "foundation/mero_pref_adapter.h"

namespace carlot::services {

using foundation::MeroPrefAdapter;

void TimeManager::Awake() {
    _applicationLifeTime =
        static_cast<double>(MeroPrefAdapter::Of(GetScene()).GetFloat(_applicationLifeTimePref));
}

void TimeManager::Update() {
    const double frame = static_cast<double>(GetTime().unscaledDeltaTime);
    _applicationLifeTime += frame;
    _sinceStored += frame;
    if (_sinceStored >= kStoreEverySeconds) {
        Store();
    }
}

void TimeManager::OnApplicationFocus(bool) {
    Store();
}

// Restarting the count here means a focus change also delays the next timed store: after one at 4
// seconds, the next comes 10 seconds later.
void TimeManager::Store() {
    _sinceStored = 0.0;
    MeroPrefAdapter::Of(GetScene())
        .SetFloat(_applicationLifeTimePref, static_cast<float>(_applicationLifeTime));
    MeroPrefAdapter::Of(GetScene()).Save();
}

}  // namespace carlot::services
