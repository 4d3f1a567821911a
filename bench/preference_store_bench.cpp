#include <benchmark/benchmark.h>

#include <string>

#include "platform/json.h"
#include "platform/sqlite_preference_store.h"
#include "support/temp_dir.h"

namespace carlot::platform {
namespace {

/* A progress-record-like JSON text of about `size` bytes. */
std::string ProgressJson(size_t size) {
    Json record = Json::object();
    record["runId"] = "r0";
    Json stations = Json::array();
    for (int i = 0; record.dump().size() + stations.dump().size() < size; ++i) {
        stations.push_back({{"Key", i}, {"Value", {{"m_value", 1.25 + i}, {"m_exponent", i}}}});
    }
    record["stations"] = std::move(stations);
    return record.dump();
}

/* The cost of one saving setter: one 2 KB JSON value written and flushed to the SQLite file.
   Argument 0: Durability::ProcessKill (the default), 1: Durability::PowerLoss. */
void BM_PrefsSetStringAndSave(benchmark::State& state) {
    test::TempDir dir{"prefs_bench"};
    auto durability = state.range(0) == 0 ? SqlitePreferenceStore::Durability::ProcessKill
                                          : SqlitePreferenceStore::Durability::PowerLoss;
    SqlitePreferenceStore store(dir.File("prefs.sqlite"), durability);
    if (!store.IsOpen()) {
        state.SkipWithError(store.LastError().c_str());
        return;
    }
    // A few other keys, as in a real store.
    for (int i = 0; i < 20; ++i) {
        store.SetInt("key_" + std::to_string(i), i);
    }
    store.Save();
    std::string value = ProgressJson(2048);
    const size_t digit = value.find("1.25");
    int64_t saves = 0;
    for (auto _ : state) {
        // A changed value every time, as a real progress change.
        value[digit] = static_cast<char>('0' + saves % 10);
        store.SetString("game_pref_key_r0", value);
        if (!store.Save()) {
            state.SkipWithError(store.LastError().c_str());
            break;
        }
        ++saves;
    }
    state.SetBytesProcessed(saves * static_cast<int64_t>(value.size()));
    state.SetLabel(state.range(0) == 0 ? "ProcessKill" : "PowerLoss");
}
BENCHMARK(BM_PrefsSetStringAndSave)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carlot::platform
