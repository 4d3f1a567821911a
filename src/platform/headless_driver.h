#pragma once

#include <functional>

#include "platform/scene.h"

namespace carlot::platform {

/* Runs a scene without a screen: fixed frame times, seeded random numbers, as fast as the CPU
   allows. The same seed and inputs give the same run. */
class HeadlessDriver {
public:
    struct Settings {
        uint64_t seed = 1;
        float frameTime = 1.0f / 60.0f;
    };

    explicit HeadlessDriver(Settings settings);
    HeadlessDriver() : HeadlessDriver(Settings{}) {}
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    Scene& GetScene() { return _scene; }
    /* Builds the scene through `entry` (also used again by "reload the first scene"). */
    void Load(std::function<void(Scene&)> entry);
    void RunFrames(int64_t frames);
    /* Runs whole frames until at least `seconds` of unscaled time have passed. */
    void RunSeconds(double seconds);
    /* Called after every frame (invariant checks, autoplayers), inside the scene. */
    void SetAfterFrame(std::function<void(Scene&)> hook) { _afterFrame = std::move(hook); }
    float FrameTime() const { return _settings.frameTime; }

private:
    Settings _settings;
    Scene _scene;
    // The code its owner runs between frames reaches this game (see `Scene::Playing`).
    Scene::Playing _playing{_scene};
    std::function<void(Scene&)> _afterFrame;
};

}  // namespace carlot::platform
