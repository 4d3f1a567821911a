/*
 * Plays the change from one lot to the next through taps on the screens: a finished lot, the
 * letter, the charging screen and the next lot's start screen, with the map, the home buttons, the
 * booster and screen pictures tested alongside. Helpers in the fixture bring stations and cash
 * into a known state; the tests then tap elements by path and read the result back from the
 * elements or their controllers. Screens fade, so time is run before a new one is tapped.
 * FinishRun leaves a huge balance behind, so a test about the cost calls SetCash after it.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "clientsystem/station_levels.h"
#include "economy/profit_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_data.h"
#include "gameplay/run_asset_data.h"
#include "platform/ui/software_raster.h"
#include "platform_ui/font_fixture.h"
#include "ui/game_colors.h"
#include "ui/game_fixture.h"
#include "ui/home_ui_controller.h"
#include "ui/level_screens.h"
#include "ui/picture_fixture.h"
#include "ui/screen_elements.h"
#include "ui/task_ui_controller.h"
#include "ui/top_bar_ui_controller.h"

namespace carlot::ui {
namespace {

using foundation::IdleNumber;

/* The game with its screens on the first lot of a player past its tutorial, the lot finished by
   buying every station to its last level. */
class LevelFlowTest : public testing::GameSceneWithScreensTest {
protected:
    // The home screen takes touches once it has faded in.
    explicit LevelFlowTest(testing::StoredProgress stored = testing::PastTheTutorial)
        : GameSceneWithScreensTest({}, stored) {
        driver.RunSeconds(0.5);
    }

    // Gives more cash than the stations cost, then opens each one and buys its levels. The
    // assertion at the end returns from this helper alone, so the calling test goes on after a
    // failure here and its later checks may fail too.
    void FinishRun() {
        Currency().AddResource(IdleNumber(1.0, 40), CurrencyType::Cash, SourceType::Default);
        for (clientsystem::HandlerFactory* station : CurrentRun().GetHandlerFactories()) {
            // The limit of 400 ends the loop when a station refuses to unlock or upgrade, so the
            // assertion below fails instead of the test hanging. It has to stay above the number
            // of levels a station has.
            for (int i = 0; i < 400 && station->IsLocked(); ++i) {
                station->Unlock();
            }
            for (int i = 0; i < 400 && !station->IsMaxLevel(); ++i) {
                station->Upgrade();
            }
        }
        driver.RunFrames(2);
        ASSERT_TRUE(gameplay::GameplayManager::TryInstance()->IsRunCompleted());
    }
    // Spends the whole balance before adding, so the result is exactly the amount, whatever was
    // there before.
    void SetCash(const IdleNumber& amount) {
        Currency().ConsumeResource(Currency().GetAmount(CurrencyType::Cash), CurrencyType::Cash,
                                   SourceType::Default);
        Currency().AddResource(amount, CurrencyType::Cash, SourceType::Default);
    }
    const IdleNumber& CompleteCost() {
        return gameplay::GameplayManager::TryInstance()->GetCurrentRunData()->completeCost;
    }
    platform::ui::ElementInfo Inspect(const std::string& path) {
        return platform::ui::UiQuery(Interface()).Inspect(path);
    }
    // Goes through the home screen's button, so home has to be showing. The wait lets the letter
    // fade in, after which its own buttons take taps.
    void OpenLetter() {
        TapElement("HomeUiController/m_letterButton");
        driver.RunSeconds(0.4);
    }
    platform::ui::Color TravelColor() {
        return letter()
            ->m_travelButton->GetGameObject()
            .GetComponent<platform::ui::Image>()
            ->GetColor();
    }
    LetterUiController* letter() { return UiManager::Get<LetterUiController>(Scene()); }
};

