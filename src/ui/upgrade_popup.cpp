/*
 * Shows a station's level, reward, production time, milestones and price, and buys upgrades for
 * it. Init is both the first fill and the refresh: balance changes and successful upgrades run it
 * again for the remembered station. Bonus events play a banner that fades in, stays and fades out.
 * Disabling the popup drops its listeners, the button callback and the effects it made, so Init
 * has to run each time the popup is opened.
 */
#include "ui/upgrade_popup.h"

#include <charconv>
#include <cmath>

#include "clientsystem/station_contracts.h"
#include "clientsystem/station_levels.h"
#include "economy/currency_manager.h"
#include "foundation/event_system_manager.h"
#include "platform/particles.h"
#include "platform/ui/canvas.h"
#include "services/haptic_manager.h"
#include "ui/game_colors.h"
#include "ui/interface_sound.h"
#include "ui/scale_tween.h"
#include "ui/screen_elements.h"

namespace carlot::ui {

namespace {

// The tags tie each bonus listener's removal to its own registration; both sides must use the same
// one.
constexpr int kBonusProfitTag = 1;
constexpr int kBonusUnitTag = 2;

constexpr const char* kCoinTag = "<sprite=\"ic_coin\" index=0>";

void SetText(const platform::Handle<MeroTMP>& label, std::string text) {
    if (MeroTMP* l = label.Get()) {
        l->SetText(std::move(text));
    }
}

void Tint(const platform::Handle<platform::ui::Image>& image, const platform::ui::Color& color) {
    if (platform::ui::Image* i = image.Get()) {
        i->SetColor(color);
    }
}

// Keeps a field that is already set and looks up the element by name otherwise.
template <class T>
void Bind(platform::Handle<T>& field, const platform::GameObject& root, const char* name) {
    if (!field) {
        field = FindElementComponent<T>(root, name);
    }
}

}  // namespace

std::string UpgradePopup::LevelText(int levelIndex) {
    // The index counts from 0, so index 0 reads "Level 1".
    return platform::FormatText("Level {0}", {std::to_string(levelIndex + 1)});
}

std::string UpgradePopup::ProductionTimeText(float seconds) {
    // Twice the time to the nearest whole number, ties to the even one (the default rounding
    // mode), halved again.
    const double halves = std::nearbyint(static_cast<double>(seconds) * 2.0);
    // 1.3 doubles to 2.6, rounds to 3 and gives 1.5; 1.25 doubles to 2.5, ties to the even 2 and
    // gives 1.
    const float rounded = static_cast<float>(halves / 2.0);
    char buffer[32];
    // Writes the shortest form whatever the locale: "1.5", but "2" without a decimal part. No
    // terminating zero is written, so the string is built up to the returned end.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), rounded);
    return std::string(buffer, result.ptr);
}

std::string UpgradePopup::CostText(const std::string& amount) {
    // The rich-text tag draws the coin inside the label; the unlock popup builds its price here
    // too.
    return kCoinTag + amount;
}

void UpgradePopup::Awake() {
    const platform::GameObject& root = GetGameObject();
    Bind(m_levelText, root, "m_levelText");
    Bind(m_nameText, root, "m_nameText");
    Bind(m_upgradeCostText, root, "m_upgradeCostText");
    Bind(m_currentRewardText, root, "m_currentRewardText");
    Bind(m_productionTimeText, root, "m_productionTimeText");
    Bind(m_upgradeButton, root, "m_upgradeButton");
    Bind(m_progressBar, root, "m_progressBar");
    // Needs the button bound above, since the image sits on the same object.
    if (!m_upgradeButtonImage) {
        if (UpgradeButton* button = m_upgradeButton.Get()) {
            m_upgradeButtonImage = button->GetGameObject().GetComponent<platform::ui::Image>();
        }
    }
    if (!m_bonusProfit) {
        m_bonusProfit = FindElement(root, "m_bonusProfit");
    }
    if (!m_bonusUnit) {
        m_bonusUnit = FindElement(root, "m_bonusUnit");
    }
    if (!m_particleParent) {
        m_particleParent = FindElement(root, "m_particleParent");
    }
    // Child order becomes milestone order. A child without an image is skipped and takes no index,
    // so the dots after it move up by one.
    if (m_units.empty()) {
        if (platform::GameObject* units = FindElement(root, "m_units")) {
            for (platform::GameObject* dot : units->GetChildren()) {
                if (auto* image = dot->GetComponent<platform::ui::Image>()) {
                    m_units.emplace_back(image);
                }
            }
        }
    }
    // Both banners start hidden.
    for (platform::GameObject* banner : {m_bonusProfit.Get(), m_bonusUnit.Get()}) {
        if (banner != nullptr) {
            banner->SetActive(false);
        }
    }
}

clientsystem::IUpgradable* UpgradePopup::Upgradable() const {
    return _upgradable.Get();
}

void UpgradePopup::Init(clientsystem::IUpgradable* upgradable) {
    // 1. Remember the station (and notice when it is gone: a run switch removes it).
    _upgradable.Set(upgradable);
    // Null leaves the old texts standing. Later balance changes and presses find no station and do
    // nothing.
    if (upgradable == nullptr) {
        return;
    }
    // May be null; the texts that depend on it then keep their last content, while progress, dots
    // and button are still updated.
    const clientsystem::IStationLevels* data = upgradable->GetRuntimeUpgradableData();
    if (data != nullptr) {
        // 2.-4. Level, name and reward.
        SetText(m_levelText, LevelText(data->InGameCurrentIndex()));
        SetText(m_nameText, std::string(EnumName(data->GetRequestType())));
        SetText(m_currentRewardText, data->GetCurrentPrize().ToString());
    }
    // 5. Progress to the next milestone.
    if (platform::ui::Image* bar = m_progressBar.Get()) {
        bar->SetFillAmount(upgradable->GetProgress());
    }
    // 6. Production time.
    if (data != nullptr) {
        SetText(m_productionTimeText, ProductionTimeText(data->GetProductionTime()));
    }
    // 7. Milestone dots: reached ones active, the rest passive, those beyond the total hidden.
    const glm::ivec2 units = upgradable->GetUnitProgress();
    for (size_t i = 0; i < m_units.size(); ++i) {
        if (platform::ui::Image* dot = m_units[i].Get()) {
            const int index = static_cast<int>(i);
            // x is the number reached and y the total. With (2, 5) and six dots, dots 0 and 1 are
            // active, 2 to 4 passive, and 5 is hidden.
            dot->SetColor(index < units.x ? GameColors::ButtonActive : GameColors::ButtonPassive);
            dot->GetGameObject().SetActive(index < units.y);
        }
    }
    // 8. The last level: nothing more to buy, nothing to listen to.
    if (upgradable->IsMaxLevel()) {
        SetText(m_upgradeCostText, "MAX");
        Tint(m_upgradeButtonImage, GameColors::ButtonPassive);
        if (UpgradeButton* button = m_upgradeButton.Get()) {
            // Also stops the repeats of a button still held down when the last level is reached.
            button->RemoveAllListeners();
        }
        // Leaves before step 10, so no listener is added here; those from an earlier Init stay
        // until the popup is disabled.
        return;
    }
    // 9. The price; an affordable one gets the upgrade press (a callback set earlier stays
    // while the price is out of reach, and the station refuses the press).
    if (data != nullptr) {
        SetText(m_upgradeCostText, CostText(data->GetCurrentCost().ToString()));
    }
    if (upgradable->IsAffordable()) {
        Tint(m_upgradeButtonImage, GameColors::ButtonActive);
        if (UpgradeButton* button = m_upgradeButton.Get()) {
            // Replaces the callback, since adding one per refresh would buy several levels with
            // one press. The running repeat is not touched, so a held button goes on buying
            // through the refreshes.
            button->AddListener(
                [this, life = Life()] {
                    if (!life.expired()) {
                        OnUpgradePressed();
                    }
                },
                true);
        }
    } else {
        Tint(m_upgradeButtonImage, GameColors::ButtonPassive);
    }
    // 10. Listeners, never doubled.
    using foundation::EventId;
    using foundation::EventSystemManager;
    if (economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene())) {
        // Init runs many times while the popup is open; removing first keeps one listener per
        // popup. The two events below follow the same pattern.
        currency->RemoveListener(this);
        currency->AddListener(
            this, [this](const economy::ResourceData& change) { RefreshPopup(change); });
    }
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::BonusProfitUnlocked, this, kBonusProfitTag);
    EventSystemManager::Of(GetScene())
        .ListenEvent(
            EventId::BonusProfitUnlocked, this,
            [this](const foundation::EventArguments&) { OnBonusProfitUnlocked(); },
            kBonusProfitTag);
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::BonusUnitUnlocked, this, kBonusUnitTag);
    EventSystemManager::Of(GetScene())
        .ListenEvent(
            EventId::BonusUnitUnlocked, this,
            [this](const foundation::EventArguments&) { OnBonusUnitUnlocked(); }, kBonusUnitTag);
}

