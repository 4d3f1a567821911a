#pragma once

#include <string>

namespace carlot::platform {
class Scene;
}

namespace carlot::game {

/* Brings a started game to a full lot, the busiest frame a player sees: the greedy autoplayer
   unlocks every station of the current run (at most 40 game minutes), the run then takes 30
   clients, and a minute of idle play fills the lot. A game with its screens is played through
   them (ScreenAutoplayer), so a fresh install passes its tutorial as a player does; one without
   through its operations (Autoplayer). Frames of `frameTime`. False with `error` when there is
   no run, the stations stay locked, or the run ends on the way. */
bool FillLot(platform::Scene& scene, float frameTime, std::string& error);

}  // namespace carlot::game
