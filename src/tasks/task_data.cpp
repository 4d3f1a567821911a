/*
 * Turns a task's station, bonus kind and amount into effects on a run and into the text and
 * pictures shown for it. Execute switches on the bonus kind and hands the amount to stations,
 * GenericUpgrader or the scene's game context, then records completion and sends an event. The
 * Make functions are static and use just their arguments and the shared sprite asset, so they can
 * be called before a TaskData exists. A new bonus kind has to be considered in each of the four
 * switches.
 */
#include "tasks/task_data.h"

#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_run.h"
#include "clientsystem/lot_services.h"
#include "foundation/saturating.h"
#include "platform/log.h"
#include "services/halyard_event_manager.h"
#include "tasks/csv_text.h"
#include "tasks/generic_upgrader.h"
#include "tasks/task_sprite_base_so.h"

namespace carlot::tasks {

// TaskState is not a parameter, so a new task starts as NotAchieved from the field's initializer.
// The enum types are written with carlot:: because fields of the same name hide them inside the
// class.
TaskData::TaskData(std::string taskId, std::string description, std::string subDescription,
                   foundation::IdleNumber cost, carlot::CurrencyType currencyType,
                   carlot::UpgradeType upgradeType, float prizeAmount,
                   carlot::RequestType requestType, Sprite icon, Sprite subIcon)
    : TaskId(std::move(taskId)),
      Description(std::move(description)),
      SubDescription(std::move(subDescription)),
      Cost(cost),
      CurrencyType(currencyType),
      UpgradeType(upgradeType),
      PrizeAmount(prizeAmount),
      RequestType(requestType),
      Icon(std::move(icon)),
      SubIcon(std::move(subIcon)) {}

namespace {

/* The station of that type, or every station of the run for `All`. */
std::vector<clientsystem::HandlerFactory*> StationsOf(clientsystem::LotRun& run,
                                                      carlot::RequestType type) {
    if (type == carlot::RequestType::All) {
        return run.GetHandlerFactories();
    }
    // The lookup can give null; the empty list then makes the loops in Execute do nothing, so they
    // need no null check.
    clientsystem::HandlerFactory* station = run.GetHandlerFactory(type);
    return station != nullptr ? std::vector<clientsystem::HandlerFactory*>{station}
                              : std::vector<clientsystem::HandlerFactory*>{};
}

}  // namespace

void TaskData::Execute(clientsystem::LotRun& run) {
    // Counts are whole numbers from 1 to 10; a prize or cost factor may be any finite number.
    const int n = foundation::SaturatingToInt(PrizeAmount);
    switch (UpgradeType) {
        case carlot::UpgradeType::DecreaseCooldown:
            // PrizeAmount is passed unrounded as a factor, so 0.5 reaches the station as 0.5,
            // whereas n would be a whole number.
            for (clientsystem::HandlerFactory* station : StationsOf(run, RequestType)) {
                station->MultiplyUpgradeData(carlot::UpgradeType::DecreaseCooldown, PrizeAmount);
            }
            break;
        case carlot::UpgradeType::MultiplyYield:
            for (clientsystem::HandlerFactory* station : StationsOf(run, RequestType)) {
                // The yield factor is passed to the stations as IncreasePrize, so the kind handed
                // on differs from the task's own kind.
                station->MultiplyUpgradeData(carlot::UpgradeType::IncreasePrize, PrizeAmount);
            }
            break;
        case carlot::UpgradeType::IncreaseCashier:
            GenericUpgrader::IncreaseMiddleMan(run, n);
            break;
        case carlot::UpgradeType::IncreaseHandler:
            GenericUpgrader::IncreaseHandler(run.HandlerGenerator(), RequestType, n);
            break;
        case carlot::UpgradeType::IncreaseWorker:
            GenericUpgrader::IncreaseWorker(run.ManufacturerGenerator(), RequestType, n);
            break;
        case carlot::UpgradeType::IncreaseCustomer:
            GenericUpgrader::IncreaseCustomer(run, n);
            break;
        case carlot::UpgradeType::IncreaseWalkingSpeed:
            GenericUpgrader::IncreaseWalkingSpeed(clientsystem::GameContextOf(run.GetScene()),
                                                  PrizeAmount);
            break;
        case carlot::UpgradeType::MultiplyCarSpeed:
            clientsystem::GameContextOf(run.GetScene()).MultiplyCarSpeed(PrizeAmount);
            break;
        // None, IncreasePrize and DecreaseCost land here: no bonus is applied, and the task is
        // still marked completed and reported.
        default:
            break;
    }
    // Set before returning because TaskManager collects the completed ids from this field right
    // after the call.
    TaskState = carlot::TaskState::Completed;
    platform::AnalyticsParameters parameters = platform::AnalyticsParameters::object();
    parameters["id"] = TaskId;
    services::HalyardEventManager::Event(services::EventKey::Upgrade, parameters);
}

// Works out a whole-number count first, then picks a sentence by kind. IncreaseWorker with 1 gives
// "+1 worker" and with 3 "+3 workers"; MultiplyYield with All and 2 gives "All profit x2".
std::string TaskData::MakeSubDescription(carlot::RequestType requestType,
                                         carlot::UpgradeType upgradeType, float amount) {
    const int n = foundation::SaturatingToInt(amount);
    const std::string count = std::to_string(n);
    const std::string station = SpacedName(EnumName(requestType));
    const bool all = requestType == carlot::RequestType::All;
    switch (upgradeType) {
        case carlot::UpgradeType::DecreaseCooldown:
            return all ? "All stations works faster" : station + " station work faster";
        case carlot::UpgradeType::IncreaseCashier:
        case carlot::UpgradeType::IncreaseWorker:
            return n == 1 ? "+1 worker" : platform::FormatText("+{0} workers", {count});
        case carlot::UpgradeType::MultiplyYield:
            return all ? platform::FormatText("All profit x{0}", {count})
                       : platform::FormatText("{0} profit x{1}", {station, count});
        case carlot::UpgradeType::IncreaseCustomer:
            return n == 1 ? "+1 customer" : platform::FormatText("+{0} customers", {count});
        case carlot::UpgradeType::IncreaseWalkingSpeed:
            return "All units walks faster";
        case carlot::UpgradeType::MultiplyCarSpeed:
            return "Cars goes faster";
        // Spelled out instead of a default so that a compiler with switch warnings on can point to
        // a new kind that has no text.
        case carlot::UpgradeType::None:
        case carlot::UpgradeType::IncreasePrize:
        case carlot::UpgradeType::IncreaseHandler:
        case carlot::UpgradeType::DecreaseCost:
            return {};
    }
    return {};
}

Sprite TaskData::MakeIcon(carlot::RequestType requestType, carlot::UpgradeType upgradeType) {
    const TaskSpriteBaseSo* sprites = TaskSpriteBaseSo::Instance();
    if (sprites == nullptr) {
        return {};
    }
    switch (upgradeType) {
        // These bonuses act on stations, so the station's picture is shown; for All it is the pair
        // stored under All, or none.
        case carlot::UpgradeType::IncreasePrize:
        case carlot::UpgradeType::DecreaseCooldown:
        case carlot::UpgradeType::IncreaseHandler:
        case carlot::UpgradeType::MultiplyYield:
            return sprites->GetRequestSprite(requestType);
        case carlot::UpgradeType::IncreaseCashier:
        case carlot::UpgradeType::IncreaseWorker:
        case carlot::UpgradeType::IncreaseWalkingSpeed:
            return sprites->Worker;
        case carlot::UpgradeType::IncreaseCustomer:
            return sprites->Customer;
        case carlot::UpgradeType::MultiplyCarSpeed:
            return sprites->Speed;
        default:
            return {};
    }
}

Sprite TaskData::MakeSubIcon(carlot::UpgradeType upgradeType) {
    const TaskSpriteBaseSo* sprites = TaskSpriteBaseSo::Instance();
    if (sprites == nullptr) {
        return {};
    }
    switch (upgradeType) {
        case carlot::UpgradeType::DecreaseCooldown:
            return sprites->Time;
        case carlot::UpgradeType::MultiplyYield:
            return sprites->Income;
        // Speed is the small picture here for walking speed, but the main one in MakeIcon for car
        // speed.
        case carlot::UpgradeType::IncreaseWalkingSpeed:
            return sprites->Speed;
        default:
            return {};
    }
}

}  // namespace carlot::tasks
