/*
 * Checks the upgrade and unlock popups against a fake station and a real currency manager. The
 * fixture creates the currency manager and effect templates, loads the popup screen and keeps
 * pointers to both popups. A test sets the cash, opens a popup for its station, then presses, pays
 * or raises events and reads texts, colours and counters. Changes of cash reach an open popup
 * through notices, so several checks follow AddResource without running a frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/currency_manager.h"
#include "foundation/event_system_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "platform/ui/ui_query.h"
#include "ui/game_colors.h"
#include "ui/screen_fixture.h"
#include "ui/station_fixture.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/ui_particle_manager.h"
#include "ui/unlock_popup.h"
#include "ui/upgrade_popup.h"

namespace carlot::ui {
namespace {

using foundation::IdleNumber;
using testing::FakeStation;

class StationPopupsTest : public testing::ScreenSceneTest {
protected:
    // The currency manager and the effect templates are in the scene before the screen is loaded,
    // and one frame runs before the popups are taken from their controller.
    StationPopupsTest() {
        currency = scene.CreateObject("CurrencyManager")->AddComponent<economy::CurrencyManager>();
        RegisterInterfaceEffectTemplates(scene.Templates());
        popups = LoadScreen<StationPopupUiController>("ui/station_popups.json", true);
        Seconds(kFrame);
        upgrade = popups->m_upgradePopUp.Get();
        unlock = popups->m_unlockPopup.Get();
    }

    // Replaces the balance instead of adding to it. An amount of zero or less leaves it as the
    // reset made it.
    void SetCash(double amount) {
        currency->ResetResource(CurrencyType::Cash);
        if (amount > 0.0) {
            currency->AddResource(IdleNumber(amount), CurrencyType::Cash, SourceType::Default);
        }
    }
    std::string Text(const platform::Handle<MeroTMP>& label) const { return label->Text(); }
    bool Open(const platform::Component* popup) const {
        return popup->GetGameObject().IsActiveSelf();
    }

    /* Presses the upgrade button, holds it `seconds` (frames of 1/600 s) and releases it;
       returns the seconds after the press at which the station was upgraded. */
    std::vector<double> HoldUpgrade(FakeStation& station, float seconds) {
        // One frame is about 0.0017 s, so the tolerance of 0.01 s used on upgrade times spans
        // about six frames.
        constexpr float kFine = 1.0f / 600.0f;
        Seconds(kFrame);  // lays the popup out
        // Input is injected by screen point, so the press is aimed at the middle of the button's
        // rectangle.
        const glm::vec2 at = upgrade->m_upgradeButton->GetGameObject()
                                 .GetComponent<platform::ui::RectTransform>()
                                 ->GetScreenRect()
                                 .Center();
        std::vector<double> upgradesAt;
        system->Input().InjectDown(at);
        scene.RunFrame(kFine);
        // Read after the frame that handled the press, so the reported times count from the end of
        // that frame.
        const double pressedAt = scene.GetTime().time;
        // Starting from the present count keeps upgrades made before this press out of the result.
        int seen = station.upgrades;
        for (int i = 0; i < static_cast<int>(seconds / kFine); ++i) {
            scene.RunFrame(kFine);
            // One time is noted per frame in which the counter moved, so two upgrades within one
            // frame would give a single entry.
            if (station.upgrades != seen) {
                seen = station.upgrades;
                upgradesAt.push_back(scene.GetTime().time - pressedAt);
            }
        }
        system->Input().InjectUp(at);
        scene.RunFrame(kFine);
        // The release gets a frame of its own. Its upgrade is marked with -1, which cannot be
        // mistaken for a time measured during the hold, as those are positive.
        if (station.upgrades != seen) {
            upgradesAt.push_back(-1.0);  // on release
        }
        return upgradesAt;
    }

    economy::CurrencyManager* currency = nullptr;
    StationPopupUiController* popups = nullptr;
    UpgradePopup* upgrade = nullptr;
    UnlockPopup* unlock = nullptr;
};

