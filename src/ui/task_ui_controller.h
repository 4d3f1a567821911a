#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/notification.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "tasks/task_manager.h"
#include "tasks/task_screen.h"
#include "ui/canvas_controller.h"
#include "ui/component_state.h"
#include "ui/mero_button.h"
#include "ui/mero_tmp.h"

namespace carlot::ui {

class RegularTaskHolder;
class RegularTaskRow;

/* A task list held by the screens, which may outlive it (a run switch, the end of a scene):
   one that is a scene object reads as nullptr once it is destroyed. */
class TaskManagerRef {
public:
    TaskManagerRef() = default;
    TaskManagerRef(tasks::ITaskManager* manager);  // NOLINT: converts on purpose
    tasks::ITaskManager* Get() const;
    tasks::ITaskManager* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const TaskManagerRef& other) const { return Get() == other.Get(); }

private:
    tasks::ITaskManager* _manager = nullptr;
    platform::LifeToken _life;
    bool _guarded = false;
};

/* The rows that leave the task list, the new ones and those below a leaving row that move up.
   No animation plays: a sequence reports its end at once and forgets the rows. */
class TaskHolderAnimationController {
public:
    platform::Notification<> OnAnimStart;
    platform::Notification<> OnAnimComplete;
    std::vector<platform::Handle<RegularTaskRow>> DisappearRows;
    std::vector<platform::Handle<RegularTaskRow>> AppearRows;
    std::vector<platform::Handle<RegularTaskRow>> ReplaceRows;

    /* Raises `OnAnimComplete`, then empties the three lists. */
    void StartSequence(platform::GameObject* container);
};

/* One look of a task row, standing for one task state: its button's colour and what a press
   on it does. */
class TaskRowState : public ComponentState {
public:
    platform::Handle<MeroButton> m_btn;
    TaskState m_state = TaskState::NotAchieved;
    platform::ui::Color m_buttonColor{1.0f};

    void Init(RegularTaskRow* row, RegularTaskHolder* holder, tasks::ITaskManager* manager);
    /* The row shows a task in this look's state. */
    bool ShouldInvoke() override;
    /* Shows the look, tints the button and gives it this state's press. */
    void Activate() override;

private:
    /* The press on the button of a task that can be paid for. */
    void Complete(const std::string& taskId);

    TaskManagerRef _taskManager;
    platform::Handle<RegularTaskRow> _row;
    platform::Handle<RegularTaskHolder> _holder;
};

/* One row of the task list: texts, icons and price of a task, in the look of its state. Its
   layout ("ui/task_row.json") names the labels, icons and the elements of the three looks. */
class RegularTaskRow : public platform::Component {
public:
    /* The button colour of each look: not yet affordable, affordable, done. */
    static constexpr platform::ui::Color kNotAchievedColor{0.63f, 0.66f, 0.70f, 1.0f};
    static constexpr platform::ui::Color kAchievedColor{0.22f, 0.79f, 0.29f, 1.0f};
    static constexpr platform::ui::Color kCompletedColor{0.34f, 0.49f, 1.0f, 1.0f};

    platform::Handle<platform::ui::Image> m_iconImage;
    platform::Handle<platform::ui::Image> m_subIconImage;
    platform::Handle<MeroTMP> m_definitionTmp;
    platform::Handle<MeroTMP> m_subDefinitionTmp;
    platform::Handle<MeroTMP> m_requirementText;
    ComponentStateHandler m_rowStateHandler;

    void InitRow(std::shared_ptr<tasks::ITaskVisualData> visual, RegularTaskHolder* holder,
                 tasks::ITaskManager* manager);
    /* The requirement data is not used. */
    void RefreshRow(TaskState state, const tasks::TaskRequirementVisualData& requirement);
    void RefreshRow(TaskState state);

    tasks::ITaskVisualData* TaskVisualData() const { return _currentTaskVisual.get(); }
    /* The look shown now (nullptr before the first `InitRow`). */
    TaskRowState* CurrentLook() const;

protected:
    /* Binds its fields to its layout and builds the three looks. */
    void Awake() override;

private:
    std::shared_ptr<tasks::ITaskVisualData> _currentTaskVisual;
    TaskManagerRef _taskManager;
    platform::Handle<RegularTaskHolder> _holder;
};

/* The list of open tasks: one row per task, reused by position, kept in step with the task
   manager's refresh notices; a completed task's row leaves at once. */
class RegularTaskHolder : public platform::Component {
public:
    /* The layout every row is built from. */
    std::string m_rowTemplate = "ui/task_row.json";
    /* Parent of the rows inside the scrolling area (the holder's own object when not set). */
    platform::Handle<platform::GameObject> m_rowScrollerContent;

    void Init(tasks::ITaskManager* manager);
    void RefreshRegularTasks(const tasks::ITaskManager::Visuals& tasks);
    void OnTasksChanged(const tasks::ITaskManager::Visuals& appearedTasks,
                        const std::vector<RegularTaskRow*>& disappearedTasks);

    TaskHolderAnimationController& AnimationController() { return _animationController; }
    /* The name of the row at a position ("TaskRow0" is the top one): rows are found by it
       ("TaskUiController/TaskRow1/Button"). */
    static std::string RowName(size_t index);
    /* The rows in display order. */
    const std::vector<platform::Handle<RegularTaskRow>>& Rows() const { return _rowList; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::GameObject* Content();
    RegularTaskRow* CreateRow();
    /* Names every row after its position. */
    void NameRows();
    void OnTaskDataRefresh(const tasks::TaskRefreshData& data);
    /* Destroys the rows that left, last first (they go at the end of the frame). */
    void RemoveDisappearedRows();

    TaskHolderAnimationController _animationController;
    std::vector<platform::Handle<RegularTaskRow>> _rowList;
    TaskManagerRef _taskManager;
};

/* The task screen: the task list in a scrolling window, a close button and a background that
   closes it, the text shown once every task is done, and the marker (on the home screen's task
   button) that some task can be paid for. It is the scene's `tasks::ITaskScreen`. */
class TaskUiController : public CanvasController, public tasks::ITaskScreen {
public:
    platform::Handle<platform::GameObject> arrow;
    platform::Handle<RegularTaskHolder> m_taskHolder;
    platform::Handle<MeroButton> m_btnClose;
    platform::Handle<MeroButton> m_bgClose;
    platform::Handle<platform::ui::ScrollRect> m_scrollRect;
    platform::Handle<platform::GameObject> m_completedTaskText;
    platform::Handle<platform::GameObject> m_taskNotification;
    /* Raised whenever the screen hides. */
    platform::Notification<> OnHide;

    void Init(tasks::ITaskManager* manager) { _taskManager = manager; }
    void Show(std::function<void()> onComplete) override;
    void Hide() override;
    void SetNotificationPoint(bool anyAchieved) override;
    void ShowCompletedText() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    TaskManagerRef _taskManager;
};

}  // namespace carlot::ui
