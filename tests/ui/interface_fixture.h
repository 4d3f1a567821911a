#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui_system.h"
#include "platform_ui/font_fixture.h"
#include "services/sound_manager.h"
#include "ui/interface_components.h"

namespace carlot::ui::testing {

/* A scene with the interface system, the game's fonts, the game's layout components and a
   sound service that remembers what it was asked to play. */
class InterfaceScene {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    InterfaceScene() {
        system = scene.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
        system->SetFonts(platform::ui::testing::GameFonts());
        scene.Services().Set<platform::IAudioService>(&sound);
        RegisterInterfaceComponents(components);
    }

    /* Builds a layout of the shipped data; fails the test when it is refused. */
    platform::GameObject* Load(const std::string& name, platform::GameObject* parent = nullptr) {
        std::string error;
        platform::GameObject* root =
            platform::ui::LayoutLoader(resources, components).Load(scene, name, parent, &error);
        EXPECT_NE(root, nullptr) << error;
        return root;
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene.RunFrame(kFrame);
        }
    }

    platform::Scene scene;
    platform::ui::UiSystem* system = nullptr;
    platform::HeadlessAudioService sound;
    platform::Resources resources;
    platform::ui::LayoutComponents components;
};

}  // namespace carlot::ui::testing
