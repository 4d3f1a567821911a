#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "clientsystem/handler_factory.h"
#include "game/autoplayer.h"
#include "game/game_scene.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "parking/vehicle.h"
#include "platform/headless_driver.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/scene.h"
#include "tutorial/tutorial_base_so.h"
#include "ui/number_text_canvas_controller.h"
#include "ui/request_bubbles.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/ui_manager.h"

namespace carlot::game {
namespace {

constexpr uint64_t kSeed = 1;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFullLotClients = 30;
// The greedy first run unlocks its last station after about 16 game minutes; give up well after.
constexpr double kUnlockLimitSeconds = 40.0 * 60.0;
constexpr double kWarmUpSeconds = 60.0;

/* The real game, headless, on its first lot with every station unlocked and room for 30
   clients, as a session a quarter of an hour in. Once per simulated second a player taps what lies
   on the lot (tip coins, gift boxes, investors) but buys nothing more, so the lot being
   measured stays the same lot: a greedy player would finish the run and travel on. */
class FullLot {
public:
    /* `entry` builds the scene: the game alone, or with its screens. */
    explicit FullLot(std::function<void(platform::Scene&)> entry = BuildGameScene)
        : _errors(platform::LogLevel::Error), _driver({kSeed, kFrameTime}), _tapper(Policy::Idle) {
        // The headless scene has no screens or camera and says so; errors are counted instead.
        platform::Log::SetStderr(false);
        HeadlessServiceSettings settings;  // a preference store in memory
        const HeadlessServices services = InstallHeadlessServices(_driver.GetScene(), settings);
        // A quarter of an hour in, the first lot's tutorial is behind the player (with the
        // screens, its level-start screen would hold the clients back).
        services.store->SetInt(tutorial::TutorialBaseSo::kCurrentStepKey, 4);
        _driver.Load(std::move(entry));
        _driver.RunFrames(1);
    }

    ~FullLot() { platform::Log::SetStderr(true); }
    FullLot(const FullLot&) = delete;
    FullLot& operator=(const FullLot&) = delete;

    /* Plays until every station is unlocked, then makes room for `clients` clients and plays a
       warm-up minute; false with `error` set when the game cannot get there. */
    bool Prepare(std::string& error, int clients = kFullLotClients) {
        gameplay::Run* run = CurrentRun();
        if (run == nullptr) {
            error = "the game did not start";
            if (!_errors.lines.empty()) {
                error += ": " + _errors.lines.front().text;
            }
            return false;
        }
        Autoplayer buyer(Policy::Greedy);
        while (!AllStationsUnlocked(*run)) {
            if (Seconds() >= kUnlockLimitSeconds) {
                error = "the first run still has locked stations after 40 game minutes";
                return false;
            }
            _driver.RunFrames(1);
            if (Seconds() >= _nextSecond) {
                _nextSecond += 1.0;
                buyer.Act(_driver.GetScene());
                if (!buyer.TakeRunSwitchNote().empty() || CurrentRun() != run) {
                    error = "the first run ended before every station was unlocked";
                    return false;
                }
            }
        }
        _unlockSeconds = Seconds();
        run->SetClientCapacity(clients);
        _capacity = clients;
        const double warmEnd = Seconds() + kWarmUpSeconds;
        while (Seconds() < warmEnd) {
            Frame();
        }
        if (CurrentRun() != run) {
            error = "the run changed during the warm-up";
            return false;
        }
        _errors.lines.clear();
        return true;
    }

    /* One frame, and the player's look at the lot when a simulated second has passed. */
    void Frame() {
        _driver.RunFrames(1);
        if (Seconds() >= _nextSecond) {
            _nextSecond += 1.0;
            _tapper.Act(_driver.GetScene());
            const int clients = Clients();
            _minClients = std::min(_minClients, clients);
            _clientSum += clients;
            ++_samples;
        }
    }

    /* Errors logged since the lot was ready. */
    int ErrorsSinceReady() const { return static_cast<int>(_errors.lines.size()); }

