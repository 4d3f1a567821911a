#pragma once

#include <string>
#include <string_view>

#include "platform/scene.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphic.h"

namespace carlot::ui {

/* The first object named `name` below `root` (depth first, in child order; `root` itself
   excluded), or nullptr. Screens bind their fields (`m_cashText`, ...) to the elements of their
   layout by these names. */
platform::GameObject* FindElement(const platform::GameObject& root, std::string_view name);

/* The component T of the element named `name` below `root`, or nullptr. */
template <class T>
T* FindElementComponent(const platform::GameObject& root, std::string_view name) {
    platform::GameObject* element = FindElement(root, name);
    return element != nullptr ? element->GetComponent<T>() : nullptr;
}

/* Binds a screen field to its layout element's component unless it was set before. */
template <class T>
void BindElement(platform::Handle<T>& field, const platform::GameObject& root,
                 std::string_view name) {
    if (!field) {
        field = FindElementComponent<T>(root, name);
    }
}

/* The same for a field that holds the element itself. */
void BindElement(platform::Handle<platform::GameObject>& field, const platform::GameObject& root,
                 std::string_view name);

/* Writes a label's text when the label exists. */
template <class Label>
void SetLabel(const platform::Handle<Label>& label, std::string text) {
    if (Label* l = label.Get()) {
        l->SetText(std::move(text));
    }
}

/* Tints an image when it exists. */
inline void Tint(platform::ui::Image* image, const platform::ui::Color& color) {
    if (image != nullptr) {
        image->SetColor(color);
    }
}

/* Shows or hides an object when it exists. */
inline void SetShown(const platform::Handle<platform::GameObject>& object, bool shown) {
    if (platform::GameObject* o = object.Get()) {
        o->SetActive(shown);
    }
}

/* The inline coin icon that money texts put before an amount. */
inline constexpr const char* kCoinSpriteTag = "<sprite=\"ic_coin\" index=0>";

}  // namespace carlot::ui
