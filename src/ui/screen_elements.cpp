/*
 * Finds layout elements by name with a recursive walk and fills handles that are still empty.
 */
#include "ui/screen_elements.h"

namespace carlot::ui {

platform::GameObject* FindElement(const platform::GameObject& root, std::string_view name) {
    for (platform::GameObject* child : root.GetChildren()) {
        if (child->GetName() == name) {
            return child;
        }
        // A child's whole subtree is searched before its next sibling, so a deeper match under an
        // earlier child wins.
        if (platform::GameObject* found = FindElement(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

void BindElement(platform::Handle<platform::GameObject>& field, const platform::GameObject& root,
                 std::string_view name) {
    if (!field) {
        field = FindElement(root, name);
    }
}

}  // namespace carlot::ui
