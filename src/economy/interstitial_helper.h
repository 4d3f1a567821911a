#pragma once

#include "foundation/singletons.h"

namespace carlot::economy {

/* Puts interstitials after station upgrades: counts the upgrades since the last
   interstitial and asks for one when an upgrade popup closes and enough were counted. */
class InterstitialHelper : public foundation::SceneSingleton<InterstitialHelper> {
public:
    /* Called when the station popups are hidden. */
    void TriggerInter();

    int UpgradeCounter() const { return _upgradeCounter; }
    int MinUpgradeCount() const { return _minUpgradeCount; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _upgradeCounter = 0;
    int _minUpgradeCount = 0;
};

}  // namespace carlot::economy
