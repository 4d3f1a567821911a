#pragma once

#include <string>

#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "tasks/task_visuals.h"

namespace carlot::clientsystem {
class LotRun;
}

namespace carlot::tasks {

/* One task: a one-off purchase that grants a permanent bonus in its run. */
class TaskData {
public:
    /* Unique id; it contains the id of the run it belongs to. */
    std::string TaskId;
    std::string Description;
    /* Generated from station, bonus kind and amount. */
    std::string SubDescription;
    foundation::IdleNumber Cost;
    carlot::CurrencyType CurrencyType = carlot::CurrencyType::Cash;
    carlot::UpgradeType UpgradeType = carlot::UpgradeType::None;
    float PrizeAmount = 0.0f;
    /* `Completed` once done; the live state otherwise follows the cash balance. */
    carlot::TaskState TaskState = carlot::TaskState::NotAchieved;
    /* The station the bonus applies to; `All` for every station. */
    carlot::RequestType RequestType = carlot::RequestType::None;
    Sprite Icon;
    Sprite SubIcon;

    TaskData() = default;
    TaskData(std::string taskId, std::string description, std::string subDescription,
             foundation::IdleNumber cost, carlot::CurrencyType currencyType,
             carlot::UpgradeType upgradeType, float prizeAmount, carlot::RequestType requestType,
             Sprite icon, Sprite subIcon);

    /* Applies the bonus to the run, marks the task completed and reports it. */
    void Execute(clientsystem::LotRun& run);

    /* The generated secondary text of a task. */
    static std::string MakeSubDescription(carlot::RequestType requestType,
                                          carlot::UpgradeType upgradeType, float amount);
    /* The main and small pictures of a task from the task sprites. */
    static Sprite MakeIcon(carlot::RequestType requestType, carlot::UpgradeType upgradeType);
    static Sprite MakeSubIcon(carlot::UpgradeType upgradeType);
};

}  // namespace carlot::tasks
