#include <benchmark/benchmark.h>

#include "economy/currency_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "platform/memory_preference_store.h"
#include "platform/scene.h"

namespace carlot::economy {
namespace {

/* A scene with a currency manager over an in-memory store holding a large cash balance. */
struct EconomyScene {
    EconomyScene() {
        scene.Services().Set<platform::IPreferenceStore>(&store);
        currency = scene.CreateObject("economy")->AddComponent<CurrencyManager>();
        currency->AddResource(foundation::IdleNumber(4.2, 27), CurrencyType::Cash,
                              SourceType::Lunar);
    }

    platform::MemoryPreferenceStore store;
    platform::Scene scene;
    platform::Scene::Playing playing{scene};
    CurrencyManager* currency = nullptr;
};

/* A balance read: every affordability check of a station button goes to the store. */
void BM_CurrencyIsEnough(benchmark::State& state) {
    EconomyScene economy;
    const foundation::IdleNumber price(3.1, 26);
    for (auto _ : state) {
        benchmark::DoNotOptimize(economy.currency->IsEnough(price, CurrencyType::Cash));
    }
}
BENCHMARK(BM_CurrencyIsEnough);

/* A service payment: read, add, write and notify one listener. */
void BM_CurrencyAddResource(benchmark::State& state) {
    EconomyScene economy;
    platform::GameObject* listener = economy.scene.CreateObject("listener");
    int notices = 0;
    economy.currency->AddListener(listener, [&notices](const ResourceData&) { ++notices; });
    const foundation::IdleNumber payment(1.5, 3);
    for (auto _ : state) {
        economy.currency->AddResource(payment, CurrencyType::Cash, SourceType::Service);
    }
    benchmark::DoNotOptimize(notices);
}
BENCHMARK(BM_CurrencyAddResource);

}  // namespace
}  // namespace carlot::economy
