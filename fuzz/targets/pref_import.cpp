/* The key registry document the debug console imports from the clipboard. */

#include <cmath>
#include <map>

#include "foundation/mero_pref_adapter.h"
#include "fuzz_support.h"
#include "platform/memory_preference_store.h"
#include "platform/scene.h"

using carlot::foundation::MeroPrefAdapter;
using carlot::platform::Json;
using carlot::platform::MemoryPreferenceStore;
using carlot::platform::PreferenceValue;

namespace {

/* Two values a game would have stored already. */
void FillStore(MemoryPreferenceStore& store) {
    store.SetInt("level", 3);
    store.SetString("run_id_key", "r1");
    store.SetFloat("ProfitRewardTime", 12.5f);
}

bool SameValue(const PreferenceValue& a, const PreferenceValue& b) {
    if (std::holds_alternative<float>(a) && std::holds_alternative<float>(b) &&
        std::isnan(std::get<float>(a)) && std::isnan(std::get<float>(b))) {
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    carlot::fuzz::QuietLogs();
    // The adapter keeps its keys for the game that is running.
    carlot::platform::Scene scene;
    carlot::platform::Scene::Playing playing(scene);
    MemoryPreferenceStore store;
    MeroPrefAdapter::ResetForTests();
    MeroPrefAdapter::SetStore(&store);
    FillStore(store);
    store.Save();
    const Json before = store.ToJson();
    const std::string document(carlot::fuzz::AsText(data, size));

    if (!MeroPrefAdapter::ImportPrefs(document)) {
        // A refused import writes nothing and flushes nothing.
        FUZZ_CHECK(store.ToJson() == before);
        FUZZ_CHECK(store.SaveCount() == 1);
    } else {
        // An accepted one stored every entry of a known type, the last of a key winning, and
        // flushed them.
        FUZZ_CHECK(store.SaveCount() == 2);
        const auto parsed = carlot::platform::ParseJson(document);
        FUZZ_CHECK(parsed.has_value());
        const auto registry = parsed->get<carlot::foundation::PrefKeyData>();
        std::map<std::string, PreferenceValue> expected;
        for (const auto& entry : registry.data) {
            if (entry.prefType == MeroPrefAdapter::INT_TYPE_STRING) {
                expected[entry.prefKey] = *MeroPrefAdapter::ParseInt(entry.value);
            } else if (entry.prefType == MeroPrefAdapter::FLOAT_TYPE_STRING) {
                expected[entry.prefKey] = *MeroPrefAdapter::ParseFloat(entry.value);
            } else if (entry.prefType == MeroPrefAdapter::STRING_TYPE_STRING) {
                expected[entry.prefKey] = entry.value;
            }
        }
        for (const auto& [key, value] : expected) {
            const std::optional<PreferenceValue> stored = store.Find(key);
            FUZZ_CHECK(stored.has_value());
            FUZZ_CHECK(SameValue(*stored, value));
        }
        // The store survives its own document form.
        FUZZ_CHECK(MemoryPreferenceStore::FromJson(store.ToJson()).has_value());
    }
    MeroPrefAdapter::ResetForTests();
    return 0;
}
