/*
 * Runs the task list of one run, from the parsed table to purchase and record. Init loads the
 * tasks, marks the finished ones and registers Refresh on the wallet, so later balance changes
 * resend each task's state and update the screen marker. A click pays, applies the bonus through
 * TaskData::Execute, stores the completed ids and refreshes. The list stores just completion;
 * whether an open task is affordable is worked out on each request. DeInit must run while the
 * followed scene still exists, and the destructor relies on that too.
 */
#include "tasks/task_manager.h"

#include <algorithm>

#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_run.h"
#include "clientsystem/lot_services.h"
#include "economy/currency_manager.h"
#include "platform/scene.h"
#include "services/halyard_event_manager.h"
#include "tasks/task_csv_reader.h"
#include "tasks/task_screen.h"

namespace carlot::tasks {

namespace {

/* The icon the currency manager shows with amounts of that currency; none without one. */
Sprite CurrencyIcon(CurrencyType type) {
    const economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance();
    return currency != nullptr ? currency->GetCurrencyIcon(type).value_or(Sprite()) : Sprite();
}

}  // namespace

TaskManager::~TaskManager() {
    DeInit();
}

platform::Scene* TaskManager::Scene() const {
    return _scene != nullptr ? _scene : platform::Scene::Running();
}

// With a null run the list still loads and works against the running scene, but purchases are
// refused.
void TaskManager::Init(clientsystem::LotRun* run, const std::string& runId,
                       const std::string& outerRunId,
                       const std::vector<std::string>& completedTasks,
                       ICompletedTasksRecord* record) {
    _run = run;
    // Taken along with the raw pointer so that a click can tell whether the run still exists.
    _runLife = run != nullptr ? run->Life() : platform::LifeToken{};
    _scene = run != nullptr ? &run->GetScene() : platform::Scene::Running();
    _completedRecord = record;
    _tasks = TaskCsvReader::Read(outerRunId, runId);

    // Marked before the first Refresh, or finished tasks would go out as open ones. Ids that are
    // not in the table are passed over.
    for (const std::string& id : completedTasks) {
        auto task = std::find_if(_tasks.begin(), _tasks.end(),
                                 [&](const TaskData& t) { return t.TaskId == id; });
        if (task != _tasks.end()) {
            task->TaskState = TaskState::Completed;
        }
    }

    Refresh();
    if (platform::Scene* scene = Scene(); scene != nullptr && !_following) {
        clientsystem::WalletOf(*scene).AddListener(this, [this]() { Refresh(); });
        _following = true;
    }
}

void TaskManager::DeInit() {
    _tasks.clear();
    // The wallet's callback holds this, so it has to be removed before the object goes. The flag
    // lets the destructor call this again after an earlier DeInit.
    if (_following) {
        if (platform::Scene* scene = Scene()) {
            clientsystem::WalletOf(*scene).RemoveListener(this);
        }
        _following = false;
    }
}

TaskState TaskManager::GetTaskState(const TaskData& task) const {
    // Completion wins over the balance. With a cost of 500, an open task is NotAchieved at 300 and
    // Achieved at 800.
    if (task.TaskState == TaskState::Completed) {
        return TaskState::Completed;
    }
    platform::Scene* scene = Scene();
    const bool affordable =
        scene != nullptr && clientsystem::WalletOf(*scene).IsEnough(task.Cost, CurrencyType::Cash);
    return affordable ? TaskState::Achieved : TaskState::NotAchieved;
}

void TaskManager::Refresh() {
    bool anyAchieved = false;
    for (const TaskData& task : _tasks) {
        const TaskState state = GetTaskState(task);
        anyAchieved = anyAchieved || state == TaskState::Achieved;
        // Building the data copies strings, so it is skipped when nobody listens; the marker is
        // still worked out.
        if (!_onTaskDataRefresh.Empty()) {
            _onTaskDataRefresh.Raise(TaskRefreshData(
                task.TaskId, state,
                TaskRequirementVisualData(foundation::IdleNumber(), task.Cost, {})));
        }
    }
    if (platform::Scene* scene = Scene()) {
        ITaskScreen& screen = TaskScreenOf(*scene);
        screen.SetNotificationPoint(anyAchieved);
        if (IsAllTaskCompleted()) {
            screen.ShowCompletedText();
        }
    }
}

ITaskManager::Visuals TaskManager::GetTaskVisuals() {
    Visuals visuals;
    for (const TaskData& task : _tasks) {
        if (task.TaskState == TaskState::Completed) {
            continue;
        }
        // The cost goes out twice: as text in the prize part and as a number with the currency
        // icon in the requirement part.
        visuals.push_back(std::make_shared<RegularTaskVisual>(
            task.Description, task.SubDescription, task.Icon, task.SubIcon, GetTaskState(task),
            TaskPrizeVisual({}, task.Cost.ToString()),
            TaskRequirementVisualData(foundation::IdleNumber(), task.Cost,
                                      CurrencyIcon(task.CurrencyType)),
            task.TaskId));
    }
    return visuals;
}

void TaskManager::OnClickWhileTaskInProgress(const std::string&) {}

bool TaskManager::OnClickWhileTaskAchieved(const std::string& taskId) {
    auto task = std::find_if(_tasks.begin(), _tasks.end(),
                             [&](const TaskData& t) { return t.TaskId == taskId; });
    if (task == _tasks.end()) {
        return false;
    }
    // The bonus needs the run; without it nothing is taken.
    if (_run == nullptr || _runLife.expired()) {
        return false;
    }
    platform::Scene* scene = Scene();
    // Payment is the last step that can fail, so a refusal means the bonus is not applied and the
    // task stays as it was.
    if (scene == nullptr || !clientsystem::WalletOf(*scene).ConsumeResource(
                                task->Cost, task->CurrencyType, SourceType::Task)) {
        return false;
    }
    task->Execute(*_run);

    // SetCompletedTasks replaces the stored list, so it gets every completed id, not just the new
    // one.
    std::vector<std::string> completed;
    for (const TaskData& t : _tasks) {
        if (t.TaskState == TaskState::Completed) {
            completed.push_back(t.TaskId);
        }
    }
    if (_completedRecord != nullptr) {
        _completedRecord->SetCompletedTasks(std::move(completed));
    }
    Refresh();

    if (IsAllTaskCompleted()) {
        services::HalyardEventManager::Event(services::EventKey::UpgradeListCompleted);
        const std::vector<clientsystem::HandlerFactory*> stations = _run->GetHandlerFactories();
        // all_of is true for an empty list, so in a run without stations AllCompleted follows from
        // the tasks alone.
        if (std::all_of(stations.begin(), stations.end(),
                        [](const clientsystem::HandlerFactory* s) { return s->IsMaxLevel(); })) {
            services::HalyardEventManager::Event(services::EventKey::AllCompleted);
        }
    }
    return true;
}

bool TaskManager::IsFirstTaskAffordable() const {
    platform::Scene* scene = Scene();
    // The empty check comes first because front() on an empty vector is undefined.
    return !_tasks.empty() && scene != nullptr &&
           clientsystem::WalletOf(*scene).IsEnough(_tasks.front().Cost, CurrencyType::Cash);
}

bool TaskManager::IsAllTaskCompleted() const {
    return std::all_of(_tasks.begin(), _tasks.end(),
                       [](const TaskData& t) { return t.TaskState == TaskState::Completed; });
}

}  // namespace carlot::tasks
