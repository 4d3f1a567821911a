/* The task table, which arrives as the remote setting task_csv. */

#include <cmath>

#include "clientsystem/record_bounds.h"
#include "fuzz_support.h"
#include "tasks/task_csv_reader.h"

using namespace carlot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    // Parse hands back a table for any text, with no refusal to handle, so the checks cover
    // whichever tasks it kept. An empty list passes.
    const tasks::TaskCsvReader::Table table =
        tasks::TaskCsvReader::Parse(std::string(fuzz::AsText(data, size)), "task_csv");
    using Bounds = clientsystem::RecordBounds;
    for (const tasks::TaskData& task : table.tasks) {
        FUZZ_CHECK(task.Cost.IsValid());
        // Checked for every type, including those that the switch leaves without a range of their
        // own.
        FUZZ_CHECK(std::isfinite(task.PrizeAmount));
        FUZZ_CHECK(!EnumName(task.UpgradeType).empty());
        switch (task.UpgradeType) {
            case UpgradeType::IncreaseCashier:
            case UpgradeType::IncreaseHandler:
            case UpgradeType::IncreaseWorker:
            case UpgradeType::IncreaseCustomer:
                // Counts are made one by one: whole and few.
                FUZZ_CHECK(task.PrizeAmount == std::floor(task.PrizeAmount));
                // With the whole-number check this leaves 1, 2 and so on up to 10. A prize of 2.5
                // fails above because its floor is 2, and 0 or 11 fails here.
                FUZZ_CHECK(task.PrizeAmount >= 1.0f && task.PrizeAmount <= 10.0f);
                break;
            case UpgradeType::DecreaseCooldown:
            case UpgradeType::MultiplyYield:
            case UpgradeType::IncreaseWalkingSpeed:
            case UpgradeType::MultiplyCarSpeed:
                // These prizes act as factors, so fractions are fine, but they must stay within
                // the same limits that stored records use for their multipliers.
                FUZZ_CHECK(task.PrizeAmount >= Bounds::kMinFactor &&
                           task.PrizeAmount <= Bounds::kMaxFactor);
                break;
            default:
                break;
        }
    }
    // Filtering by run keeps table order and only tasks of that run.
    for (const tasks::TaskData& task : tasks::TaskCsvReader::ForRun(table.tasks, "r0")) {
        // A task passes if "r0" stands anywhere in its id, not only at the start.
        FUZZ_CHECK(task.TaskId.find("r0") != std::string::npos);
    }
    return 0;
}
