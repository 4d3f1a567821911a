#pragma once

namespace carlot::platform {
class Scene;
}

namespace carlot::ui {

/* The current run is complete (every station at its last level) and the cash balance covers
   the run's completion cost: the letter screen may offer the journey to the next lot. In the
   running scene's game, or in `scene`'s. */
bool CanTravelToNextRun();
bool CanTravelToNextRun(platform::Scene& scene);

/* Hands a completed run over to the next one, in the order the charging screen does it:
   report the completed level to analytics, complete the level on the game manager (which
   posts `LevelCompleted`), switch the run, then advance the level index. False, with nothing
   done, when the run cannot be left yet or a switch is already under way. */
bool HandOverCompletedRun(platform::Scene& scene);

}  // namespace carlot::ui
