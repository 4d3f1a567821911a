#pragma once

#include <glm/vec2.hpp>

#include "platform/scene.h"

namespace carlot::platform::ui {

/* What an interface element is told about the primary pointer (positions in screen pixels). */
struct PointerEventData {
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};  // movement since the last event
    /* The element under the pointer, the one that took the press and the one being dragged. */
    GameObject* pointerEnter = nullptr;
    GameObject* pointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    bool dragging = false;
    /* Still a click if released now: the press has not left its element nor turned into a
       drag of another element. */
    bool eligibleForClick = false;
};

/* Pointer events an interface component receives by implementing these. The event goes to the
   element under the pointer, or to its nearest ancestor with a component that handles it; every
   live component of that object that handles it gets it. */
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

/* Sent to the element that took the press when the pointer is released (or the press is taken
   over by a drag). */
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

/* A press and release on the same element without leaving it and without a drag of another
   element in between. */
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

/* Drags: told when the press starts (a drag may follow), once the pointer has moved past the
   drag threshold, at every move after that, and at the release. */
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

/* The nearest object from `start` up (itself included) with a live component handling H. */
template <class H>
GameObject* FindEventHandler(GameObject* start) {
    for (GameObject* o = start; o != nullptr; o = o->GetParent()) {
        for (const auto& component : o->Components()) {
            if (dynamic_cast<H*>(component.get()) != nullptr && component->IsActiveAndEnabled()) {
                return o;
            }
        }
    }
    return nullptr;
}

/* Calls `call` on every live component of `object` that handles H; returns whether any did. */
template <class H, class Call>
bool ExecuteEvent(GameObject* object, const Call& call) {
    if (object == nullptr) {
        return false;
    }
    // Collect first: a handler may add or remove components.
    std::vector<Handle<Component>> targets;
    for (const auto& component : object->Components()) {
        if (dynamic_cast<H*>(component.get()) != nullptr && component->IsActiveAndEnabled()) {
            targets.emplace_back(component.get());
        }
    }
    for (const Handle<Component>& target : targets) {
        if (Component* c = target.Get(); c != nullptr && c->IsActiveAndEnabled()) {
            call(*dynamic_cast<H*>(c));
        }
    }
    return !targets.empty();
}

/* ExecuteEvent on the nearest handler from `start` up; returns the object that handled it. */
template <class H, class Call>
GameObject* ExecuteHierarchy(GameObject* start, const Call& call) {
    GameObject* handler = FindEventHandler<H>(start);
    ExecuteEvent<H>(handler, call);
    return handler;
}

}  // namespace carlot::platform::ui
