#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/notification.h"
#include "platform/object.h"
#include "tasks/task_data.h"
#include "tasks/task_visuals.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::clientsystem {
class LotRun;
}

namespace carlot::tasks {

/* Where the task list keeps which of its tasks are completed: the run's progress record, saved
   at once (`gameplay::GameplayManager`). */
class ICompletedTasksRecord {
public:
    virtual ~ICompletedTasksRecord() = default;
    /* Replaces the list of completed task ids. */
    virtual void SetCompletedTasks(std::vector<std::string> taskIds) = 0;
};

/* The task list as the task screen uses it. */
class ITaskManager {
public:
    using Visuals = std::vector<std::shared_ptr<ITaskVisualData>>;

    virtual ~ITaskManager() = default;
    /* Pays for and completes the task; false (nothing changed) when it cannot. */
    virtual bool OnClickWhileTaskAchieved(const std::string& taskId) = 0;
    virtual void OnClickWhileTaskInProgress(const std::string& taskId) = 0;
    virtual Visuals GetNewTaskVisuals() = 0;
    virtual Visuals GetTaskVisuals() = 0;
    /* Raised for every task after each balance change and completion. */
    virtual platform::Notification<const TaskRefreshData&>& OnTaskDataRefresh() = 0;
};

/* The tasks of one run: which the player can afford, paying for and applying one, and the
   completed ids in the progress record. One per run, owned by the gameplay manager. */
class TaskManager : public platform::Object, public ITaskManager {
public:
    TaskManager() = default;
    ~TaskManager() override;

    /* Reads the run's tasks, marks the stored completed ones, refreshes and starts following
       the balances. */
    void Init(clientsystem::LotRun* run, const std::string& runId, const std::string& outerRunId,
              const std::vector<std::string>& completedTasks, ICompletedTasksRecord* record);
    /* Empties the list and stops following the balances. */
    void DeInit();

    bool OnClickWhileTaskAchieved(const std::string& taskId) override;
    /* Does nothing. */
    void OnClickWhileTaskInProgress(const std::string& taskId) override;
    /* Always empty. */
    Visuals GetNewTaskVisuals() override { return {}; }
    /* One visual per open task, in list order. */
    Visuals GetTaskVisuals() override;
    platform::Notification<const TaskRefreshData&>& OnTaskDataRefresh() override {
        return _onTaskDataRefresh;
    }

    /* The cash balance covers the first task (completed or not); false for an empty list. */
    bool IsFirstTaskAffordable() const;
    /* Every task is completed (true for an empty list). */
    bool IsAllTaskCompleted() const;
    /* Completed, else Achieved when the cash balance covers the cost, else NotAchieved. */
    TaskState GetTaskState(const TaskData& task) const;
    const std::vector<TaskData>& GetTasks() const { return _tasks; }

    /* Sends every task's state to the listeners and updates the task screen's marker. */
    void Refresh();

private:
    platform::Scene* Scene() const;

    std::vector<TaskData> _tasks;
    clientsystem::LotRun* _run = nullptr;
    platform::LifeToken _runLife;
    platform::Scene* _scene = nullptr;
    ICompletedTasksRecord* _completedRecord = nullptr;
    platform::Notification<const TaskRefreshData&> _onTaskDataRefresh;
    bool _following = false;
};

}  // namespace carlot::tasks
