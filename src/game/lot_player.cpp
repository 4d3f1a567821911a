/*
 * Picks tapping or direct play once, at construction, by whether the scene has a UiSystem.
 */
#include "game/lot_player.h"

#include "platform/scene.h"
#include "platform/ui/ui_system.h"

namespace carlot::game {

LotPlayer::LotPlayer(platform::Scene& scene, Policy policy)
    : _scene(scene),
      _throughScreens(scene.GetService<platform::ui::UiSystem>() != nullptr),
      _direct(policy),
      _taps(policy),
      _nextAct(scene.GetTime().unscaledTime + 1.0) {}

void LotPlayer::Frame() {
    if (_throughScreens) {
        _taps.Frame(_scene);
    } else if (_scene.GetTime().unscaledTime >= _nextAct) {
        // Stepped from the schedule, not from now, so late frames do not slow the pace.
        _nextAct += 1.0;
        _direct.Act(_scene);
    }
}

}  // namespace carlot::game