    void ResetClientSamples() {
        _minClients = _capacity * 10;
        _clientSum = 0;
        _vehicleSum = 0;
        _vehicleSamples = 0;
        _samples = 0;
    }

    gameplay::Run* CurrentRun() const {
        auto* gameplay = gameplay::GameplayManager::TryInstance();
        return gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    }
    int Clients() const {
        gameplay::Run* run = CurrentRun();
        return run != nullptr ? run->CurrentClientCount() : 0;
    }
    int Vehicles() const {
        return static_cast<int>(
            _driver.GetScene().FindObjectsOfType<parking::Vehicle>(false).size());
    }
    /* "unlocked/all" over every station of the run, parking included. */
    std::string Stations() const {
        gameplay::Run* run = CurrentRun();
        if (run == nullptr) {
            return "-";
        }
        const auto stations = run->GetAllHandlerFactories();
        const auto unlocked =
            std::count_if(stations.begin(), stations.end(),
                          [](clientsystem::HandlerFactory* s) { return !s->IsLocked(); });
        return std::to_string(unlocked) + "/" + std::to_string(stations.size());
    }
    double Seconds() const { return _driver.GetScene().GetTime().unscaledTime; }
    platform::Scene& Scene() const { return _driver.GetScene(); }
    double UnlockSeconds() const { return _unlockSeconds; }
    int MinClients() const { return _samples > 0 ? _minClients : Clients(); }
    double AverageClients() const {
        return _samples > 0 ? static_cast<double>(_clientSum) / _samples : Clients();
    }
    /* Counts the vehicles on the lot and the road beside it (passing traffic included) for
       AverageVehicles. A look over every scene object: not part of a frame's cost. */
    void SampleVehicles() {
        _vehicleSum += Vehicles();
        ++_vehicleSamples;
    }
    double AverageVehicles() const {
        return _vehicleSamples > 0 ? static_cast<double>(_vehicleSum) / _vehicleSamples
                                   : Vehicles();
    }

private:
    static bool AllStationsUnlocked(const gameplay::Run& run) {
        const auto stations = run.GetHandlerFactories();
        return !stations.empty() &&
               std::none_of(stations.begin(), stations.end(),
                            [](clientsystem::HandlerFactory* s) { return s->IsLocked(); });
    }

