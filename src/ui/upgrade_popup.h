#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui/graphic.h"
#include "ui/mero_tmp.h"
#include "ui/upgrade_button.h"
#include "ui/weak_view.h"

namespace carlot::clientsystem {
class IUpgradable;
}
namespace carlot::economy {
struct ResourceData;
}

namespace carlot::ui {

/* The upgrade popup of a station: its level, name, reward per service, production time,
   milestone progress and dots, and the upgrade button (hold to repeat). It never changes the
   station itself: its button calls the station's Upgrade, and it refreshes on every balance
   change. The two bonus banners flash when a level grants a profit bonus or a new unit. Its
   layout names the fields below. */
class UpgradePopup : public platform::Component {
public:
    platform::Handle<MeroTMP> m_levelText;
    platform::Handle<MeroTMP> m_nameText;
    platform::Handle<MeroTMP> m_upgradeCostText;
    platform::Handle<MeroTMP> m_currentRewardText;
    platform::Handle<MeroTMP> m_productionTimeText;
    platform::Handle<UpgradeButton> m_upgradeButton;
    platform::Handle<platform::ui::Image> m_progressBar;
    platform::Handle<platform::ui::Image> m_upgradeButtonImage;
    /* The bonus banners (objects with an opacity group). */
    platform::Handle<platform::GameObject> m_bonusProfit;
    platform::Handle<platform::GameObject> m_bonusUnit;
    /* The template of the upgrade effect and where its instances go. */
    std::string m_upgradeParticle = "UpgradeParticle";
    platform::Handle<platform::GameObject> m_particleParent;
    /* One image per milestone dot, in order. */
    std::vector<platform::Handle<platform::ui::Image>> m_units;

    /* Fills the popup from the station; also its refresh. */
    void Init(clientsystem::IUpgradable* upgradable);

    /* The station shown (nullptr once it is gone). */
    clientsystem::IUpgradable* Upgradable() const;
    /* Live upgrade effects. */
    size_t ParticleCount() const { return _particles.size(); }

    /* "Level {0}" with the level number. */
    static std::string LevelText(int levelIndex);
    /* The production time rounded to the nearest half second (ties to the even half), in its
       shortest form: 2.25 → "2", 2.75 → "3", 1.3 → "1.5". */
    static std::string ProductionTimeText(float seconds);
    /* The coin icon tag followed by the amount: what the cost labels read. */
    static std::string CostText(const std::string& amount);

protected:
    /* Binds the fields to the layout's elements and hides both banners. */
    void Awake() override;
    void OnDisable() override;

private:
    void RefreshPopup(const economy::ResourceData& change);
    void OnUpgradePressed();
    void PlayUpgradeParticle();
    void OnBonusProfitUnlocked();
    void OnBonusUnitUnlocked();
    void BonusAnimation(platform::GameObject* group);
    void RemoveListeners();

    WeakView<clientsystem::IUpgradable> _upgradable;
    std::vector<platform::Handle<platform::GameObject>> _particles;
};

}  // namespace carlot::ui
