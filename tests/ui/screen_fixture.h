#pragma once

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "support/game_scene.h"
#include "ui/canvas_controller.h"
#include "ui/screen_loader.h"
#include "ui/ui_manager.h"

namespace carlot::ui::testing {

/* A game scene with the interface system, the screen registry and frames of 1/60 s. */
class ScreenSceneTest : public test::GameSceneTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    ScreenSceneTest() {
        system = scene.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
        registry = scene.CreateObject("UiManager")->AddComponent<UiManager>();
        registry->m_canvasParent = scene.CreateObject("Canvases");
        registry->Initialize();
    }

    /* A screen of type T on its own canvas below the canvas parent, in the state given. */
    template <class T>
    T* AddScreen(const std::string& name, bool shown = false) {
        platform::GameObject* object = scene.CreateObject(name, registry->m_canvasParent.Get());
        object->AddComponent<platform::ui::Canvas>();
        object->AddComponent<platform::ui::CanvasScaler>();
        object->AddComponent<platform::ui::CanvasGroup>();
        T* screen = object->template AddComponent<T>();
        screen->SetShownAtOnce(shown);
        return screen;
    }

    /* The screen T on the shipped layout `layout`, below the canvas parent, in the state
       given; fails the test when the layout is refused. */
    template <class T>
    T* LoadScreen(const std::string& layout, bool shown = false) {
        T* screen = ui::LoadScreen<T>(scene, layout, registry->m_canvasParent.Get());
        EXPECT_NE(screen, nullptr) << layout;
        if (screen != nullptr) {
            screen->SetShownAtOnce(shown);
        }
        return screen;
    }

    /* Runs frames of 1/60 s for `seconds` (rounded to whole frames). */
    void Seconds(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            scene.RunFrame(kFrame);
        }
    }

    platform::ui::UiSystem* system = nullptr;
    UiManager* registry = nullptr;
};

}  // namespace carlot::ui::testing
