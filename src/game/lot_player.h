#pragma once

#include "game/autoplayer.h"
#include "game/screen_autoplayer.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::game {

/* A player of one policy for a started game. A game with its screens is played through them,
   as a player taps (ScreenAutoplayer): a fresh install waits on the level-start screen, and its
   tutorial darkens the home screen until a task is collected from the list, which only taps get
   past. A game without screens is played through its operations (Autoplayer), once a game
   second. */
class LotPlayer {
public:
    LotPlayer(platform::Scene& scene, Policy policy);

    /* After every frame of the scene. */
    void Frame();

private:
    platform::Scene& _scene;
    bool _throughScreens;
    Autoplayer _direct;
    ScreenAutoplayer _taps;
    double _nextAct;
};

}  // namespace carlot::game
