/*
 * Runs the task list screen: one row per task, a button on it that reacts to the task's state, and
 * the exchange of finished rows for new ones. The screen hands its task manager to the holder,
 * which creates, reuses and fills the rows; a row shows one of three looks chosen by its task's
 * state, and the look wires the button. A press on an achieved task goes to the manager and, if
 * accepted, makes the holder swap rows, while state changes from the manager reach the row through
 * the holder. Leaving rows wait in the animation controller's list until its completion event,
 * when the holder destroys them.
 */
#include "ui/task_ui_controller.h"

#include <algorithm>

#include "foundation/event_system_manager.h"
#include "ui/screen_elements.h"
#include "ui/screen_loader.h"

namespace carlot::ui {

namespace {

// A tag is passed with the holder's pointer when a listener is added, and the same pair takes it
// off again.
constexpr int kRowRemovalTag = 1;
constexpr int kRefreshTag = 2;

/* An icon image shows the sprite, or is switched off when there is none. A reused row switches
   it on again for a task that has one. */
void ShowIcon(platform::ui::Image* image, const std::string& sprite) {
    if (image == nullptr) {
        return;
    }
    // Switching by the sprite on each call is what brings the icon back after a task without one.
    // An empty name leaves the old sprite in place, hidden.
    image->GetGameObject().SetActive(!sprite.empty());
    if (!sprite.empty()) {
        image->SetSprite(sprite);
    }
}

}  // namespace

// ---- TaskManagerRef ----

TaskManagerRef::TaskManagerRef(tasks::ITaskManager* manager) : _manager(manager) {
    // The cast finds out whether the manager is also a platform object with a life to watch. If
    // not, or if the manager is null, the reference stays unguarded.
    if (const auto* object = dynamic_cast<const platform::Object*>(manager)) {
        _life = object->Life();
        _guarded = true;
    }
}

tasks::ITaskManager* TaskManagerRef::Get() const {
    // A guarded manager that has been destroyed gives nullptr instead of a dangling pointer. An
    // unguarded one is returned as stored, so it must outlive this reference.
    return _guarded && _life.expired() ? nullptr : _manager;
}

// ---- TaskHolderAnimationController ----

void TaskHolderAnimationController::StartSequence(platform::GameObject*) {
    // The event comes before the lists are cleared because the holder's listener destroys the rows
    // it finds in DisappearRows. Clearing first would leave those rows on the screen.
    OnAnimComplete.Raise();
    DisappearRows.clear();
    AppearRows.clear();
    ReplaceRows.clear();
}

// ---- TaskRowState ----

void TaskRowState::Init(RegularTaskRow* row, RegularTaskHolder* holder,
                        tasks::ITaskManager* manager) {
    _row = row;
    _holder = holder;
    _taskManager = manager;
}

bool TaskRowState::ShouldInvoke() {
    // A row that is gone or has no task matches no look.
    const RegularTaskRow* row = _row.Get();
    return row != nullptr && row->TaskVisualData() != nullptr &&
           row->TaskVisualData()->GetTaskState() == m_state;
}

void TaskRowState::Activate() {
    ComponentState::Activate();
    MeroButton* button = m_btn.Get();
    RegularTaskRow* row = _row.Get();
    if (button == nullptr || row == nullptr || row->TaskVisualData() == nullptr) {
        return;
    }
    Tint(button->GetGameObject().GetComponent<platform::ui::Image>(), m_buttonColor);
    // The callbacks hold their own copy of the id, so a press does not depend on what the row's
    // visual is by then.
    const std::string taskId = row->TaskVisualData()->GetTaskId();
    switch (m_state) {
        case TaskState::NotAchieved:
            button->AddListener(
                [this, taskId] {
                    if (_taskManager) {
                        _taskManager->OnClickWhileTaskInProgress(taskId);
                    }
                },
                true, true);
            break;
        case TaskState::Achieved:
            // Only this look leads to Complete(); a press on an unfinished task just informs the
            // manager and leaves the row as it is.
            button->AddListener([this, taskId] { Complete(taskId); }, true, false);
            break;
        case TaskState::Completed:
            break;
    }
}

void TaskRowState::Complete(const std::string& taskId) {
    RegularTaskRow* row = _row.Get();
    RegularTaskHolder* holder = _holder.Get();
    // The manager is asked last, so it hears of the press only while the row and the holder exist
    // to show the result. If it refuses, nothing changes.
    if (!_taskManager || row == nullptr || holder == nullptr ||
        !_taskManager->OnClickWhileTaskAchieved(taskId)) {
        return;
    }
    // The row may lose this look below: keep what is needed on the stack.
    platform::Handle<MeroButton> button = m_btn;
    // The new visuals are fetched only now that the manager has accepted the press.
    holder->OnTasksChanged(_taskManager->GetNewTaskVisuals(), {row});
    row->RefreshRow(TaskState::Completed);
    if (MeroButton* b = button.Get()) {
        // The Completed look adds no listener of its own, and this takes off the one from the
        // Achieved look, so a second press cannot complete the task again.
        b->RemoveAllListeners();
    }
    foundation::EventSystemManager::Of(row->GetScene())
        .InvokeEvent(foundation::EventId::ClickedOnTask);
}

// ---- RegularTaskRow ----

void RegularTaskRow::Awake() {
    const platform::GameObject& root = GetGameObject();
    BindElement(m_iconImage, root, "m_iconImage");
    BindElement(m_subIconImage, root, "m_subIconImage");
    BindElement(m_definitionTmp, root, "m_definitionTmp");
    BindElement(m_subDefinitionTmp, root, "m_subDefinitionTmp");
    BindElement(m_requirementText, root, "m_requirementText");
    // Looks that were set up beforehand are kept; the three below are built only for an empty
    // list.
    if (!m_rowStateHandler.m_stateList.empty()) {
        return;
    }
    // The three looks: the price button, grey then green; a done mark once completed.
    MeroButton* button = FindElementComponent<MeroButton>(root, "Button");
    platform::GameObject* done = FindElement(root, "DoneMark");
    struct Look {
        const char* key;
        TaskState state;
        platform::ui::Color color;
        bool done;
    };
    // The first two looks show the button and hide the done mark, and Completed does the reverse.
    // All three share one button, which is why Activate() sets its colour and listener anew.
    for (const Look& look : {Look{"NotAchieved", TaskState::NotAchieved, kNotAchievedColor, false},
                             Look{"Achieved", TaskState::Achieved, kAchievedColor, false},
                             Look{"Completed", TaskState::Completed, kCompletedColor, true}}) {
        auto state = std::make_unique<TaskRowState>();
        state->m_stateKey = look.key;
        state->m_state = look.state;
        state->m_buttonColor = look.color;
        state->m_btn = button;
        platform::GameObject* shown =
            look.done ? done : (button ? &button->GetGameObject() : nullptr);
        platform::GameObject* hidden =
            look.done ? (button ? &button->GetGameObject() : nullptr) : done;
        // An element absent from the layout is null and is simply not listed, so the look still
        // works with the other one.
        if (shown != nullptr) {
            state->m_stateObjects.emplace_back(shown);
        }
        if (hidden != nullptr) {
            state->m_deactivedObjects.emplace_back(hidden);
        }
        m_rowStateHandler.m_stateList.push_back(std::move(state));
    }
}

void RegularTaskRow::InitRow(std::shared_ptr<tasks::ITaskVisualData> visual,
                             RegularTaskHolder* holder, tasks::ITaskManager* manager) {
    _taskManager = manager;
    _holder = holder;
    _currentTaskVisual = std::move(visual);
    // With a null visual the row keeps its earlier texts and icons, but it no longer matches a
    // look or a task id.
    if (_currentTaskVisual == nullptr) {
        return;
    }
    ShowIcon(m_iconImage.Get(), _currentTaskVisual->GetIcon());
    ShowIcon(m_subIconImage.Get(), _currentTaskVisual->GetSubIcon());
    SetLabel(m_definitionTmp, _currentTaskVisual->GetDefinition());
    SetLabel(m_subDefinitionTmp, _currentTaskVisual->GetSubDefinition());
    SetLabel(
        m_requirementText,
        kCoinSpriteTag + _currentTaskVisual->GetRequirementData().GetRequiredAmount().ToString());
    // The looks need the row before RefreshStates() below, because ShouldInvoke() reads the task's
    // state through it. Without this no look would match.
    for (TaskRowState* state : m_rowStateHandler.GetStatesAs<TaskRowState>()) {
        if (state != nullptr) {
            state->Init(this, holder, manager);
        }
    }
    m_rowStateHandler.RefreshStates();
}

void RegularTaskRow::RefreshRow(TaskState state, const tasks::TaskRequirementVisualData&) {
    RefreshRow(state);
}

void RegularTaskRow::RefreshRow(TaskState state) {
    // The state goes into the visual first, since that is where the looks read it when the handler
    // refreshes.
    if (_currentTaskVisual != nullptr) {
        _currentTaskVisual->SetTaskState(state);
    }
    m_rowStateHandler.RefreshStates();
}

TaskRowState* RegularTaskRow::CurrentLook() const {
    // Gives nullptr when there is no current look or it is not a TaskRowState.
    return dynamic_cast<TaskRowState*>(m_rowStateHandler.CurrentComponentState());
}

// ---- RegularTaskHolder ----

void RegularTaskHolder::OnEnable() {
    // Removing before adding keeps a single listener however often the holder is enabled.
    _animationController.OnAnimComplete.Remove(this, kRowRemovalTag);
    _animationController.OnAnimComplete.Add(
        this, [this] { RemoveDisappearedRows(); }, kRowRemovalTag);
}

void RegularTaskHolder::OnDisable() {
    // Only RefreshRegularTasks() subscribes to the manager, so a holder that is enabled again
    // hears of state changes only after that call.
    if (_taskManager) {
        _taskManager->OnTaskDataRefresh().Remove(this, kRefreshTag);
    }
    _animationController.OnAnimComplete.Remove(this, kRowRemovalTag);
}

void RegularTaskHolder::Init(tasks::ITaskManager* manager) {
    // A different manager means leaving the old one's event first, or its news would still reach
    // these rows. With the same manager the subscription stays.
    if (_taskManager && _taskManager.Get() != manager) {
        _taskManager->OnTaskDataRefresh().Remove(this, kRefreshTag);
    }
    _taskManager = manager;
}

platform::GameObject* RegularTaskHolder::Content() {
    platform::GameObject* content = m_rowScrollerContent.Get();
    // Without a bound content element the rows go directly under the holder's own object.
    return content != nullptr ? content : &GetGameObject();
}

RegularTaskRow* RegularTaskHolder::CreateRow() {
    platform::GameObject* row = LoadLayout(GetScene(), m_rowTemplate, Content());
    return row != nullptr ? row->AddComponent<RegularTaskRow>() : nullptr;
}

void RegularTaskHolder::RefreshRegularTasks(const tasks::ITaskManager::Visuals& tasks) {
    if (_taskManager) {
        _taskManager->OnTaskDataRefresh().Remove(this, kRefreshTag);
        _taskManager->OnTaskDataRefresh().Add(
            this, [this](const tasks::TaskRefreshData& data) { OnTaskDataRefresh(data); },
            kRefreshTag);
    }
    // Rows already destroyed elsewhere count as gone.
    std::erase_if(_rowList, [](const platform::Handle<RegularTaskRow>& row) { return !row; });
    // Existing rows are reused and only the difference is made or destroyed: 3 rows for 5 tasks
    // gain two, 5 rows for 3 tasks lose the last two.
    while (_rowList.size() < tasks.size()) {
        RegularTaskRow* row = CreateRow();
        if (row == nullptr) {
            // Giving up also ends the loop, which could not reach its count without new rows. The
            // rows at hand are then neither filled nor renamed.
            return;
        }
        _rowList.emplace_back(row);
    }
    while (_rowList.size() > tasks.size()) {
        GetScene().Destroy(&_rowList.back()->GetGameObject());
        _rowList.pop_back();
    }
    for (size_t i = 0; i < tasks.size(); ++i) {
        // Both lists have the same length by now, so the index pairs a row with its task, and
        // reused rows take on their new one.
        _rowList[i]->InitRow(tasks[i], this, _taskManager.Get());
    }
    NameRows();
}

void RegularTaskHolder::NameRows() {
    for (size_t i = 0; i < _rowList.size(); ++i) {
        if (RegularTaskRow* row = _rowList[i].Get()) {
            row->GetGameObject().SetName(RowName(i));
        }
    }
}

std::string RegularTaskHolder::RowName(size_t index) {
    return "TaskRow" + std::to_string(index);
}

void RegularTaskHolder::OnTaskDataRefresh(const tasks::TaskRefreshData& data) {
    for (const platform::Handle<RegularTaskRow>& row : _rowList) {
        // Rows are found by task id and the first match ends the search; news of a task that is
        // not listed is ignored.
        if (row && row->TaskVisualData() != nullptr &&
            row->TaskVisualData()->GetTaskId() == data.TaskId) {
            row->RefreshRow(data.state, data.RequirementData);
            return;
        }
    }
}

void RegularTaskHolder::OnTasksChanged(const tasks::ITaskManager::Visuals& appearedTasks,
                                       const std::vector<RegularTaskRow*>& disappearedTasks) {
    // With rows A, B, C, D, where B leaves and E appears, DisappearRows gets B, ReplaceRows gets C
    // and D, and AppearRows gets E. The list ends as A, C, D, E, named TaskRow0 to TaskRow3.
    auto leaving = [&disappearedTasks](const platform::Handle<RegularTaskRow>& row) {
        return std::find(disappearedTasks.begin(), disappearedTasks.end(), row.Get()) !=
               disappearedTasks.end();
    };
    for (RegularTaskRow* row : disappearedTasks) {
        _animationController.DisappearRows.emplace_back(row);
        // NameRows() no longer reaches this row once it is off the list, and its old number would
        // then also belong to the row that takes its place.
        row->GetGameObject().SetName("LeavingTaskRow");
    }
    // Only rows after the first leaving one have to move up. This scan must run before the erase
    // below, which removes the rows it uses as its mark.
    bool passedLeaving = false;
    for (const platform::Handle<RegularTaskRow>& row : _rowList) {
        if (leaving(row)) {
            passedLeaving = true;
        } else if (passedLeaving) {
            _animationController.ReplaceRows.push_back(row);
        }
    }
    std::erase_if(_rowList, leaving);
    for (const std::shared_ptr<tasks::ITaskVisualData>& visual : appearedTasks) {
        RegularTaskRow* row = CreateRow();
        if (row == nullptr) {
            // Stops adding but carries on below, so the leaving rows are still removed when a new
            // one cannot be built.
            break;
        }
        row->InitRow(visual, this, _taskManager.Get());
        _rowList.emplace_back(row);
        _animationController.AppearRows.emplace_back(row);
    }
    NameRows();
    // Comes last because it uses the lists filled above and empties them before it returns.
    _animationController.StartSequence(Content());
}

void RegularTaskHolder::RemoveDisappearedRows() {
    auto& rows = _animationController.DisappearRows;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // A row destroyed in the meantime is skipped. The list is not emptied here:
        // StartSequence() does that once this listener has returned.
        if (*row) {
            GetScene().Destroy(&(*row)->GetGameObject());
        }
    }
}

