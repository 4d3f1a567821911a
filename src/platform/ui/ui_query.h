#pragma once

#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/scene.h"
#include "platform/ui/geometry.h"

namespace carlot::platform::ui {

class UiSystem;

/* What tests, the autoplayer and the browser driver read about one element. */
struct ElementInfo {
    bool found = false;
    std::string path;
    /* On the screen, pixels from the lower-left corner. */
    Rect screenRect;
    /* The element's label text, or its first label's below it (a button's caption). */
    std::string text;
    /* Active, under enabled canvases, not fully faded out. */
    bool visible = false;
    /* Opacity of the groups above and on it times its own colour's. */
    float alpha = 0.0f;
    /* Can be used: its button (if any) and every group above it allow it. */
    bool interactable = false;
};

/* Finds interface elements by their path of object names and reports on them.

   A path starts with a canvas's object name (a screen: "HomeUiController"); each further name
   is looked for below the previous element, among its children first, else at any depth
   (depth first, in child order): "HomeUiController/m_taskButton". */
class UiQuery {
public:
    explicit UiQuery(UiSystem& system) : _system(system) {}

    GameObject* Find(std::string_view path) const;
    ElementInfo Inspect(std::string_view path) const;
    ElementInfo Inspect(GameObject& element) const;
    /* Whether the element at `path` is there and visible: Inspect's `visible` alone, without
       working out its rectangle, text and path (a look at the rectangle lays its canvas out). */
    bool IsVisible(std::string_view path) const;
    /* The path of names from the element's canvas down to it. */
    static std::string PathOf(const GameObject& element);
    /* Taps the middle of the element with a real pointer press and release (injected, so it
       takes the next two frames); false when there is no such element or it is not visible. */
    bool Tap(std::string_view path) const;
    /* Every canvas with its tree: names, paths, rectangles, texts, visibility, opacity,
       interactable state and component kinds. */
    Json DumpTree() const;

private:
    Json Dump(GameObject& element) const;
    UiSystem& _system;
};

}  // namespace carlot::platform::ui
