/*
 * Checks the cash and booster labels of a top bar loaded from its screen data beside a live
 * currency manager. The fixture puts both into one scene; the tests then change amounts or raise
 * global events and read the label text back in the same frame. Tests that send changes first run
 * one frame on the freshly loaded screen.
 */
#include <gtest/gtest.h>

#include "economy/currency_manager.h"
#include "foundation/event_system_manager.h"
#include "ui/screen_fixture.h"
#include "ui/top_bar_ui_controller.h"

namespace carlot::ui {
namespace {

using foundation::IdleNumber;

class TopBarTest : public testing::ScreenSceneTest {
protected:
    TopBarTest() {
        currency = scene.CreateObject("CurrencyManager")->AddComponent<economy::CurrencyManager>();
        // The balance goes in before the screen loads, so the first label text has to come from
        // the stored amount, not from a change notice.
        currency->AddResource(IdleNumber(1.234, 3), CurrencyType::Cash, SourceType::Default);
        topBar = LoadScreen<TopBarUiController>("ui/top_bar.json");
    }

    std::string Cash() const { return topBar->m_cashText->Text(); }
    std::string Booster() const { return topBar->m_boosterText->Text(); }

    economy::CurrencyManager* currency = nullptr;
    TopBarUiController* topBar = nullptr;
};

TEST_F(TopBarTest, AtStartItShowsTheBalanceAndFadesIn) {
    Seconds(0.4f);
    EXPECT_EQ(Cash(), "1.24K");
    EXPECT_TRUE(topBar->IsShown());
    EXPECT_FLOAT_EQ(topBar->GetCanvasGroup()->Alpha(), 1.0f);
}

TEST_F(TopBarTest, TheCashLabelFollowsCashChangesOnly) {
    Seconds(kFrame);
    currency->AddResource(IdleNumber(5, 6), CurrencyType::Cash, SourceType::Service);
    // No frame runs between the change and this check, so the label must be updated inside the
    // AddResource call. Comparing with the manager's own text keeps the check independent of the
    // starting balance.
    EXPECT_EQ(Cash(), currency->GetAmount(CurrencyType::Cash).ToString());
    const std::string before = Cash();
    currency->AddResource(IdleNumber(7, 0), CurrencyType::Gem, SourceType::Lunar);
    EXPECT_EQ(Cash(), before);
}

TEST_F(TopBarTest, TheBoosterLabelReadsX2WhileTheBoosterRuns) {
    Seconds(kFrame);
    EXPECT_EQ(Booster(), "");
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::ProfitBoosterActivated);
    EXPECT_EQ(Booster(), "x2");
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::ProfitBoosterDeactivated);
    EXPECT_EQ(Booster(), "");
}

TEST_F(TopBarTest, ADisabledTopBarHearsNothing) {
    Seconds(kFrame);
    topBar->GetGameObject().SetActive(false);
    const std::string before = Cash();
    // An amount this far above the starting 1.234K would alter the label if the change were heard.
    currency->AddResource(IdleNumber(9, 9), CurrencyType::Cash, SourceType::Service);
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::ProfitBoosterActivated);
    EXPECT_EQ(Cash(), before);
    EXPECT_EQ(Booster(), "");
}

TEST_F(TopBarTest, TheStartUpFindsItAsTheScenesTopBar) {
    EXPECT_EQ(&gameplay::TopBarOf(scene), static_cast<gameplay::ITopBar*>(topBar));
}

}  // namespace
}  // namespace carlot::ui