TEST(UpgradePopupTexts, ProductionTimeIsRoundedToTheNearestHalfWithTiesToEven) {
    // In half steps, 2.25 is 4.5 and goes to the even 4, giving 2, while 2.75 is 5.5 and goes to
    // 6, giving 3. Off the ties the nearer step wins: 12.24 is 24.48 and gives 12, 12.26 is 24.52
    // and gives 12.5.
    const std::pair<float, const char*> cases[] = {
        {2.25f, "2"}, {2.75f, "3"}, {1.3f, "1.5"},  {2.5f, "2.5"},    {3.0f, "3"},
        {0.25f, "0"}, {0.75f, "1"}, {12.24f, "12"}, {12.26f, "12.5"}, {100.0f, "100"},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(UpgradePopup::ProductionTimeText(seconds), text);
    }
    // The argument is an index from 0 and the text counts from 1.
    EXPECT_EQ(UpgradePopup::LevelText(0), "Level 1");
    EXPECT_EQ(UpgradePopup::LevelText(24), "Level 25");
    EXPECT_EQ(UpgradePopup::CostText("1.5K"), "<sprite=\"ic_coin\" index=0>1.5K");
}

TEST_F(StationPopupsTest, TheUpgradePopupShowsTheStationAsItIsNow) {
    FakeStation station(*currency, 5);
    station.SetSeconds(2.75f);
    // Index 2 gives "Level 3", a reward of 2 + 1 = 3 and a price of 10 × 4 = 40, which the 5 cash
    // cannot pay. The production time also reads 3, but from 2.75 seconds rounded.
    station.GetRuntimeUpgradableData()->SetInGameCurrentIndex(2);
    SetCash(5.0);
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    EXPECT_TRUE(Open(upgrade));
    EXPECT_EQ(Text(upgrade->m_levelText), "Level 3");
    EXPECT_EQ(Text(upgrade->m_nameText), "Washing");
    EXPECT_EQ(Text(upgrade->m_currentRewardText), "3");
    EXPECT_EQ(Text(upgrade->m_productionTimeText), "3");
    EXPECT_EQ(Text(upgrade->m_upgradeCostText), "<sprite=\"ic_coin\" index=0>40");
    EXPECT_FLOAT_EQ(upgrade->m_progressBar->FillAmount(), 0.25f);
    EXPECT_EQ(upgrade->m_upgradeButtonImage->GetColor(), GameColors::ButtonPassive);
}

TEST_F(StationPopupsTest, MilestoneDotsShowReachedPassiveAndHiddenOnes) {
    FakeStation station(*currency, 5);
    // Two reached out of three: dots 0 and 1 are active, dot 2 is passive, and dots 3 and 4 are
    // hidden, so their colour is not checked.
    station.units = {2, 3};
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    ASSERT_EQ(upgrade->m_units.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        platform::ui::Image& dot = *upgrade->m_units[i];
        EXPECT_EQ(dot.GetGameObject().IsActiveSelf(), i < 3);
        if (i < 3) {
            EXPECT_EQ(dot.GetColor(), i < 2 ? GameColors::ButtonActive : GameColors::ButtonPassive);
        }
    }
}

TEST_F(StationPopupsTest, AtTheLastLevelThePopupReadsMaxAndItsButtonDoesNothing) {
    FakeStation station(*currency, 3);
    station.GetRuntimeUpgradableData()->SetInGameCurrentIndex(2);
    station.units = {5, 5};
    // More than any price in the table, so the passive button must come from the last level and
    // not from a lack of money.
    SetCash(1000.0);
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    EXPECT_EQ(Text(upgrade->m_upgradeCostText), "MAX");
    EXPECT_EQ(upgrade->m_upgradeButtonImage->GetColor(), GameColors::ButtonPassive);
    EXPECT_FLOAT_EQ(upgrade->m_progressBar->FillAmount(), 1.0f);
    for (const auto& dot : upgrade->m_units) {
        EXPECT_EQ(dot->GetColor(), GameColors::ButtonActive);
    }
    EXPECT_FALSE(upgrade->m_upgradeButton->HasListener());
    // Empty also rules out the -1 entry, so neither the hold nor the release upgraded anything.
    EXPECT_TRUE(HoldUpgrade(station, 0.1f).empty());
    EXPECT_EQ(station.upgrades, 0);
}

