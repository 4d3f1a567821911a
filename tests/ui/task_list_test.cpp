/*
 * Tests the task list screen with a task manager whose list, states and answers are set by hand.
 * Showing the screen makes the holder fill its rows from the manager's visuals, a press on a row's
 * button goes back to the manager, and its refresh notification updates rows that are already
 * there. A test therefore sets ids and states before Show, runs frames so that taps and animations
 * are handled, then compares the rows with what the manager recorded.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/event_system_manager.h"
#include "platform/ui/ui_query.h"
#include "ui/game_colors.h"
#include "ui/screen_elements.h"
#include "ui/screen_fixture.h"
#include "ui/task_ui_controller.h"

namespace carlot::ui {
namespace {

using foundation::IdleNumber;
using tasks::ITaskManager;
using tasks::RegularTaskVisual;

/* A task list whose answers a test sets. */
class FakeTaskManager final : public platform::Object, public ITaskManager {
public:
    // The order here is the order of the rows. Paying for a task does not remove its id, so a row
    // that disappears afterwards was removed by the screen.
    std::vector<std::string> ids;
    // Matched to `ids` by position. It may be shorter: tasks past its end count as NotAchieved.
    std::vector<TaskState> states;
    // When false, a press on an achieved task is refused and not recorded in `paid`.
    bool acceptPayment = true;
    std::vector<std::string> paid;
    std::vector<std::string> pressedInProgress;

    bool OnClickWhileTaskAchieved(const std::string& taskId) override {
        if (!acceptPayment) {
            return false;
        }
        paid.push_back(taskId);
        return true;
    }
    void OnClickWhileTaskInProgress(const std::string& taskId) override {
        pressedInProgress.push_back(taskId);
    }
    Visuals GetNewTaskVisuals() override { return {}; }
    // Builds new visuals on each call from the present ids and states, so a changed list is picked
    // up the next time the screen asks.
    Visuals GetTaskVisuals() override {
        Visuals visuals;
        for (size_t i = 0; i < ids.size(); ++i) {
            auto visual = std::make_shared<RegularTaskVisual>();
            visual->TaskId = ids[i];
            visual->Definition = "Task " + ids[i];
            visual->SubDefinition = "+1 worker";
            // The id "c" is the one without an icon, which the row reuse test relies on.
            visual->Icon = ids[i] == "c" ? "" : "icons/tasks/worker";
            visual->TaskState = i < states.size() ? states[i] : TaskState::NotAchieved;
            // The price follows the position and not the id: 1.5 × 10^3 for the first row (1.5K),
            // 1.5 × 10^5 for the third (150K).
            visual->RequirementData.RequiredAmount = IdleNumber(1.5, 3 + static_cast<int>(i));
            visuals.push_back(visual);
        }
        return visuals;
    }
    platform::Notification<const tasks::TaskRefreshData&>& OnTaskDataRefresh() override {
        return refresh;
    }
    platform::Notification<const tasks::TaskRefreshData&> refresh;
};

class TaskListTest : public testing::ScreenSceneTest {
protected:
    // The screen gets a frame after loading and is then bound to the manager, before any test
    // calls Show.
    TaskListTest() {
        screen = LoadScreen<TaskUiController>("ui/task_list.json");
        scene.RunFrame(kFrame);
        screen->Init(&manager);
    }
    RegularTaskHolder& Holder() { return *screen->m_taskHolder; }
    // at() throws on a missing row, so a wrong index fails the test instead of reading past the
    // end.
    RegularTaskRow& Row(size_t i) { return *Holder().Rows().at(i); }
    // Takes the ids from the data held by the rows, so it shows what the list displays even where
    // the manager's ids differ.
    std::vector<std::string> RowIds() {
        std::vector<std::string> out;
        for (const auto& row : Holder().Rows()) {
            out.push_back(row->TaskVisualData()->GetTaskId());
        }
        return out;
    }
    MeroButton& RowButton(size_t i) {
        return *FindElementComponent<MeroButton>(Row(i).GetGameObject(), "Button");
    }

    FakeTaskManager manager;
    TaskUiController* screen = nullptr;
};

