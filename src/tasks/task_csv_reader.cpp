/*
 * Reads the task table and picks out the tasks of one run. Read fetches the configured text, Parse
 * cuts it into a header with a version and task rows, ParseTask checks each row, and ForRun
 * filters by run id. A bad row costs only itself: it is logged and skipped. If no task is left for
 * the run, the local table is tried in the same way.
 */
#include "tasks/task_csv_reader.h"

#include <cmath>

#include "clientsystem/record_bounds.h"
#include "platform/log.h"
#include "remote/invariant_text.h"
#include "remote/remote_config.h"
#include "remote/remote_config_manager.h"
#include "services/halyard_event_manager.h"
#include "tasks/csv_text.h"

namespace carlot::tasks {

namespace {

// The names stand in the order in which ParseTask indexes its cells, so adding or moving a cell
// means changing both.
constexpr int kTaskCells = 7;
constexpr const char* kCellNames[kTaskCells] = {"task id",  "description", "station",     "cost",
                                                "currency", "bonus kind",  "bonus amount"};

// `cell` counts from 0 but is printed from 1: index 2 appears as "cell 3 (station)".
void WarnCell(const std::string& sourceName, int rowNumber, int cell, const std::string& text,
              const std::string& what) {
    platform::Log::Warning(sourceName + " row " + std::to_string(rowNumber) + ", cell " +
                           std::to_string(cell + 1) + " (" + kCellNames[cell] + "): '" + text +
                           "' " + what + "; the task is skipped.");
}

/* The most one count bonus (slots, workers, cashiers, customers) may add: each is made one by
   one when the task completes. */
constexpr int kMaxCountBonus = 10;

/* Why `amount` is no bonus of that kind, or nothing. Counts are whole numbers from 1 to
   kMaxCountBonus; factors lie within the bounds the progress record keeps multipliers in. */
std::optional<std::string> AmountFault(UpgradeType upgradeType, float amount) {
    using Bounds = clientsystem::RecordBounds;
    switch (upgradeType) {
        case UpgradeType::IncreaseCashier:
        case UpgradeType::IncreaseHandler:
        case UpgradeType::IncreaseWorker:
        case UpgradeType::IncreaseCustomer:
            // For example, 2.5 fails the floor test, 0 the minimum and 11 the maximum, while 10
            // passes.
            if (amount != std::floor(amount) || amount < 1.0f ||
                amount > static_cast<float>(kMaxCountBonus)) {
                return "is not a whole number from 1 to " + std::to_string(kMaxCountBonus);
            }
            return std::nullopt;
        case UpgradeType::DecreaseCooldown:
        case UpgradeType::MultiplyYield:
        case UpgradeType::IncreaseWalkingSpeed:
        case UpgradeType::MultiplyCarSpeed:
            if (amount < Bounds::kMinFactor || amount > Bounds::kMaxFactor) {
                return "is not a factor from " + remote::FormatInvariantFloat(Bounds::kMinFactor) +
                       " to " + remote::FormatInvariantFloat(Bounds::kMaxFactor);
            }
            return std::nullopt;
        // These kinds have no range here, so their amount is accepted as parsed.
        case UpgradeType::None:
        case UpgradeType::IncreasePrize:
        case UpgradeType::DecreaseCost:
            return std::nullopt;
    }
    return std::nullopt;
}

void SendVersion(int version) {
    platform::AnalyticsParameters parameters = platform::AnalyticsParameters::object();
    parameters["version"] = version;
    services::HalyardEventManager::Event(services::EventKey::TaskCsvVersion, parameters);
}

}  // namespace

TaskCsvReader::Table TaskCsvReader::Parse(const std::string& text, const std::string& sourceName) {
    Table table;
    // Rows end at "|" as well as at line breaks, so numbers count the non-empty rows: the header
    // is row 1 and the first task row 2.
    const std::vector<CsvLine> lines = SplitCsvLines(text, "|");
    if (lines.empty()) {
        return table;
    }
    // Empty header cells are kept so that the version stays at index 7 however many cells before
    // it are blank.
    const std::vector<CsvCell> header = SplitCsvCells(lines.front().text, false);
    if (header.size() < 8 ||
        !remote::ParseInvariantInt(TrimQuotes(header[7].text), table.version)) {
        platform::Log::Warning(sourceName + " row 1: the header holds no version in cell 8.");
        // A header without a version does not stop the reading: the tasks below are still parsed
        // and the table reports version 0.
        table.version = 0;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        if (std::optional<TaskData> task = ParseTask(lines[i].text, lines[i].number, sourceName)) {
            table.tasks.push_back(std::move(*task));
        }
    }
    return table;
}

// Checks the cells from left to right and stops at the first bad one, so a row gives at most one
// warning.
std::optional<TaskData> TaskCsvReader::ParseTask(const std::string& row, int rowNumber,
                                                 const std::string& sourceName) {
    // Empty cells are dropped, so the indexes count the filled ones: "a,,b" puts b at index 1. A
    // cell holding just a pair of quotes is not empty at this point; it keeps its place and
    // becomes empty text when trimmed. Cells past the seventh are ignored.
    std::vector<CsvCell> cells = SplitCsvCells(row, true);
    if (cells.size() < kTaskCells) {
        platform::Log::Warning(sourceName + " row " + std::to_string(rowNumber) + ": " +
                               std::to_string(cells.size()) + " cells, a task needs " +
                               std::to_string(kTaskCells) + "; the task is skipped.");
        return std::nullopt;
    }
    std::string cell[kTaskCells];
    for (int i = 0; i < kTaskCells; ++i) {
        cell[i] = TrimQuotes(cells[static_cast<size_t>(i)].text);
    }
    RequestType requestType = RequestType::None;
    if (!ParseEnum(cell[2], requestType)) {
        WarnCell(sourceName, rowNumber, 2, cell[2], "is no station");
        return std::nullopt;
    }
    foundation::IdleNumber cost;
    if (!foundation::IdleNumber::TryParse(cell[3], cost)) {
        WarnCell(sourceName, rowNumber, 3, cell[3], "is not a number");
        return std::nullopt;
    }
    CurrencyType currency = CurrencyType::Cash;
    if (!ParseEnum(cell[4], currency)) {
        WarnCell(sourceName, rowNumber, 4, cell[4], "is no currency");
        return std::nullopt;
    }
    UpgradeType upgradeType = UpgradeType::None;
    if (!ParseEnum(cell[5], upgradeType)) {
        WarnCell(sourceName, rowNumber, 5, cell[5], "is no bonus kind");
        return std::nullopt;
    }
    float amount = 0.0f;
    if (!remote::ParseInvariantFloat(cell[6], amount)) {
        WarnCell(sourceName, rowNumber, 6, cell[6], "is not a number");
        return std::nullopt;
    }
    // The allowed range depends on the bonus kind, so the kind has to be parsed before the amount
    // can be judged.
    if (std::optional<std::string> fault = AmountFault(upgradeType, amount)) {
        WarnCell(sourceName, rowNumber, 6, cell[6], *fault);
        return std::nullopt;
    }
    return TaskData(cell[0], cell[1],
                    TaskData::MakeSubDescription(requestType, upgradeType, amount), cost, currency,
                    upgradeType, amount, requestType, TaskData::MakeIcon(requestType, upgradeType),
                    TaskData::MakeSubIcon(upgradeType));
}

// Keeps a task when its id contains `runId` at any position. Table order and repeated ids are
// preserved, and an empty `runId` matches every task.
std::vector<TaskData> TaskCsvReader::ForRun(const std::vector<TaskData>& tasks,
                                            const std::string& runId) {
    std::vector<TaskData> own;
    for (const TaskData& task : tasks) {
        if (task.TaskId.find(runId) != std::string::npos) {
            own.push_back(task);
        }
    }
    return own;
}

std::vector<TaskData> TaskCsvReader::Read(const std::string& /*outerRunId*/,
                                          const std::string& runId) {
    const std::string text =
        remote::RemoteConfigManager::Instance()->GetString(remote::RemoteKey::task_csv);
    Table table = Parse(text, "task_csv");
    std::vector<TaskData> tasks = ForRun(table.tasks, runId);
    // Tests the filtered list, not the table, so a table full of valid tasks for other runs also
    // leads to the local one.
    if (tasks.empty()) {
        const std::string local =
            remote::BaseRemoteConfig::Get().GetLocalString(remote::RemoteKey::task_csv);
        // Parsing identical text again would give the same empty result and repeat each row's
        // warning.
        if (local != text) {
            platform::Log::Warning("task_csv has no valid task for run " + runId +
                                   "; the local task table is used.");
            table = Parse(local, "local task_csv");
            tasks = ForRun(table.tasks, runId);
        }
    }
    // Reports the version of the table parsed last, so after a fallback it is the local one. It is
    // sent even when the returned list is empty.
    SendVersion(table.version);
    return tasks;
}

}  // namespace carlot::tasks
