/*
 * Drives a running game to a crowded lot in two stretches of play. FillLot first lets a greedy
 * player run until all stations are unlocked, then raises the client capacity and lets an idle
 * player run while clients arrive. Both stretches go through PlayUntil, which stops as soon as
 * another run becomes current, so FillLot compares run pointers after each one before it touches
 * the run again.
 */
#include "game/full_lot.h"

#include "clientsystem/handler_factory.h"
#include "game/lot_player.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "platform/scene.h"

namespace carlot::game {
namespace {

constexpr double kLongestUnlockSeconds = 40.0 * 60.0;
constexpr int kFullLotClients = 30;
constexpr double kFillSeconds = 60.0;

gameplay::Run* CurrentRun() {
    auto* gameplay = gameplay::GameplayManager::TryInstance();
    return gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
}

bool AllStationsUnlocked(const gameplay::Run& run) {
    for (clientsystem::HandlerFactory* station : run.GetHandlerFactories()) {
        if (station->IsLocked()) {
            return false;
        }
    }
    return true;
}

/* Plays until `until` seconds of game time. */
void PlayUntil(platform::Scene& scene, double until, float frameTime, LotPlayer player,
               const gameplay::Run& run, bool stopWhenUnlocked) {
    // The run test stands before the station test, so a run that is no longer current is not read.
    while (scene.GetTime().unscaledTime < until && CurrentRun() == &run &&
           !(stopWhenUnlocked && AllStationsUnlocked(run))) {
        scene.RunFrame(frameTime);
        player.Frame();
    }
}

}  // namespace

bool FillLot(platform::Scene& scene, float frameTime, std::string& error) {
    gameplay::Run* run = CurrentRun();
    if (run == nullptr) {
        error = "the game did not start";
        return false;
    }
    PlayUntil(scene, scene.GetTime().unscaledTime + kLongestUnlockSeconds, frameTime,
              LotPlayer(scene, Policy::Greedy), *run, true);
    if (CurrentRun() != run) {
        error = "the run ended before every station was unlocked";
        return false;
    }
    if (!AllStationsUnlocked(*run)) {
        // The 40 here repeats kLongestUnlockSeconds (2400 s) as text; change both together.
        error = "the run still has locked stations after 40 game minutes";
        return false;
    }
    run->SetClientCapacity(kFullLotClients);
    // The stop flag is false because the stations are unlocked by now; with true the loop would
    // end before its first frame.
    PlayUntil(scene, scene.GetTime().unscaledTime + kFillSeconds, frameTime,
              LotPlayer(scene, Policy::Idle), *run, false);
    if (CurrentRun() != run) {
        error = "the run ended while the lot filled";
        return false;
    }
    return true;
}

}  // namespace carlot::game