// Reacts to a change of any currency and ignores the amount, because Init reads everything from
// the station again.
void UpgradePopup::RefreshPopup(const economy::ResourceData&) {
    if (clientsystem::IUpgradable* upgradable = Upgradable()) {
        Init(upgradable);
    }
}

void UpgradePopup::OnUpgradePressed() {
    clientsystem::IUpgradable* upgradable = Upgradable();
    // The station pays first (the balance notice refreshes the popup at the old level), then
    // raises its level: the second refresh shows the new one.
    if (upgradable == nullptr || !upgradable->Upgrade()) {
        return;
    }
    Init(upgradable);
    PlayUpgradeParticle();
}

void UpgradePopup::PlayUpgradeParticle() {
    platform::GameObject* parent = m_particleParent.Get();
    // Without a dedicated parent the effect hangs on the popup itself.
    if (parent == nullptr) {
        parent = &GetGameObject();
    }
    platform::Scene& scene = GetScene();
    if (scene.Templates().Has(m_upgradeParticle)) {
        if (platform::GameObject* effect = scene.Instantiate(m_upgradeParticle, parent)) {
            if (auto* emitter = effect->GetComponentInChildren<platform::ParticleEmitter>(true)) {
                emitter->Play();
            }
            // Kept so OnDisable can remove the effect; holding the button adds one per level
            // bought until then.
            _particles.emplace_back(effect);
        }
    }
    // Outside the template check, so the sound plays even when there is no effect to show.
    PlayInterfaceSound(scene, services::AudioType::CoinCollect);
}