TEST_F(StationPopupsTest, HoldingWithMoneyForThreeUpgradesUpgradesThreeTimesAndStaysOpen) {
    FakeStation station(*currency, 10);
    // Pays exactly the first three prices. The fourth is 80, so the hold must stop for lack of
    // money.
    SetCash(10.0 + 20.0 + 40.0);
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    // The expected waits shrink by a factor of 0.6: 0.35, then 0.21, then 0.126, which add up to
    // 0.35, 0.56 and 0.686. The hold runs on to 1.2 s, long enough for a fourth upgrade to show if
    // one were made.
    const std::vector<double> at = HoldUpgrade(station, 1.2f);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.35, 0.01);
    EXPECT_NEAR(at[1], 0.56, 0.01);
    EXPECT_NEAR(at[2], 0.686, 0.01);
    EXPECT_TRUE(Open(upgrade));
    EXPECT_EQ(Text(upgrade->m_levelText), "Level 4");
    EXPECT_EQ(upgrade->m_upgradeButtonImage->GetColor(), GameColors::ButtonPassive);
    EXPECT_EQ(upgrade->ParticleCount(), 3u);
}

TEST_F(StationPopupsTest, ATapShorterThanTheHoldDelayUpgradesOnceOnRelease) {
    FakeStation station(*currency, 10);
    SetCash(1000.0);
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    // 0.3 s ends before the first upgrade of a hold at 0.35 s, so the single upgrade has to come
    // from the release.
    EXPECT_EQ(HoldUpgrade(station, 0.3f), std::vector<double>{-1.0});
    EXPECT_EQ(station.upgrades, 1);
    EXPECT_EQ(Text(upgrade->m_levelText), "Level 2");
}

TEST_F(StationPopupsTest, EarningTheUpgradePriceTurnsTheButtonActive) {
    FakeStation station(*currency, 10);
    SetCash(5.0);
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    EXPECT_EQ(upgrade->m_upgradeButtonImage->GetColor(), GameColors::ButtonPassive);
    // 5 + 5 meets the first price of 10 exactly, which must count as enough. No frame runs before
    // the check, so the notice itself has to recolour the button.
    currency->AddResource(IdleNumber(5.0), CurrencyType::Cash, SourceType::Service);
    EXPECT_EQ(upgrade->m_upgradeButtonImage->GetColor(), GameColors::ButtonActive);
    EXPECT_EQ(HoldUpgrade(station, 0.1f), std::vector<double>{-1.0});
}

TEST_F(StationPopupsTest, ClosingThePopupRemovesItsEffectsAndListeners) {
    FakeStation station(*currency, 10);
    SetCash(1000.0);
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    // A short press upgrades once on release, which leaves one effect running and the text at
    // "Level 2".
    HoldUpgrade(station, 0.1f);
    EXPECT_EQ(upgrade->ParticleCount(), 1u);
    popups->HidePopups();
    EXPECT_FALSE(Open(upgrade));
    EXPECT_EQ(upgrade->ParticleCount(), 0u);
    EXPECT_FALSE(upgrade->m_upgradeButton->HasListener());
    // No refresh reaches a closed popup.
    station.GetRuntimeUpgradableData()->SetInGameCurrentIndex(5);
    // Cash changes while the station stands at index 5. A popup still listening would now read
    // "Level 6".
    currency->AddResource(IdleNumber(1.0), CurrencyType::Cash, SourceType::Service);
    EXPECT_EQ(Text(upgrade->m_levelText), "Level 2");
}

TEST_F(StationPopupsTest, BonusBannersFlashAndHideAgain) {
    FakeStation station(*currency, 10);
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    platform::GameObject& profit = *upgrade->m_bonusProfit;
    platform::GameObject& unit = *upgrade->m_bonusUnit;
    EXPECT_FALSE(profit.IsActiveSelf());
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::BonusProfitUnlocked);
    EXPECT_TRUE(profit.IsActiveSelf());
    EXPECT_FALSE(unit.IsActiveSelf());
    // By now the banner must be fully opaque and at its normal size; 2.2 s later, 2.55 s after the
    // event, it must be hidden again.
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(profit.GetComponent<platform::ui::CanvasGroup>()->Alpha(), 1.0f);
    EXPECT_NEAR(profit.GetLocalScale().x, 1.0f, 1e-4f);
    Seconds(2.2f);
    EXPECT_FALSE(profit.IsActiveSelf());
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::BonusUnitUnlocked);
    EXPECT_TRUE(unit.IsActiveSelf());
}

