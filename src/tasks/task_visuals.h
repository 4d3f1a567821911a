#pragma once

#include <memory>
#include <string>

#include "foundation/game_types.h"
#include "foundation/idle_number.h"

namespace carlot::tasks {

/* A picture by its asset name; empty for none. */
using Sprite = std::string;

/* What a task costs, as its row shows it. */
template <class T>
class IRequirementVisualData {
public:
    virtual ~IRequirementVisualData() = default;
    virtual const T& GetRequiredAmount() const = 0;
    virtual const T& GetCurrentAmount() const = 0;
    virtual const Sprite& GetIcon() const = 0;
};

/* What a task gives, as its row shows it. */
class IPrizeVisualData {
public:
    virtual ~IPrizeVisualData() = default;
    virtual const Sprite& GetPrizeIcon() const = 0;
    virtual const std::string& GetDefinition() const = 0;
};

/* One task as the task screen shows it. */
class ITaskVisualData {
public:
    virtual ~ITaskVisualData() = default;
    virtual const std::string& GetTaskId() const = 0;
    virtual const std::string& GetDefinition() const = 0;
    virtual const std::string& GetSubDefinition() const = 0;
    virtual const Sprite& GetIcon() const = 0;
    virtual const Sprite& GetSubIcon() const = 0;
    virtual TaskState GetTaskState() const = 0;
    /* Rows switch their look by writing the state they show. */
    virtual void SetTaskState(TaskState state) = 0;
    virtual const IPrizeVisualData& GetPrizeVisualData() const = 0;
    virtual const IRequirementVisualData<foundation::IdleNumber>& GetRequirementData() const = 0;
};

/* The price of a task: the amount asked and the currency's icon. */
struct TaskRequirementVisualData final : IRequirementVisualData<foundation::IdleNumber> {
    foundation::IdleNumber RequiredAmount;
    foundation::IdleNumber CurrentAmount;
    Sprite Icon;

    TaskRequirementVisualData() = default;
    TaskRequirementVisualData(foundation::IdleNumber currentAmount,
                              foundation::IdleNumber requiredAmount, Sprite icon)
        : RequiredAmount(requiredAmount), CurrentAmount(currentAmount), Icon(std::move(icon)) {}

    const foundation::IdleNumber& GetRequiredAmount() const override { return RequiredAmount; }
    const foundation::IdleNumber& GetCurrentAmount() const override { return CurrentAmount; }
    const Sprite& GetIcon() const override { return Icon; }
};

/* The prize text of a task row. */
struct TaskPrizeVisual final : IPrizeVisualData {
    Sprite PrizeIcon;
    std::string Definition;

    TaskPrizeVisual() = default;
    TaskPrizeVisual(Sprite prizeIcon, std::string definition)
        : PrizeIcon(std::move(prizeIcon)), Definition(std::move(definition)) {}

    const Sprite& GetPrizeIcon() const override { return PrizeIcon; }
    const std::string& GetDefinition() const override { return Definition; }
};

/* An open task as one row of the task screen. */
struct RegularTaskVisual final : ITaskVisualData {
    std::string TaskId;
    std::string Definition;
    std::string SubDefinition;
    Sprite Icon;
    Sprite SubIcon;
    carlot::TaskState TaskState = carlot::TaskState::NotAchieved;
    TaskPrizeVisual PrizeVisualData;
    TaskRequirementVisualData RequirementData;

    RegularTaskVisual() = default;
    RegularTaskVisual(std::string definition, std::string subDefinition, Sprite icon,
                      Sprite subIcon, carlot::TaskState state, TaskPrizeVisual prizeVisual,
                      TaskRequirementVisualData requirementData, std::string taskId)
        : TaskId(std::move(taskId)),
          Definition(std::move(definition)),
          SubDefinition(std::move(subDefinition)),
          Icon(std::move(icon)),
          SubIcon(std::move(subIcon)),
          TaskState(state),
          PrizeVisualData(std::move(prizeVisual)),
          RequirementData(std::move(requirementData)) {}

    const std::string& GetTaskId() const override { return TaskId; }
    const std::string& GetDefinition() const override { return Definition; }
    const std::string& GetSubDefinition() const override { return SubDefinition; }
    const Sprite& GetIcon() const override { return Icon; }
    const Sprite& GetSubIcon() const override { return SubIcon; }
    carlot::TaskState GetTaskState() const override { return TaskState; }
    void SetTaskState(carlot::TaskState state) override { TaskState = state; }
    const IPrizeVisualData& GetPrizeVisualData() const override { return PrizeVisualData; }
    const IRequirementVisualData<foundation::IdleNumber>& GetRequirementData() const override {
        return RequirementData;
    }
};

/* A task's live state sent to the task screen after every balance change and completion. */
struct TaskRefreshData {
    std::string TaskId;
    TaskState state = TaskState::NotAchieved;
    TaskRequirementVisualData RequirementData;

    TaskRefreshData() = default;
    TaskRefreshData(std::string taskId, TaskState taskState,
                    TaskRequirementVisualData requirementData)
        : TaskId(std::move(taskId)),
          state(taskState),
          RequirementData(std::move(requirementData)) {}
};

}  // namespace carlot::tasks
