#pragma once

#include <string>

#include "platform/scene.h"

namespace carlot::ui {

/* Builds the screen layout resource `layout` ("ui/top_bar.json") of the scene's data folder
   under `parent`, with the game's interface components; nullptr (and an error line naming the
   file, element and field) when the layout is refused. */
platform::GameObject* LoadLayout(platform::Scene& scene, const std::string& layout,
                                 platform::GameObject* parent);

/* The same, with the screen T added to the layout's root (which binds its fields to the
   layout's elements by name); nullptr when the layout is refused. */
template <class T>
T* LoadScreen(platform::Scene& scene, const std::string& layout, platform::GameObject* parent) {
    platform::GameObject* root = LoadLayout(scene, layout, parent);
    return root != nullptr ? root->AddComponent<T>() : nullptr;
}

}  // namespace carlot::ui
