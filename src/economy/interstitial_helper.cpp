/*
 * Counts station upgrades while the component is enabled and requests an interstitial once the
 * count reaches the remotely configured minimum.
 */
#include "economy/interstitial_helper.h"

#include "economy/ad_utility.h"
#include "foundation/event_system_manager.h"
#include "remote/remote_config_manager.h"

namespace carlot::economy {

void InterstitialHelper::Awake() {
    _minUpgradeCount = remote::RemoteConfigManager::Instance(GetScene())
                           ->GetInt(remote::RemoteKey::INTERSTITIAL_MIN_UPGRADE_COUNT);
}

void InterstitialHelper::OnEnable() {
    // Removing this owner's listener first keeps a repeated enable from counting one upgrade
    // twice.
    foundation::EventSystemManager::Of(GetScene())
        .RemoveListener(foundation::EventId::StationUpgrade, this);
    foundation::EventSystemManager::Of(GetScene())
        .ListenEvent(foundation::EventId::StationUpgrade, this,
                     [this](const foundation::EventArguments&) { ++_upgradeCounter; });
    AdUtility::OnInterFinished(GetScene()).Remove(this);
    AdUtility::OnInterFinished(GetScene()).Add(this, [this]() { _upgradeCounter = 0; });
}

void InterstitialHelper::OnDisable() {
    foundation::EventSystemManager::Of(GetScene())
        .RemoveListener(foundation::EventId::StationUpgrade, this);
    AdUtility::OnInterFinished(GetScene()).Remove(this);
}

void InterstitialHelper::TriggerInter() {
    // With a minimum of 3, counts 0 to 2 return here and 3 goes on. The counter is not reset here:
    // that waits for the finished notice, so until then later calls ask again.
    if (_upgradeCounter < _minUpgradeCount) {
        return;
    }
    if (AdUtility* ads = AdUtility::Instance(GetScene())) {
        ads->DisplayInterstitial();
    }
}

}  // namespace carlot::economy
