#pragma once

#include <gtest/gtest.h>

#include "platform/analytics.h"
#include "platform/clipboard.h"
#include "platform/memory_preference_store.h"
#include "platform/scene.h"

namespace carlot::test {

/* A scene being played (entered for the whole test), with the headless services: preference
   store (behind MeroPrefAdapter), clipboard and analytics. Each test starts a fresh game. */
class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() {
        scene.Services().Set<platform::IPreferenceStore>(&store);
        scene.Services().Set<platform::IClipboard>(&clipboard);
        scene.Services().Set<platform::IAnalyticsService>(&analytics);
    }

    /* Runs `count` frames of `dt` seconds. */
    void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(dt);
        }
    }

    // The store outlives the scene: components may still write to it while being destroyed.
    platform::MemoryPreferenceStore store;
    platform::MemoryClipboard clipboard;
    platform::MemoryAnalytics analytics;
    platform::Scene scene;
    // The test's own calls into the game reach this scene's services.
    platform::Scene::Playing playing{scene};
};

}  // namespace carlot::test
