#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace carlot::platform::ui::testing {

/* Where an element sits in its parent: anchors, pivot, size and position. */
struct Placement {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 position{0.0f};
};

/* A scene with the interface system on a screen of the given render size. */
class UiScene {
public:
    explicit UiScene(ScreenSize screen = {1080, 1920}) {
        system = scene.CreateObject("UiSystem")->AddComponent<UiSystem>();
        system->SetScreen(screen);
    }

    /* A root canvas with the game's scaler (width matched against 1080 x 1920). */
    Canvas& AddCanvas(const std::string& name, int sortOrder = 0) {
        GameObject* object = scene.CreateObject(name);
        auto* canvas = object->AddComponent<Canvas>();
        object->AddComponent<CanvasScaler>();
        canvas->SetSortOrder(sortOrder);
        return *canvas;
    }

    /* An element under `parent`, placed as told. */
    RectTransform& AddElement(Component& parent, const std::string& name,
                              const Placement& placement = {}) {
        GameObject* object = scene.CreateObject(name, &parent.GetGameObject());
        RectTransform& rect = EnsureRectTransform(*object);
        rect.SetAnchors(placement.anchorMin, placement.anchorMax);
        rect.SetPivot(placement.pivot);
        rect.SetSizeDelta(placement.sizeDelta);
        rect.SetAnchoredPosition(placement.position);
        return rect;
    }

    /* An element with a plain image that catches touches. */
    Image& AddImage(Component& parent, const std::string& name, const Placement& placement = {}) {
        RectTransform& rect = AddElement(parent, name, placement);
        return *rect.GetGameObject().AddComponent<Image>();
    }

    Scene scene;
    UiSystem* system = nullptr;
};

}  // namespace carlot::platform::ui::testing