    platform::LogCapture _errors;
    // The scene's preference store and services are owned by the driver's scene.
    mutable platform::HeadlessDriver _driver;
    Autoplayer _tapper;
    double _nextSecond = 1.0;
    double _unlockSeconds = 0.0;
    int _capacity = kFullLotClients;
    int _minClients = kFullLotClients * 10;
    long long _clientSum = 0;
    long long _vehicleSum = 0;
    int _vehicleSamples = 0;
    int _samples = 0;
};

void ReportLot(benchmark::State& state, const FullLot& lot) {
    state.SetLabel("clients=" + std::to_string(lot.Clients()) +
                   " vehicles=" + std::to_string(lot.Vehicles()) + " stations=" + lot.Stations());
    state.counters["clients_min"] = lot.MinClients();
    state.counters["clients_avg"] = lot.AverageClients();
    state.counters["unlocked_at_s"] = lot.UnlockSeconds();
    state.counters["errors"] = lot.ErrorsSinceReady();
}

/* A full lot ready to measure, or none (the benchmark is skipped with the reason). */
std::unique_ptr<FullLot> PreparedLot(benchmark::State& state, int clients = kFullLotClients,
                                     std::function<void(platform::Scene&)> entry = BuildGameScene) {
    auto lot = std::make_unique<FullLot>(std::move(entry));
    std::string error;
    if (!lot->Prepare(error, clients)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    lot->ResetClientSamples();
    return lot;
}

/* One simulated second (60 frames) of the lot; out of line, so a profiler can tell the measured
   seconds from the preparation (callgrind --toggle-collect=*PlaySecond*). */
[[gnu::noinline]] void PlaySecond(FullLot& lot) {
    for (int i = 0; i < 60; ++i) {
        lot.Frame();
    }
}

/* One frame (1/60 s, with its fixed steps) of the full lot. The lot is built once per run of
   the benchmark (fixed iteration count), outside the timed loop. */
void BM_GameFrame(benchmark::State& state) {
    std::unique_ptr<FullLot> lot = PreparedLot(state);
    if (!lot) {
        return;
    }
    for (auto _ : state) {
        lot->Frame();
    }
    ReportLot(state, *lot);
}
BENCHMARK(BM_GameFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

/* One simulated second (60 frames) of the full lot; "speedup" is simulated seconds per second
   of CPU time. */
void BM_GameSecondFullLot(benchmark::State& state) {
    std::unique_ptr<FullLot> lot = PreparedLot(state);
    if (!lot) {
        return;
    }
    for (auto _ : state) {
        PlaySecond(*lot);
    }
    ReportLot(state, *lot);
    state.counters["speedup"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameSecondFullLot)->Iterations(200)->Unit(benchmark::kMillisecond);

/* The money texts kept rising during the screens benchmark. */
constexpr size_t kLiveMoneyTexts = 10;

/* One frame of the full lot with every screen's logic running: the station popups with the
   first station's upgrade popup open and following the camera, at least 10 money texts rising,
   and the request bubbles and progress bars of the 30 clients. Screens register themselves as
   the lot's feedback services, so the bars and bubbles are the real ones. */
void BM_GameFrameWithScreens(benchmark::State& state) {
    std::unique_ptr<FullLot> lot = PreparedLot(state, kFullLotClients, BuildGameSceneWithScreens);
    if (!lot) {
        return;
    }
    platform::Scene& scene = lot->Scene();
    auto* popups = ui::UiManager::Get<ui::StationPopupUiController>(scene);
    auto* texts = ui::UiManager::Get<ui::NumberTextCanvasController>(scene);
    gameplay::Run* run = lot->CurrentRun();
    if (popups == nullptr || texts == nullptr || run == nullptr) {
        state.SkipWithError("the game has no station popups or money texts");
        return;
    }
    clientsystem::HandlerFactory* station = run->GetHandlerFactories().front();
    popups->ShowUpgradePopup(station, station->GetPosition() + glm::vec3(0.0f, 3.0f, 0.0f));
    const std::string text = clientsystem::CoinText("1.5K");
    for (auto _ : state) {
        while (texts->ActiveTexts() < kLiveMoneyTexts) {
            texts->PlayCoinAnimation(text, station->GetPosition());
        }
        lot->Frame();
    }
    ReportLot(state, *lot);
    auto* bubbles = ui::UiManager::Get<ui::RequestBubbleBaseCanvas>(scene);
    auto* bars = ui::UiManager::Get<ui::ProgressBarBaseCanvas>(scene);
    state.counters["money_texts"] = static_cast<double>(texts->ActiveTexts());
    state.counters["bubbles"] =
        bubbles != nullptr ? static_cast<double>(bubbles->Bubbles().size()) : 0;
    state.counters["bars"] = bars != nullptr ? static_cast<double>(bars->LiveBars()) : 0;
}
BENCHMARK(BM_GameFrameWithScreens)->Iterations(6000)->Unit(benchmark::kMicrosecond);

/* One simulated second of the same lot with room for 10 to 120 clients: the cost should grow
   with the number of vehicles, not faster. "per_vehicle" is the CPU time of one vehicle's
   simulated second (all of the lot's work shared out over its vehicles). */
void BM_GameSecondClients(benchmark::State& state) {
    std::unique_ptr<FullLot> lot = PreparedLot(state, static_cast<int>(state.range(0)));
    if (!lot) {
        return;
    }
    for (auto _ : state) {
        PlaySecond(*lot);
        state.PauseTiming();
        lot->SampleVehicles();
        state.ResumeTiming();
    }
    ReportLot(state, *lot);
    state.counters["vehicles_avg"] = lot->AverageVehicles();
    state.counters["per_vehicle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * lot->AverageVehicles(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameSecondClients)
    ->ArgName("clients")
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carlot::game
