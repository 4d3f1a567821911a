/*
 * Sets up one headless game and advances it in frames of 1/30 second. After construction has
 * loaded the scene and run a first frame, both play methods follow the same cycle: frames up to a
 * second's mark, the autoplayer's move, then the invariants. Time is read from the scene's
 * unscaled clock.
 */
#include "e2e/whole_game.h"

#include "gameplay/gameplay_manager.h"

namespace carlot::test {

WholeGame::WholeGame(uint64_t seed, platform::IPreferenceStore* store, game::Policy policy,
                     const std::function<void(game::HeadlessServices&)>& prepare)
    : driver({seed, 1.0f / 30.0f}), player(policy) {
    game::HeadlessServiceSettings settings;
    settings.store = store;
    headless = game::InstallHeadlessServices(driver.GetScene(), settings);
    if (prepare) {
        prepare(headless);
    }
    driver.Load(game::BuildGameScene);
    driver.RunFrames(1);
}

WholeGame::~WholeGame() = default;

bool WholeGame::PlayUntil(double maxSeconds, const std::function<bool()>& done) {
    // Entered, so that with several games alive the player and the checks reach this one.
    platform::Scene::Playing playing(Scene());
    // Limits count from the current time, so calls can follow one another; with `maxSeconds` at 0
    // no frame runs and the result is false.
    const double end = Seconds() + maxSeconds;
    double nextSecond = Seconds() + 1.0;
    while (Seconds() < end) {
        driver.RunFrames(1);
        if (Seconds() >= nextSecond) {
            // Stepping from the previous mark keeps a frame's overshoot from adding up.
            nextSecond += 1.0;
            player.Act(Scene());
            invariants.Check(Scene());
            if (done && done()) {
                return true;
            }
        }
    }
    return false;
}

void WholeGame::PlaySecond() {
    platform::Scene::Playing playing(Scene());
    const double next = Seconds() + 1.0;
    while (Seconds() < next) {
        driver.RunFrames(1);
    }
    player.Act(Scene());
    invariants.Check(Scene());
}

void WholeGame::FinishSwitch() {
    // Waits ten frames at most; a missing manager counts as still switching.
    for (int i = 0; i < 10; ++i) {
        auto* gameplay = gameplay::GameplayManager::TryInstance(Scene());
        if (gameplay != nullptr && !gameplay->IsSwitching()) {
            return;
        }
        driver.RunFrames(1);
    }
}

}  // namespace carlot::test
