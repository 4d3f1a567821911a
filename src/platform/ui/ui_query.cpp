/*
 * Resolves slash-separated object names to live interface elements, then reports their state as a
 * struct or JSON, or taps them. Path calls go through Find first and then work on the object
 * found. The quick visible check and the full report share one visibility rule, so they agree.
 * Nothing is cached here: a result describes the scene at the moment of the call.
 */
#include "platform/ui/ui_query.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"

namespace carlot::platform::ui {

namespace {

// The views point into `path`, so its characters must outlive the result. "a/b/" gives a and b,
// while "a//b" keeps an empty middle name.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Siblings are compared before any is descended into. If A/C/X and B/X both exist, "X" gives
// A/C/X, though it lies deeper: A's whole subtree is searched before B's. A destroyed object hides
// its subtree too.
GameObject* FindBelow(GameObject& parent, std::string_view name) {
    for (GameObject* child : parent.GetChildren()) {
        if (!child->IsDestroyed() && child->GetName() == name) {
            return child;
        }
    }
    for (GameObject* child : parent.GetChildren()) {
        if (!child->IsDestroyed()) {
            if (GameObject* found = FindBelow(*child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// "carlot::platform::ui::Image" -> "Image".
std::string KindOf(const Component& component) {
    int status = 0;
    // __cxa_demangle allocates with malloc, so the result is released with free. If demangling
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : typeid(component).name();
    const size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// The element's own label wins even if the element is inactive; below it, inactive children are
// skipped with their subtrees.
const TextLabel* FirstLabel(const GameObject& element) {
    if (const auto* own = element.GetComponent<TextLabel>()) {
        return own;
    }
    for (const GameObject* child : element.GetChildren()) {
        if (child->IsActiveSelf() && !child->IsDestroyed()) {
            if (const TextLabel* found = FirstLabel(*child)) {
                return found;
            }
        }
    }
    return nullptr;
}

/* The opacity of the groups above and on the element times its own colour's, and whether it
   is visible with it: active, under enabled canvases, not fully faded out. */
bool Visibility(const GameObject& element, float& alpha) {
    alpha = 1.0f;
    bool canvasesOn = true;
    bool ignoreAbove = false;
    for (const GameObject* o = &element; o != nullptr; o = o->GetParent()) {
        // A group that ignores its parents still counts itself; groups further up are skipped, but
        // the canvas check goes on to the top. Groups of 0.5 on the element, 0.8 (ignoring) on its
        // parent and 0.2 above give 0.4; a colour alpha of 0.5 then makes it 0.2.
        if (!ignoreAbove) {
            for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
                if (group->IsEnabled()) {
                    alpha *= group->Alpha();
                    ignoreAbove = ignoreAbove || group->IgnoreParentGroups();
                }
            }
        }
        if (const auto* canvas = o->GetComponent<Canvas>();
            canvas != nullptr && !canvas->IsEnabled()) {
            canvasesOn = false;
        }
    }
    if (const auto* graphic = element.GetComponent<Graphic>()) {
        alpha *= graphic->GetColor().w;
    }
    return element.IsActiveInHierarchy() && canvasesOn && alpha > 0.0f;
}

}  // namespace

GameObject* UiQuery::Find(std::string_view path) const {
    const std::vector<std::string_view> parts = Split(path);
    if (parts.empty()) {
        return nullptr;
    }
    // When the rest of the path fails under one canvas, the next canvas of the same name is tried.
    // Within a canvas each name settles on its first match, with no going back to a later one.
    for (Canvas* canvas : _system.Canvases()) {
        GameObject* element = &canvas->GetGameObject();
        if (element->IsDestroyed() || element->GetName() != parts[0]) {
            continue;
        }
        for (size_t i = 1; i < parts.size() && element != nullptr; ++i) {
            element = FindBelow(*element, parts[i]);
        }
        if (element != nullptr) {
            return element;
        }
    }
    return nullptr;
}

std::string UiQuery::PathOf(const GameObject& element) {
    std::vector<const GameObject*> chain;
    // Climbs to the root canvas, or to the topmost object if there is none. The chain runs from
    // the element upwards, so it is written out backwards.
    for (const GameObject* o = &element; o != nullptr; o = o->GetParent()) {
        chain.push_back(o);
        if (const auto* canvas = o->GetComponent<Canvas>();
            canvas != nullptr && canvas->IsRootCanvas()) {
            break;
        }
    }
    std::string path;
    for (size_t i = chain.size(); i-- > 0;) {
        path += chain[i]->GetName();
        if (i > 0) {
            path += '/';
        }
    }
    return path;
}

ElementInfo UiQuery::Inspect(std::string_view path) const {
    if (GameObject* element = Find(path)) {
        return Inspect(*element);
    }
    ElementInfo info;
    // A miss still echoes the requested path, with `found` false.
    info.path = std::string(path);
    return info;
}

ElementInfo UiQuery::Inspect(GameObject& element) const {
    ElementInfo info;
    info.found = true;
    info.path = PathOf(element);
    if (auto* rect = element.GetComponent<RectTransform>()) {
        info.screenRect = rect->GetScreenRect();
    }
    if (const TextLabel* label = FirstLabel(element)) {
        info.text = label->Text();
    }
    // Fills info.alpha even when it returns false, so an inactive element still reports its
    // opacity.
    info.visible = Visibility(element, info.alpha);
    if (const auto* button = element.GetComponent<Button>()) {
        info.interactable = element.IsActiveInHierarchy() && button->IsInteractable();
    } else {
        info.interactable = element.IsActiveInHierarchy() && GroupsAllowInteraction(element);
    }
    return info;
}

bool UiQuery::IsVisible(std::string_view path) const {
    float alpha = 0.0f;
    const GameObject* element = Find(path);
    return element != nullptr && Visibility(*element, alpha);
}

bool UiQuery::Tap(std::string_view path) const {
    const ElementInfo info = Inspect(path);
    if (!info.found || !info.visible) {
        return false;
    }
    // The tap goes to a screen position, not to the element: whatever lies on top there receives
    // it. True means the tap was queued, not that a click was handled.
    _system.Input().InjectTap(info.screenRect.Center());
    return true;
}

Json UiQuery::Dump(GameObject& element) const {
    const ElementInfo info = Inspect(element);
    Json node = Json::object();
    node["name"] = element.GetName();
    node["path"] = info.path;
    node["active"] = element.IsActiveSelf();
    node["visible"] = info.visible;
    node["rect"] = {info.screenRect.x, info.screenRect.y, info.screenRect.width,
                    info.screenRect.height};
    node["alpha"] = info.alpha;
    node["interactable"] = info.interactable;
    // Takes the element's own label, unlike info.text, so a caption is not repeated on its
    // parents.
    if (const auto* label = element.GetComponent<TextLabel>()) {
        node["text"] = label->Text();
    }
    Json kinds = Json::array();
    for (const auto& component : element.Components()) {
        if (!component->IsDestroyed()) {
            kinds.push_back(KindOf(*component));
        }
    }
    node["components"] = std::move(kinds);
    Json children = Json::array();
    for (GameObject* child : element.GetChildren()) {
        // A child without a RectTransform is left out together with its subtree.
        if (!child->IsDestroyed() && child->GetComponent<RectTransform>() != nullptr) {
            children.push_back(Dump(*child));
        }
    }
    node["children"] = std::move(children);
    return node;
}

Json UiQuery::DumpTree() const {
    Json canvases = Json::array();
    for (Canvas* canvas : _system.Canvases()) {
        // Nested canvases are not listed here; they appear among the children of their root.
        if (canvas->IsRootCanvas() && !canvas->IsDestroyed()) {
            Json node = Dump(canvas->GetGameObject());
            node["sortOrder"] = canvas->SortOrder();
            node["enabled"] = canvas->IsEnabled();
            canvases.push_back(std::move(node));
        }
    }
    Json tree = Json::object();
    tree["screen"] = {_system.Screen().width, _system.Screen().height};
    tree["canvases"] = std::move(canvases);
    return tree;
}

}  // namespace carlot::platform::ui