void UpgradePopup::OnBonusProfitUnlocked() {
    // Only the profit bonus gives a haptic tap, and only when the scene has that service.
    if (auto* haptics = GetScene().GetService<services::HapticManager>()) {
        haptics->HapticLight();
    }
    BonusAnimation(m_bonusProfit.Get());
}

void UpgradePopup::OnBonusUnitUnlocked() {
    BonusAnimation(m_bonusUnit.Get());
}

void UpgradePopup::BonusAnimation(platform::GameObject* group) {
    if (group == nullptr) {
        return;
    }
    auto* opacity = group->GetComponent<platform::ui::CanvasGroup>();
    // Added on the first showing and reused afterwards.
    if (opacity == nullptr) {
        opacity = group->AddComponent<platform::ui::CanvasGroup>();
    }
    group->SetActive(true);
    // Invisible and at zero size before the first tween step, so the banner doesn't flash at full
    // size and a repeat starts from the same state.
    opacity->SetAlpha(0.0f);
    group->SetLocalScale(glm::vec3(0.0f));

    // The tweens outlive this call, so their callbacks hold handles and do nothing once the banner
    // is gone.
    platform::Handle<platform::GameObject> banner(group);
    platform::Handle<platform::ui::CanvasGroup> fade(opacity);
    auto getAlpha = [fade] { return fade ? fade->Alpha() : 0.0f; };
    auto setAlpha = [fade](float a) {
        if (fade) {
            fade->SetAlpha(a);
        }
    };
    platform::TweenManager& tweens = GetScene().Tweens();
    // The steps run one after another: fade in to 0.15 s, grow to 0.30 s, hold to 2.30 s, fade out
    // to 2.45 s.
    platform::Sequence sequence = tweens.CreateSequence();
    sequence.Append(tweens.To<float>(getAlpha, setAlpha, 1.0f, 0.15f));
    ScaleAccess scale = ObjectScale(*group);
    // OutBack overshoots full size slightly before settling at 1, which gives the banner its pop.
    sequence.Append(
        tweens.To<glm::vec3>(std::move(scale.get), std::move(scale.set), glm::vec3(1.0f), 0.15f)
            .SetEase(platform::Ease::OutBack));
    sequence.AppendInterval(2.0f);
    sequence.Append(tweens.To<float>(getAlpha, setAlpha, 0.0f, 0.15f));
    // Tied to the banner's life; at the end the faded banner is switched off, as it was after
    // Awake.
    sequence.SetLink(group->Life()).OnComplete([banner] {
        if (banner) {
            banner->SetActive(false);
        }
    });
}

// The counterpart of step 10 in Init: a listener added there must be removed here with the same
// owner and tag.
void UpgradePopup::RemoveListeners() {
    using foundation::EventId;
    using foundation::EventSystemManager;
    if (economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene())) {
        currency->RemoveListener(this);
    }
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::BonusProfitUnlocked, this, kBonusProfitTag);
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::BonusUnitUnlocked, this, kBonusUnitTag);
}

void UpgradePopup::OnDisable() {
    RemoveListeners();
    if (UpgradeButton* button = m_upgradeButton.Get()) {
        // Closing the popup under a held finger must not go on buying levels.
        button->RemoveAllListeners();
    }
    for (const platform::Handle<platform::GameObject>& effect : _particles) {
        // An effect that is already gone gives null and is skipped.
        if (platform::GameObject* e = effect.Get()) {
            GetScene().Destroy(e);
        }
    }
    _particles.clear();
}

}  // namespace carlot::ui