// Takes the letter through three states: lot unfinished, finished but too dear, and affordable.
// The last checks the colour alone, as the next test does the travelling.
TEST_F(LevelFlowTest, TheTravelButtonIsLiveOnlyOnceTheLotIsFinishedAndPaidFor) {
    // Not finished: the upgrade text with the number of levels, a grey button that does nothing.
    OpenLetter();
    ASSERT_TRUE(letter()->IsShown());
    EXPECT_EQ(Inspect("LetterUiController/m_travelCost").text, "UPGRADE");
    EXPECT_EQ(
        Inspect("LetterUiController/m_letterText").text,
        "Upgrade all stations to " + std::to_string(CurrentRun().MaxStationCount()) + " first!");
    EXPECT_EQ(TravelColor(), GameColors::ButtonPassive);
    EXPECT_EQ(Inspect("LetterUiController/m_runTitle").text, "Corner Garage");
    EXPECT_EQ(Inspect("LetterUiController/m_nextRunTitle").text, "Highway Service");
    TapElement("LetterUiController/m_travelButton");
    EXPECT_FALSE(UiManager::Get<ChargeUiController>(Scene())->IsShown());
    TapElement("LetterUiController/m_closeButton");
    driver.RunSeconds(0.4);
    EXPECT_FALSE(letter()->IsShown());

    // Finished but short of the completion cost: the cost on a grey button, no marker.
    FinishRun();
    // Without this the money left by FinishRun would pay the completion cost and the button would
    // be live.
    SetCash(IdleNumber(1.0, 0));
    EXPECT_FALSE(Inspect("HomeUiController/m_renovateNotification").visible);
    OpenLetter();
    EXPECT_EQ(Inspect("LetterUiController/m_letterText").text, "Make your next investment!");
    EXPECT_EQ(Inspect("LetterUiController/m_travelCost").text,
              std::string(kCoinSpriteTag) + CompleteCost().ToString());
    EXPECT_EQ(TravelColor(), GameColors::ButtonPassive);
    TapElement("LetterUiController/m_travelButton");
    EXPECT_FALSE(UiManager::Get<ChargeUiController>(Scene())->IsShown());
    TapElement("LetterUiController/m_closeButton");
    driver.RunSeconds(0.4);

    // The balance reaches the cost: the marker shows at once and the button is live.
    SetCash(CompleteCost());
    // No frame runs between SetCash and this check, so the marker has to follow the change of
    // balance itself. A balance equal to the cost is enough; it need not be greater.
    EXPECT_TRUE(Inspect("HomeUiController/m_renovateNotification").visible);
    OpenLetter();
    EXPECT_EQ(TravelColor(), GameColors::ButtonActive);
}

TEST_F(LevelFlowTest, TravellingChargesSwitchesTheRunAndOpensTheNextLot) {
    FinishRun();
    OpenLetter();
    auto* charge = UiManager::Get<ChargeUiController>(Scene());
    auto* levelStart = UiManager::Get<LevelStartUiController>(Scene());
    auto* confetti = Scene().FindObjectOfType<ConfettiUiController>();
    ASSERT_NE(confetti, nullptr);
    TapElement("LetterUiController/m_travelButton");
    EXPECT_TRUE(charge->IsShown());
    EXPECT_FALSE(letter()->IsShown());
    EXPECT_EQ(gameplay::GameplayManager::TryInstance()->GetRunId(), "r0");

    // The run switches after a quarter of a second; the cash starts again at 6.
    driver.RunSeconds(0.3);
    EXPECT_EQ(gameplay::GameplayManager::TryInstance()->GetRunId(), "r1");
    EXPECT_EQ(gameplay::MeroGameManager::GetLevelIndex(), 1);
    // The large balance left by FinishRun is replaced, not reduced by the cost.
    EXPECT_EQ(Currency().GetAmount(CurrencyType::Cash), IdleNumber(6.0, 0));
    EXPECT_FALSE(Inspect("HomeUiController/m_renovateNotification").visible);
    // A steady fill over 4 s stands at 0.3 / 4 = 0.075 here; the upper limit of 0.2 leaves room
    // for a few extra frames.
    const float halfway = charge->m_progressImage->FillAmount();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.2f);

    // The bar is full after 4 s: the charging screen closes, the confetti plays and the new
    // lot's screen shows. The charging screen's callback runs twice (once from its own Hide,
    // once from the base Hide that it was also handed to), so the confetti starts twice.
    driver.RunSeconds(3.8);
    // The tap is now 0.3 + 3.8 = 4.1 s ago, just past the time the bar needs.
    EXPECT_FALSE(charge->IsShown());
    EXPECT_TRUE(levelStart->IsShown());
    EXPECT_EQ(confetti->PlayCount(), 2);
    EXPECT_EQ(Inspect("LevelStartUiController/m_title").text, "Highway Service");
    driver.RunSeconds(0.4);
    TapElement("LevelStartUiController/m_chargeButton");
    driver.RunSeconds(0.4);
    EXPECT_FALSE(levelStart->IsShown());
}

