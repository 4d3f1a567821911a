#include "services/time_manager.h"

#include "foundation/mero_pref_adapter.h"

namespace carlot::services {

using foundation::MeroPrefAdapter;

void TimeManager::Awake() {
    _applicationLifeTime =
        static_cast<double>(MeroPrefAdapter::Of(GetScene()).GetFloat(_applicationLifeTimePref));
}

void TimeManager::Update() {
    _applicationLifeTime += static_cast<double>(GetTime().unscaledDeltaTime);
}

void TimeManager::OnApplicationFocus(bool) {
    MeroPrefAdapter::Of(GetScene())
        .SetFloat(_applicationLifeTimePref, static_cast<float>(_applicationLifeTime));
    MeroPrefAdapter::Of(GetScene()).Save();
}

}  // namespace carlot::services
