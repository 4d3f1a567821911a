/*
 * Steps a scene by a constant frame time, so simulated time depends on the number of frames run
 * and not on a wall clock.
 */
#include "platform/headless_driver.h"

namespace carlot::platform {

HeadlessDriver::HeadlessDriver(Settings settings)
    : _settings(settings), _scene(Scene::Settings{settings.seed}) {}

HeadlessDriver::~HeadlessDriver() = default;

void HeadlessDriver::Load(std::function<void(Scene&)> entry) {
    _scene.SetEntryPoint(std::move(entry));
    _scene.Load();
}

void HeadlessDriver::RunFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        _scene.RunFrame(_settings.frameTime);
        if (_afterFrame) {
            Scene::Playing playing(_scene);
            _afterFrame(_scene);
        }
    }
}

void HeadlessDriver::RunSeconds(double seconds) {
    // The slack keeps a rounded sum just short of the target from costing an extra frame.
    const double end = _scene.GetTime().unscaledTime + seconds - 1e-9;
    while (_scene.GetTime().unscaledTime < end) {
        RunFrames(1);
    }
}

}  // namespace carlot::platform