// The map is opened from the letter, so closing it must bring back the letter and not the home
// screen. A locked lot shows its name, but a lock in place of its picture.
TEST_F(LevelFlowTest, TheMapLightsTheReachedLotsAndReturnsToTheScreenItCameFrom) {
    OpenLetter();
    TapElement("LetterUiController/m_mapButton");
    driver.RunSeconds(0.4);
    auto* map = UiManager::Get<MapUiController>(Scene());
    ASSERT_TRUE(map->IsShown());
    EXPECT_FALSE(letter()->IsShown());
    ASSERT_EQ(map->m_mapComponents.size(), 4u);
    EXPECT_TRUE(map->m_mapComponents[0]->IsActive());
    EXPECT_FALSE(map->m_mapComponents[1]->IsActive());
    EXPECT_EQ(map->m_mapComponents[1]->m_mapName->Text(), "Highway Service");
    EXPECT_EQ(map->m_mapComponents[0]->m_mapImage->Sprite(), "run_icon_r0");
    EXPECT_EQ(map->m_mapComponents[1]->m_mapImage->Sprite(), "ic_lock");
    TapElement("MapUiController/m_closeButton");
    driver.RunSeconds(0.4);
    EXPECT_FALSE(map->IsShown());
    EXPECT_TRUE(letter()->IsShown());
}

TEST_F(LevelFlowTest, TheLetterOfASaveEditedToTheHighestLevelOpens) {
    // The lots repeat after the fourth: index INT_MAX is the fourth lot, and the next one
    // stays at the same place instead of wrapping round to the smallest int.
    foundation::MeroPrefAdapter::SetInt(gameplay::MeroGameManager::LevelSaveString, INT_MAX);
    // INT_MAX is 2147483647, and 2147483647 mod 4 = 3, the fourth lot counted from 0. The value is
    // written after the screens were built, so the letter has to read the level when it opens.
    OpenLetter();
    ASSERT_TRUE(letter()->IsShown());
    const std::string title = Inspect("LetterUiController/m_runTitle").text;
    EXPECT_FALSE(title.empty());
    EXPECT_NE(title, "Corner Garage");
    EXPECT_EQ(Inspect("LetterUiController/m_nextRunTitle").text, title);
}

/* The same on the second lot, where the home screen has its shop too. */
class SecondLotFlowTest : public LevelFlowTest {
protected:
    SecondLotFlowTest() : LevelFlowTest(testing::OnTheSecondLot) {}
};

TEST_F(SecondLotFlowTest, TheHomeButtonsOpenTheirScreensAndHideAllButSettings) {
    auto* home = UiManager::Get<HomeUiController>(Scene());
    ASSERT_TRUE(home->IsShown());
    TapElement("HomeUiController/m_inventoryButton");
    driver.RunSeconds(0.4);
    auto* shop = UiManager::Get<InventoryUiController>(Scene());
    EXPECT_TRUE(shop->IsShown());
    EXPECT_FALSE(home->IsShown());
    TapElement("InventoryUiController/m_closeButton");
    driver.RunSeconds(0.4);
    EXPECT_FALSE(shop->IsShown());
    EXPECT_TRUE(home->IsShown());

    // Home is showing again, so a button found hidden below was hidden by this call and not by a
    // closed screen. The settings button is the one that must stay.
    home->SetAllButtons(false);
    for (const char* button : {"m_taskButton", "m_inventoryButton", "m_letterButton",
                               "m_lockedButton", "m_profitRewardedButton"}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(Inspect(std::string("HomeUiController/") + button).visible);
    }
    EXPECT_TRUE(Inspect("HomeUiController/m_settingsButton").visible);
}

