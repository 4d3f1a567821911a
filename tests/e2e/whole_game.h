#pragma once

#include <functional>

#include "game/autoplayer.h"
#include "game/game_invariants.h"
#include "game/game_scene.h"
#include "platform/headless_driver.h"

namespace carlot::test {

/* The whole game, headless, as the simulator plays it: the shipped data, the game scene, an
   autoplayer acting once per simulated second and the invariants checked each second. */
class WholeGame {
public:
    /* `prepare`, when given, sees the installed services before the game scene is built (to
       replace a data file, say). */
    explicit WholeGame(uint64_t seed, platform::IPreferenceStore* store = nullptr,
                       game::Policy policy = game::Policy::Greedy,
                       const std::function<void(game::HeadlessServices&)>& prepare = {});
    ~WholeGame();
    WholeGame(const WholeGame&) = delete;
    WholeGame& operator=(const WholeGame&) = delete;

    /* Plays until `done` holds (checked each simulated second) or `maxSeconds` have passed;
       true when `done` held. */
    bool PlayUntil(double maxSeconds, const std::function<bool()>& done = {});
    /* Plays one simulated second: its frames, then the autoplayer's move and the invariants. */
    void PlaySecond();
    /* Runs frames until no run switch is under way. */
    void FinishSwitch();

    platform::Scene& Scene() { return driver.GetScene(); }
    double Seconds() { return Scene().GetTime().unscaledTime; }

    platform::HeadlessDriver driver;
    game::HeadlessServices headless;
    game::Autoplayer player;
    game::GameInvariants invariants;
};

}  // namespace carlot::test
