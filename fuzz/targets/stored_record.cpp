/* What the store holds for a player: a run's progress record, or a balance, as an edited or
   damaged save may hold them. The last byte picks which. */

#include <cmath>

#include "economy/currency_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "fuzz_support.h"
#include "gameplay/game_pref.h"
#include "platform/memory_preference_store.h"
#include "platform/scene.h"
#include "tasks/upgrade_csv_reader.h"

using namespace carlot;
using clientsystem::RecordBounds;
using gameplay::GamePref;

namespace {

/* The first run with its stations from the shipped upgrade table. */
const gameplay::RunData& ShippedRun() {
    static const gameplay::RunData run = [] {
        gameplay::RunData data;
        data.runId = "r1";
        const std::string file = tasks::UpgradeCsvReader::TableFile("r1", "o0");
        data.upgradableDataList =
            tasks::UpgradeCsvReader::Parse(fuzz::ShippedText(file), file, nullptr).value();
        return data;
    }();
    return run;
}

/* A record the run can play: every property the repair promises. */
void CheckPlayable(const GamePref& record, const gameplay::RunData& run) {
    FUZZ_CHECK(record.middleManCount >= 1 && record.middleManCount <= RecordBounds::kMaxWorkers);
    FUZZ_CHECK(record.clientCount >= 1 && record.clientCount <= RecordBounds::kMaxClients);
    for (const float speed : {record.workerWalkingSpeed, record.carSpeed}) {
        FUZZ_CHECK(speed >= RecordBounds::kMinSpeed && speed <= RecordBounds::kMaxSpeed);
    }
    for (const auto& levels : record.upgradablePrefs) {
        FUZZ_CHECK(levels.currentLevel >= 0);
        for (const auto& station : run.upgradableDataList) {
            if (station.requestType == levels.requestType) {
                FUZZ_CHECK(levels.currentLevel <
                           static_cast<int>(station.upgradeLevelDataList.size()));
            }
        }
    }
    for (const auto& slots : record.handlerPrefDataList) {
        FUZZ_CHECK(slots.handlerCount >= 0 && slots.handlerCount <= RecordBounds::kMaxSlots);
        for (const auto& multiplier : slots.multiplierList) {
            FUZZ_CHECK(multiplier.Value >= RecordBounds::kMinFactor &&
                       multiplier.Value <= RecordBounds::kMaxFactor);
        }
    }
    for (const auto& workers : record.manufacturerCountPairs) {
        FUZZ_CHECK(workers.Value >= 0 && workers.Value <= RecordBounds::kMaxWorkers);
    }
    // Every station of the run has its entries.
    for (const auto& station : run.upgradableDataList) {
        bool found = false;
        for (const auto& levels : record.upgradablePrefs) {
            found = found || levels.requestType == station.requestType;
        }
        FUZZ_CHECK(found);
    }
}

void ProgressRecord(const std::string& text) {
    const gameplay::RunData& run = ShippedRun();
    const GamePref defaults(run);
    std::vector<std::string> repairs;
    std::optional<GamePref> record = GamePref::FromStoredText(text, defaults, nullptr, &repairs);
    if (!record) {
        return;
    }
    record->Repair(run);
    CheckPlayable(*record, run);
    // Repairing is done once: the stored repaired record reads back whole and needs none.
    FUZZ_CHECK(record->Repair(run).empty());
    const std::string stored = platform::Json(*record).dump();
    repairs.clear();
    std::optional<GamePref> again = GamePref::FromStoredText(stored, defaults, nullptr, &repairs);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(repairs.empty());
    FUZZ_CHECK(again->Repair(run).empty());
    FUZZ_CHECK(platform::Json(*again) == platform::Json(*record));
}

void Balance(fuzz::InputParts& input) {
    static platform::Scene scene;
    static economy::CurrencyManager* currency =
        scene.CreateObject("currency")->AddComponent<economy::CurrencyManager>();
    platform::MemoryPreferenceStore store;
    foundation::MeroPrefAdapter::ResetForTests();
    foundation::MeroPrefAdapter::SetStore(&store);
    const std::string key = economy::CurrencyManager::ResourceKey(CurrencyType::Cash);
    // Any of the store's types, as an edited save may hold.
    switch (input.TakeInRange(0, 2)) {
        case 0:
            store.SetInt(key, input.TakeInt<int>());
            break;
        case 1:
            store.SetFloat(key, input.TakeFloatBits());
            break;
        default:
            store.SetString(key, input.TakeRest());
            break;
    }
    const std::string storedText = foundation::MeroPrefAdapter::ValueText(key);
    const foundation::IdleNumber amount = currency->GetAmount(CurrencyType::Cash);
    // A balance never reads NaN, infinite or negative.
    FUZZ_CHECK(amount.IsValid() && !amount.IsNegative());
    if (!store.HasKey(key)) {
        // Damaged: kept aside as it was, and the start amount used.
        FUZZ_CHECK(store.GetString(key + "_damaged") == storedText);
        FUZZ_CHECK(amount == economy::CurrencyManager::StartAmount(CurrencyType::Cash));
    }
    currency->AddResource(foundation::IdleNumber(1.5, 3), CurrencyType::Cash, SourceType::Service);
    const foundation::IdleNumber after = currency->GetAmount(CurrencyType::Cash);
    FUZZ_CHECK(after.IsValid() && !after.IsNegative() && !(after < amount));
    foundation::MeroPrefAdapter::ResetForTests();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    fuzz::InputParts input(data, size);
    if (input.TakeBool()) {
        Balance(input);
    } else {
        ProgressRecord(input.TakeRest());
    }
    return 0;
}
