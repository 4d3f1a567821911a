#include <gtest/gtest.h>

#include "tutorial/tutorial_base_so.h"
#include "ui/game_fixture.h"
#include "ui/home_ui_controller.h"
#include "ui/task_ui_controller.h"

/* A newcomer's first lot with the tutorial, played through the screens from a fresh install. */
namespace carlot::ui {
namespace {

using platform::ui::UiQuery;

class TutorialGameTest : public testing::GameSceneWithScreensTest {
protected:
    bool Visible(const std::string& path) { return UiQuery(Interface()).Inspect(path).visible; }
    int Step() {
        auto* tutorial = Scene().FindObjectOfType<tutorial::TutorialBaseSo>();
        return tutorial != nullptr ? tutorial->CurrentStep() : -1;
    }
};

TEST_F(TutorialGameTest, TheFirstLotStartsOnTheLevelStartScreenAndLeadsToTheTaskList) {
    // The level-start screen first; the home buttons wait, and so do the clients.
    EXPECT_TRUE(Visible("LevelStartUiController/m_chargeButton"));
    EXPECT_FALSE(Visible("HomeUiController/m_taskButton"));
    driver.RunSeconds(3.0);
    EXPECT_EQ(CurrentRun().CurrentClientCount(), 0);

    TapElement("LevelStartUiController/m_chargeButton");
    driver.RunSeconds(1.0);
    EXPECT_FALSE(Visible("LevelStartUiController/m_chargeButton"));
    EXPECT_GE(Step(), 1);
    driver.RunSeconds(2.0);
    EXPECT_GT(CurrentRun().CurrentClientCount(), 0);

    // The first station is opened from its popup, then brought to level 3 with money for the
    // first task to spare: the home screen darkens and the arrow points at the task button.
    clientsystem::handlerParent& area = FirstArea();
    clientsystem::HandlerFactory* station = CurrentRun().GetHandlerFactory(area.m_requestType);
    for (int i = 0; i < 60 && !area.GetGameObject().IsActiveInHierarchy(); ++i) {
        driver.RunSeconds(1.0);
    }
    TapWorld(area.GetGameObject().GetPosition() + glm::vec3(0.0f, 1.5f, 0.0f));
    Currency().AddResource(foundation::IdleNumber(1.0, 6), CurrencyType::Cash, SourceType::Default);
    TapElement("StationPopupUiController/m_unlockButton");
    ASSERT_FALSE(station->IsLocked());
    const int stepBefore = Step();
    ASSERT_TRUE(station->Upgrade());
    ASSERT_TRUE(station->Upgrade());
    driver.RunSeconds(1.0);
    EXPECT_EQ(Step(), stepBefore + 1);
    EXPECT_TRUE(Visible("HomeUiController/m_darkBg"));
    EXPECT_TRUE(Visible("HomeUiController/m_taskButton"));
    EXPECT_TRUE(Visible("HomeUiController/taskArrow/Arrow"));

    // The task button takes the arrow away and opens the list, where an arrow bounces over
    // the first task's button.
    TapElement("HomeUiController/m_taskButton");
    driver.RunSeconds(0.5);
    EXPECT_FALSE(Visible("HomeUiController/taskArrow/Arrow"));
    EXPECT_TRUE(Visible("TaskUiController/m_btnClose"));
    const UiQuery query(Interface());
    const platform::ui::ElementInfo arrow = query.Inspect("TaskUiController/arrow/Arrow");
    const platform::ui::ElementInfo button =
        query.Inspect("TaskUiController/" + RegularTaskHolder::RowName(0) + "/Button");
    ASSERT_TRUE(arrow.visible);
    ASSERT_TRUE(button.visible);
    const float middle = arrow.screenRect.x + 0.5f * arrow.screenRect.width;
    EXPECT_GT(middle, button.screenRect.x);
    EXPECT_LT(middle, button.screenRect.Max().x);
    EXPECT_GT(arrow.screenRect.y, button.screenRect.y + 0.5f * button.screenRect.height);
    EXPECT_LT(arrow.screenRect.y, button.screenRect.Max().y + 0.5f * arrow.screenRect.height);

    // Collecting the task lights the home screen again and ends the arrow.
    TapElement("TaskUiController/" + RegularTaskHolder::RowName(0) + "/Button");
    driver.RunSeconds(0.5);
    EXPECT_FALSE(Visible("TaskUiController/arrow/Arrow"));
    EXPECT_FALSE(Visible("HomeUiController/m_darkBg"));
}

}  // namespace
}  // namespace carlot::ui