TEST_F(LevelFlowTest, TheBoosterButtonBuysTimeThatItsLabelCountsDown) {
    TapElement("HomeUiController/m_profitRewardedButton/m_button");
    driver.RunSeconds(1.0);
    economy::ProfitManager* profit = economy::ProfitManager::Instance();
    ASSERT_TRUE(profit->IsBoosterActive());
    EXPECT_EQ(Inspect("HomeUiController/m_boostText").text, "Boost x2");
    EXPECT_EQ(Inspect("TopBarUiController/m_boosterText").text, "x2");
    EXPECT_EQ(Inspect("HomeUiController/m_rewardTimeText").text,
              ProfitRewardedButton::TimeText(profit->GetTimeLeft()));
    const std::string before = Inspect("HomeUiController/m_rewardTimeText").text;
    driver.RunSeconds(2.0);
    // Two seconds pass a whole-second mark, so the label must read differently.
    EXPECT_NE(Inspect("HomeUiController/m_rewardTimeText").text, before);
    EXPECT_GT(UiManager::Get<HomeUiController>(Scene())
                  ->m_profitRewardedButton->m_fillImage->FillAmount(),
              0.0f);
}

// Pictures of the screens on a 360 x 780 portrait screen, written to the build folder for a
// look (ui_flow_*.png): each shows its window's title in white letters on its coloured bar.
TEST_F(SecondLotFlowTest, EveryScreenDrawsItsWindowAndTitle) {
    Interface().SetScreen({360, 780});
    if (Interface().Fonts() == nullptr) {
        Interface().SetFonts(platform::ui::testing::GameFonts());
    }
    driver.RunFrames(2);
    // Waits out the fade, draws the interface over a green ground and saves it, then asks for more
    // than 20 near-white pixels inside the title's rectangle; the green cannot be counted as
    // white. A failed ASSERT leaves the lambda alone, so the remaining screens are still drawn.
    auto picture = [&](const std::string& name, const std::string& titlePath) {
        SCOPED_TRACE(name);
        driver.RunSeconds(0.5);
        platform::ui::RgbaImage image(360, 780, {0.42f, 0.72f, 0.36f, 1});
        platform::ui::RasterizeDrawList(Interface().BuildDrawList(), Interface().Fonts()->Atlas(),
                                        image);
        testing::WritePicture(image, "ui_flow_" + name + ".png");
        const platform::ui::ElementInfo title = Inspect(titlePath);
        ASSERT_TRUE(title.visible) << titlePath;
        EXPECT_GT(testing::CountNear(image, title.screenRect, {1, 1, 1, 1}), 20) << titlePath;
    };
    picture("home", "HomeUiController/m_taskButton/Caption");
    TapElement("HomeUiController/m_taskButton");
    picture("tasks", "TaskUiController/Title");
    TapElement("TaskUiController/m_btnClose");
    driver.RunSeconds(0.5);
    OpenLetter();
    picture("letter", "LetterUiController/Title");
    TapElement("LetterUiController/m_mapButton");
    picture("map", "MapUiController/Title");
    TapElement("MapUiController/m_closeButton");
    driver.RunSeconds(0.5);
    // Closing the map led back to the letter, so the letter has to be closed too before the home
    // buttons can be tapped.
    TapElement("LetterUiController/m_closeButton");
    driver.RunSeconds(0.5);
    TapElement("HomeUiController/m_inventoryButton");
    picture("shop", "InventoryUiController/Title");
    TapElement("InventoryUiController/m_closeButton");
    driver.RunSeconds(0.5);
    // Comes last because travelling changes the lot. The money left over pays for the travel.
    FinishRun();
    OpenLetter();
    TapElement("LetterUiController/m_travelButton");
    picture("charging", "ChargeUiController/Caption");
    // With the 0.5 s spent in picture, this makes 4.5 s, past the 4 s the bar takes to fill.
    driver.RunSeconds(4.0);
    picture("level_start", "LevelStartUiController/Title");
}

TEST(BoosterTimeText, ReadsHoursMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Zero and less give no text. Otherwise the largest unit that is not zero comes first and the
    // smaller ones follow even when zero: 3600 gives 1h 0m 0s, and 3725 = 3600 + 2 * 60 + 5 gives
    // 1h 2m 5s. The pairs 59 and 60, 3599 and 3600 sit on either side of a new unit.
    for (const Case& c : {Case{-5, ""}, Case{0, ""}, Case{5, "5s"}, Case{59, "59s"},
                          Case{60, "1m 0s"}, Case{65, "1m 5s"}, Case{3599, "59m 59s"},
                          Case{3600, "1h 0m 0s"}, Case{3725, "1h 2m 5s"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ProfitRewardedButton::TimeText(c.seconds), c.text);
    }
}

}  // namespace
}  // namespace carlot::ui
