#include <benchmark/benchmark.h>

#include "foundation/event_system_manager.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace carlot::foundation {
namespace {

// Ten listeners on one event, as several screens and stations listen to LevelStarted.
void AddTenListeners(int* counter) {
    for (int i = 0; i < 10; ++i) {
        EventSystemManager::ListenEvent(EventId::LevelStarted, platform::ListenerKey{counter, i},
                                        [counter](const EventArguments&) { ++*counter; });
    }
}

// A post with ten listeners; the event's info line filtered off by the log level, as in a
// release build that logs warnings and errors only.
void BM_EventPost10(benchmark::State& state) {
    platform::Scene scene;
    platform::Scene::Playing playing(scene);
    int counter = 0;
    AddTenListeners(&counter);
    const platform::LogLevel level = platform::Log::GetLevel();
    platform::Log::SetLevel(platform::LogLevel::Warning);
    for (auto _ : state) {
        EventSystemManager::InvokeEvent(EventId::LevelStarted);
        benchmark::DoNotOptimize(counter);
    }
    platform::Log::SetLevel(level);
    state.SetLabel("one post, ten listeners, info lines filtered");
}
BENCHMARK(BM_EventPost10);

// The same post with its "[EVENT] ... Event Invoked" line written to one (empty) sink.
void BM_EventPost10Logged(benchmark::State& state) {
    platform::Scene scene;
    platform::Scene::Playing playing(scene);
    int counter = 0;
    AddTenListeners(&counter);
    platform::Log::SetStderr(false);
    const int sink = platform::Log::AddSink(
        [](const platform::LogLine& line) { benchmark::DoNotOptimize(line.text.data()); });
    for (auto _ : state) {
        EventSystemManager::InvokeEvent(EventId::LevelStarted);
        benchmark::DoNotOptimize(counter);
    }
    platform::Log::RemoveSink(sink);
    platform::Log::SetStderr(true);
    state.SetLabel("one post, ten listeners, event line to one sink");
}
BENCHMARK(BM_EventPost10Logged);

// A post nobody listens to: the common case for most ids.
void BM_EventPostUnheard(benchmark::State& state) {
    platform::Scene scene;
    platform::Scene::Playing playing(scene);
    for (auto _ : state) {
        EventSystemManager::InvokeEvent(EventId::BonusUnitUnlocked);
    }
}
BENCHMARK(BM_EventPostUnheard);

}  // namespace
}  // namespace carlot::foundation
