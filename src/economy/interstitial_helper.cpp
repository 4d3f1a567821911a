#include "economy/interstitial_helper.h"

#include "economy/ad_utility.h"
#include "foundation/event_system_manager.h"
#include "remote/remote_config_manager.h"

namespace carlot::economy {

void InterstitialHelper::Awake() {
    _minUpgradeCount = remote::RemoteConfigManager::Instance()->GetInt(
        remote::RemoteKey::INTERSTITIAL_MIN_UPGRADE_COUNT);
}

void InterstitialHelper::OnEnable() {
    foundation::EventSystemManager::RemoveListener(foundation::EventId::StationUpgrade, this);
    foundation::EventSystemManager::ListenEvent(
        foundation::EventId::StationUpgrade, this,
        [this](const foundation::EventArguments&) { ++_upgradeCounter; });
    AdUtility::OnInterFinished(GetScene()).Remove(this);
    AdUtility::OnInterFinished(GetScene()).Add(this, [this]() { _upgradeCounter = 0; });
}

void InterstitialHelper::OnDisable() {
    foundation::EventSystemManager::RemoveListener(foundation::EventId::StationUpgrade, this);
    AdUtility::OnInterFinished(GetScene()).Remove(this);
}

void InterstitialHelper::TriggerInter() {
    if (_upgradeCounter < _minUpgradeCount) {
        return;
    }
    if (AdUtility* ads = AdUtility::Instance()) {
        ads->DisplayInterstitial();
    }
}

}  // namespace carlot::economy