TEST_F(TaskListTest, RowsAreReusedByPositionAndShowTheirTaskTextsAndPrice) {
    manager.ids = {"a", "b", "c", "d", "e"};
    screen->Show({});
    scene.RunFrame(kFrame);
    ASSERT_EQ(Holder().Rows().size(), 5u);
    // The addresses are kept to prove later that the same row objects were filled again and not
    // replaced by new ones.
    RegularTaskRow* first = &Row(0);
    RegularTaskRow* second = &Row(1);

    // Three tasks in a new order after five: the first three rows stay and show them.
    screen->Hide();
    manager.ids = {"e", "c", "a"};
    screen->Show({});
    scene.RunFrame(kFrame);
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"e", "c", "a"}));
    EXPECT_EQ(&Row(0), first);
    EXPECT_EQ(&Row(1), second);
    // Five rows became three, so the two spare ones must have left the holder and not merely been
    // hidden.
    EXPECT_EQ(Holder().GetGameObject().GetChildren().size(), 3u);
    EXPECT_EQ(Row(0).m_definitionTmp->Text(), "Task e");
    EXPECT_EQ(Row(0).m_subDefinitionTmp->Text(), "+1 worker");
    EXPECT_EQ(Row(0).m_requirementText->Text(), std::string(kCoinSpriteTag) + "1.5K");
    EXPECT_EQ(Row(2).m_requirementText->Text(), std::string(kCoinSpriteTag) + "150K");
    // A row without an icon hides its image; a reused row shows it again for a task with one.
    EXPECT_FALSE(Row(1).m_iconImage->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(Row(0).m_iconImage->GetGameObject().IsActiveSelf());
    // Position 1 goes from "c", which has no icon, to "a", which has one, so the reused row has to
    // turn its image back on.
    manager.ids = {"c", "a", "e"};
    screen->Show({});
    EXPECT_TRUE(Row(1).m_iconImage->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(screen->m_completedTaskText->IsActiveSelf());
}

TEST_F(TaskListTest, EachStateHasItsLookAndItsPress) {
    manager.ids = {"a", "b", "c"};
    manager.states = {TaskState::NotAchieved, TaskState::Achieved, TaskState::Completed};
    screen->Show({});
    Seconds(0.5f);
    struct Case {
        size_t row;
        const char* look;
        platform::ui::Color color;
        bool buttonShown;
        bool doneShown;
    };
    // The completed row swaps its button for the done mark; the other two keep the button and
    // differ in look and colour.
    for (const Case& c : {Case{0, "NotAchieved", RegularTaskRow::kNotAchievedColor, true, false},
                          Case{1, "Achieved", RegularTaskRow::kAchievedColor, true, false},
                          Case{2, "Completed", RegularTaskRow::kCompletedColor, false, true}}) {
        SCOPED_TRACE(c.look);
        // Fatal, because the look is dereferenced on the next line.
        ASSERT_NE(Row(c.row).CurrentLook(), nullptr);
        EXPECT_EQ(Row(c.row).CurrentLook()->StateKey(), c.look);
        EXPECT_EQ(RowButton(c.row).GetGameObject().IsActiveSelf(), c.buttonShown);
        EXPECT_EQ(FindElement(Row(c.row).GetGameObject(), "DoneMark")->IsActiveSelf(), c.doneShown);
        EXPECT_EQ(RowButton(c.row).GetGameObject().GetComponent<platform::ui::Image>()->GetColor(),
                  c.color);
    }
    // A press on a task in progress asks the manager and leaves the button dead.
    platform::ui::UiQuery query(*system);
    // The rows share their element names, so the path is taken from the actual button object.
    const std::string firstButton = platform::ui::UiQuery::PathOf(RowButton(0).GetGameObject());
    ASSERT_TRUE(query.Tap(firstButton));
    Seconds(0.1f);
    EXPECT_EQ(manager.pressedInProgress, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(RowButton(0).IsInteractable());
    EXPECT_TRUE(manager.paid.empty());
    EXPECT_EQ(Holder().Rows().size(), 3u);
}

TEST_F(TaskListTest, CompletingTheSecondOfFourRowsMovesTheLastTwoUp) {
    manager.ids = {"a", "b", "c", "d"};
    // Two states for four tasks: "c" and "d" fall back to NotAchieved.
    manager.states = {TaskState::NotAchieved, TaskState::Achieved};
    screen->Show({});
    Seconds(0.5f);
    std::vector<RegularTaskRow*> replaced;
    // The rows are copied inside the callback because the controller's list is empty again once
    // the sequence is over, as checked at the end.
    Holder().AnimationController().OnAnimComplete.Add(screen, [&] {
        for (const auto& row : Holder().AnimationController().ReplaceRows) {
            replaced.push_back(row.Get());
        }
    });
    RegularTaskRow* third = &Row(2);
    RegularTaskRow* fourth = &Row(3);
    // A handle instead of a plain pointer, since this row is destroyed during the test and the
    // handle can then be asked whether it still exists.
    platform::Handle<RegularTaskRow> second(&Row(1));
    int clicked = 0;
    foundation::EventSystemManager::ListenEvent(
        foundation::EventId::ClickedOnTask, screen,
        [&](const foundation::EventArguments&) { ++clicked; });

    platform::ui::UiQuery query(*system);
    ASSERT_TRUE(query.Tap(platform::ui::UiQuery::PathOf(RowButton(1).GetGameObject())));
    Seconds(0.1f);
    EXPECT_EQ(manager.paid, (std::vector<std::string>{"b"}));
    // Just the rows below the gap move, from top to bottom; the row above it is not among them.
    EXPECT_EQ(replaced, (std::vector<RegularTaskRow*>{third, fourth}));
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(clicked, 1);
    // The leaving row is gone at the end of that frame; the sequence forgot its rows.
    EXPECT_FALSE(second);
    EXPECT_TRUE(Holder().AnimationController().ReplaceRows.empty());
    // The listener refers to the local `clicked`, so it is removed before that variable goes out
    // of scope.
    foundation::EventSystemManager::RemoveListener(foundation::EventId::ClickedOnTask, screen);
}

TEST_F(TaskListTest, ARefusedPaymentLeavesTheRowAndRefreshNoticesFollowTheirTaskOnly) {
    manager.ids = {"a", "b"};
    manager.states = {TaskState::Achieved, TaskState::NotAchieved};
    manager.acceptPayment = false;
    screen->Show({});
    Seconds(0.5f);
    platform::ui::UiQuery query(*system);
    ASSERT_TRUE(query.Tap(platform::ui::UiQuery::PathOf(RowButton(0).GetGameObject())));
    Seconds(0.1f);
    // The half-finished press must leave no trace: both rows are there and the first still looks
    // achieved.
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Row(0).CurrentLook()->StateKey(), "Achieved");

    // The next refresh shows it as not affordable; a notice for a task without a row changes
    // nothing.
    manager.refresh.Raise(tasks::TaskRefreshData("a", TaskState::NotAchieved, {}));
    manager.refresh.Raise(tasks::TaskRefreshData("gone", TaskState::Achieved, {}));
    EXPECT_EQ(Row(0).CurrentLook()->StateKey(), "NotAchieved");
    // The second row stays as it was although the last notice said Achieved, because that notice
    // named another task.
    EXPECT_EQ(Row(1).CurrentLook()->StateKey(), "NotAchieved");
    // Shown again, the holder still hears the notices once.
    screen->Show({});
    // The screen was shown twice without being hidden; subscribing again on the second Show would
    // make this 2.
    EXPECT_EQ(manager.refresh.Count(), 1u);
}

TEST_F(TaskListTest, AnEmptyListShowsTheCompletedTextAndTheCloseButtonsHideTheScreen) {
    manager.ids = {};
    // Counts the hide notices over both passes, so closing either way has to raise exactly one.
    int hidden = 0;
    screen->OnHide.Add(screen, [&] { ++hidden; });
    // The close button, then the background beside the window.
    for (bool background : {false, true}) {
        SCOPED_TRACE(background);
        // The pass before left the screen hidden, so it is shown afresh for each way of closing.
        screen->Show({});
        Seconds(0.5f);
        EXPECT_TRUE(screen->m_completedTaskText->IsActiveSelf());
        if (background) {
            // A point near the corner of the screen, clear of the window, so the background
            // receives the tap.
            system->Input().InjectTap(glm::vec2(8.0f, 8.0f));
        } else {
            ASSERT_TRUE(platform::ui::UiQuery(*system).Tap("TaskUiController/m_btnClose"));
        }
        Seconds(0.5f);
        EXPECT_FALSE(screen->IsShown());
    }
    EXPECT_EQ(hidden, 2);
}

}  // namespace
}  // namespace carlot::ui
