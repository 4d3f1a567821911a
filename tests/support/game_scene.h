#pragma once

#include <gtest/gtest.h>

#include "foundation/event_system_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "platform/analytics.h"
#include "platform/clipboard.h"
#include "platform/memory_preference_store.h"
#include "platform/scene.h"

namespace carlot::test {

/* A scene being played, with the headless services (preference store behind MeroPrefAdapter,
   clipboard, analytics) and the game's statics reset before and after each test. */
class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() {
        ResetStatics();
        foundation::MeroPrefAdapter::SetStore(&store);
        platform::Scene::SetCurrent(&scene);
        scene.Services().Set<platform::IClipboard>(&clipboard);
        scene.Services().Set<platform::IAnalyticsService>(&analytics);
    }
    ~GameSceneTest() override {
        platform::Scene::SetCurrent(nullptr);
        ResetStatics();
    }

    static void ResetStatics() {
        foundation::MeroPrefAdapter::ResetForTests();
        foundation::EventSystemManager::Init();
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
};

}  // namespace carlot::test
