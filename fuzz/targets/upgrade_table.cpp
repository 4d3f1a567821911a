/* A run's upgrade table: station blocks side by side, one level per row. */

#include <cmath>

#include "foundation/exponent_character_provider.h"
#include "fuzz_support.h"
#include "gameplay/game_pref.h"
#include "tasks/upgrade_csv_reader.h"

using namespace carlot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    const std::string file = "CSVs/o0/r0_upgrades.csv";
    std::string error;
    const auto stations =
        tasks::UpgradeCsvReader::Parse(std::string(fuzz::AsText(data, size)), file, &error);
    if (!stations) {
        // A refusal names the file, line and column: "<file>:<line>:<column>: <what>".
        FUZZ_CHECK(error.rfind(file + ":", 0) == 0);
        // The search starts just past the colon after the file name, so the separator found must
        // come after the position part.
        FUZZ_CHECK(error.find(": ", file.size() + 1) != std::string::npos);
        return 0;
    }
    // Must hold before front() is called below.
    FUZZ_CHECK(!stations->empty());
    // The highest exponent the character groups cover at three exponents each, counted from 0: 10
    // groups would give 29.
    constexpr int kMaxExponent = foundation::ExponentCharacterProvider::kGroupCount * 3 - 1;
    // The first station's row count is the reference that all stations are compared with.
    const size_t levels = stations->front().upgradeLevelDataList.size();
    for (const clientsystem::UpgradableData& station : *stations) {
        FUZZ_CHECK(!EnumName(station.requestType).empty());
        // Unlocking must cost something, whereas a level's cost further down may be zero.
        FUZZ_CHECK(station.unlockCost.IsValid() && !station.unlockCost.IsNegative() &&
                   !station.unlockCost.IsZero());
        FUZZ_CHECK(station.unlockCost.Normalized().Exponent() <= kMaxExponent);
        // Every block reads every row.
        FUZZ_CHECK(station.upgradeLevelDataList.size() == levels && levels > 0);
        for (const clientsystem::UpgradeLevelData& level : station.upgradeLevelDataList) {
            FUZZ_CHECK(level.cost.IsValid() && !level.cost.IsNegative());
            FUZZ_CHECK(level.cost.Normalized().Exponent() <= kMaxExponent);
            // Checked first because the next lines index both entries, whose order is fixed:
            // cooldown, then prize.
            FUZZ_CHECK(level.yields.size() == 2);
            // Infinity would satisfy the lower bound, hence the separate finite check.
            FUZZ_CHECK(level.yields[0].Key == UpgradeType::DecreaseCooldown &&
                       level.yields[0].Value >= 0.1f && std::isfinite(level.yields[0].Value));
            FUZZ_CHECK(level.yields[1].Key == UpgradeType::IncreasePrize &&
                       level.yields[1].Value >= 0.0f && std::isfinite(level.yields[1].Value));
        }
    }
    // The default progress record of such a run needs no repair.
    gameplay::RunData run;
    // Only the stations are filled in, and the record is built from the same run it is repaired
    // against, so an empty repair list means the defaults already fit the parsed table.
    run.upgradableDataList = *stations;
    gameplay::GamePref record(run);
    FUZZ_CHECK(record.Repair(run).empty());
    return 0;
}
