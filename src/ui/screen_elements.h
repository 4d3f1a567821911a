#pragma once

#include <string_view>

#include "platform/scene.h"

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

}  // namespace carlot::ui