TEST_F(StationPopupsTest, TheUnlockPopupTurnsActiveAsCashArrivesButNotOnAnotherCurrency) {
    FakeStation station(*currency, 5);
    SetCash(10.0);
    popups->ShowUnlockPopup(&station, glm::vec3(0.0f));
    EXPECT_EQ(Text(unlock->m_unlockCostText), "<sprite=\"ic_coin\" index=0>50");
    EXPECT_EQ(unlock->m_unlockButtonImage->GetColor(), GameColors::ButtonPassive);
    // The cash is there behind the notices' back; a gem change does not refresh the popup.
    foundation::MeroPrefAdapter::SetJson(economy::CurrencyManager::ResourceKey(CurrencyType::Cash),
                                         IdleNumber(60.0));
    currency->AddResource(IdleNumber(1.0), CurrencyType::Gem, SourceType::Lunar);
    EXPECT_EQ(unlock->m_unlockButtonImage->GetColor(), GameColors::ButtonPassive);
    // The 60 written to the store plus 1 covers the price of 50, and this time the change is in
    // cash, so the popup looks at the balance again.
    currency->AddResource(IdleNumber(1.0), CurrencyType::Cash, SourceType::Service);
    EXPECT_EQ(unlock->m_unlockButtonImage->GetColor(), GameColors::ButtonActive);
}

TEST_F(StationPopupsTest, UnlockingPaysUnlocksAndClosesAndAShortBalanceChangesNothing) {
    FakeStation station(*currency, 5);
    SetCash(30.0);
    popups->ShowUnlockPopup(&station, glm::vec3(0.0f));
    // Runs a frame after opening so that the button has its place on the screen before it is
    // tapped.
    Seconds(kFrame);
    platform::ui::UiQuery query(*system);
    // The tap must be delivered even though 30 is short of the price of 50; the refusal shows in
    // the station and the balance.
    ASSERT_TRUE(query.Tap("StationPopupUiController/m_unlockButton"));
    Seconds(3 * kFrame);
    EXPECT_EQ(station.unlocks, 0);
    EXPECT_TRUE(Open(unlock));
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(30.0));

    // 30 + 30 makes 60, and paying 50 leaves the 10 checked below. The fake station charges
    // nothing in Unlock, so this also proves that the popup takes the payment.
    currency->AddResource(IdleNumber(30.0), CurrencyType::Cash, SourceType::Service);
    ASSERT_TRUE(query.Tap("StationPopupUiController/m_unlockButton"));
    Seconds(3 * kFrame);
    EXPECT_EQ(station.unlocks, 1);
    EXPECT_FALSE(Open(unlock));
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(10.0));
}

TEST_F(StationPopupsTest, OpeningOnePopupClosesTheOther) {
    FakeStation station(*currency, 5);
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    popups->ShowUnlockPopup(&station, glm::vec3(0.0f));
    EXPECT_FALSE(Open(upgrade));
    EXPECT_TRUE(Open(unlock));
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    EXPECT_TRUE(Open(upgrade));
    EXPECT_FALSE(Open(unlock));
}

// The popup must be closed as soon as the event call returns, as no frame runs in between.
TEST_F(StationPopupsTest, TheEndOfALevelClosesThePopups) {
    FakeStation station(*currency, 5);
    popups->ShowUpgradePopup(&station, glm::vec3(0.0f));
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::LevelCompleted);
    EXPECT_FALSE(Open(upgrade));
}

TEST_F(StationPopupsTest, APopupOfAStationThatIsGoneStopsReadingIt) {
    // Held by pointer so that the station can be destroyed while its popup is still open.
    auto station = std::make_unique<FakeStation>(*currency, 5);
    SetCash(1000.0);
    popups->ShowUpgradePopup(station.get(), glm::vec3(0.0f));
    station.reset();
    // This notice reaches a popup whose station no longer exists. The popup must see null by then,
    // or it would read a destroyed object; its text keeps the last level shown.
    currency->AddResource(IdleNumber(1.0), CurrencyType::Cash, SourceType::Service);
    EXPECT_EQ(upgrade->Upgradable(), nullptr);
    EXPECT_EQ(Text(upgrade->m_levelText), "Level 1");
}

}  // namespace
}  // namespace carlot::ui