// ---- TaskUiController ----

void TaskUiController::Awake() {
    CanvasController::Awake();
    GetScene().Services().Set<tasks::ITaskScreen>(this);
    const platform::GameObject& root = GetGameObject();
    BindElement(arrow, root, "arrow");
    BindElement(m_btnClose, root, "m_btnClose");
    BindElement(m_bgClose, root, "m_bgClose");
    BindElement(m_scrollRect, root, "m_scrollRect");
    BindElement(m_completedTaskText, root, "m_completedTaskText");
    BindElement(m_taskNotification, root, "m_taskNotification");
    if (!m_taskHolder) {
        if (platform::GameObject* holder = FindElement(root, "m_taskHolder")) {
            // A holder component already on the element is used as it is; one is added only when
            // there is none.
            m_taskHolder = holder->GetComponent<RegularTaskHolder>();
            if (!m_taskHolder) {
                m_taskHolder = holder->AddComponent<RegularTaskHolder>();
            }
        }
    }
}

void TaskUiController::OnDestroy() {
    // Another screen that has since registered itself is left in place.
    if (GetScene().GetService<tasks::ITaskScreen>() == this) {
        GetScene().Services().Set<tasks::ITaskScreen>(nullptr);
    }
}

void TaskUiController::Show(std::function<void()>) {
    // Without a manager the rows stay as they were, but the screen still opens.
    if (_taskManager) {
        if (RegularTaskHolder* holder = m_taskHolder.Get()) {
            // Init() must come before RefreshRegularTasks(), which subscribes to the manager
            // stored here and passes it on to the rows.
            holder->Init(_taskManager.Get());
            const tasks::ITaskManager::Visuals visuals = _taskManager->GetTaskVisuals();
            holder->RefreshRegularTasks(visuals);
            SetShown(m_completedTaskText, visuals.empty());
        }
    }
    for (const platform::Handle<MeroButton>* close : {&m_btnClose, &m_bgClose}) {
        if (MeroButton* button = close->Get()) {
            button->AddListener([this] { Hide(); }, true);
        }
    }
    if (platform::ui::ScrollRect* scroll = m_scrollRect.Get()) {
        // Sets the same scroll position on each opening, wherever the list was left before.
        scroll->SetVerticalNormalizedPosition(1.0f);
    }
    CanvasController::Show({});
}

void TaskUiController::Hide() {
    for (const platform::Handle<MeroButton>* close : {&m_btnClose, &m_bgClose}) {
        if (MeroButton* button = close->Get()) {
            // Show() adds these listeners again, so nothing is lost by dropping them while the
            // screen is closed.
            button->RemoveAllListeners();
        }
    }
    // Raised before the base class closes the canvas, so its listeners run ahead of the hiding.
    OnHide.Raise();
    CanvasController::Hide();
}

void TaskUiController::SetNotificationPoint(bool anyAchieved) {
    SetShown(m_taskNotification, anyAchieved);
}

void TaskUiController::ShowCompletedText() {
    SetShown(m_completedTaskText, true);
}

}  // namespace carlot::ui
