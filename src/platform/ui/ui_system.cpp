/*
 * Keeps the set of canvases, turns them into one draw list and routes pointer input to the
 * elements under the pointer. Drawing and hit testing share DrawOrder: quads are appended from
 * back to front, and hits are looked for from front to back. Both refresh a canvas before reading
 * its nodes. Pointer events run through a Press, which remembers the hovered, pressed and dragged
 * objects from press to release. Input is processed on demand, at most once per frame.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace carlot::platform::ui {

void UiSystem::Awake() {
    GetScene().Services().Set<UiSystem>(this);
    // Canvases made before the system joins now, in their creation order.
    for (Canvas* canvas : GetScene().FindObjectsOfType<Canvas>(true)) {
        AddCanvas(canvas);
    }
}

void UiSystem::OnDestroy() {
    // Clears the service entry only while it still names this system, so a replacement registered
    // in the meantime stays.
    if (GetScene().GetService<UiSystem>() == this) {
        GetScene().Services().Set<UiSystem>(nullptr);
    }
}

void UiSystem::SetScreen(ScreenSize screen) {
    if (screen == _screen) {
        return;
    }
    _screen = screen;
    for (Canvas* canvas : _canvases) {
        canvas->MarkDirty();
    }
}

void UiSystem::SetFonts(std::shared_ptr<const FontLibrary> fonts) {
    _fonts = std::move(fonts);
    ++_fontsVersion;
    for (Canvas* canvas : _canvases) {
        canvas->MarkDirty();
    }
}

void UiSystem::AddCanvas(Canvas* canvas) {
    // Adding a canvas twice is harmless: it keeps its first serial, which decides its place among
    // canvases of equal sort order.
    if (std::find(_canvases.begin(), _canvases.end(), canvas) != _canvases.end()) {
        return;
    }
    canvas->_serial = _nextSerial++;
    _canvases.push_back(canvas);
    _orderDirty = true;
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase(_canvases, canvas);
    // The cached order must drop the pointer too, as it would otherwise be left there until the
    // next DrawOrder.
    std::erase(_drawOrder, canvas);
    _orderDirty = true;
}

const std::vector<Canvas*>& UiSystem::DrawOrder() {
    // Activity and nesting can change behind the system's back: the order is checked each
    // time (a handful of canvases).
    std::vector<Canvas*> order;
    order.reserve(_canvases.size());
    for (Canvas* canvas : _canvases) {
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) {
            order.push_back(canvas);
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        // With equal sort orders the older canvas comes first, so it is drawn below. Sort orders
        // 0, 0, 1 with serials 5, 3, 1 are drawn as serials 3, 5, 1.
        return a->SortOrder() != b->SortOrder() ? a->SortOrder() < b->SortOrder()
                                                : a->Serial() < b->Serial();
    });
    if (order != _drawOrder) {
        _drawOrder = std::move(order);
        _orderDirty = true;
    }
    return _drawOrder;
}

void UiSystem::Refresh() {
    for (Canvas* canvas : DrawOrder()) {
        canvas->Refresh();
    }
}

const DrawList& UiSystem::BuildDrawList() {
    const std::vector<Canvas*>& order = DrawOrder();
    // Read after DrawOrder, which may itself set _orderDirty. A size mismatch counts as a change
    // at once, which also keeps the _builtCanvases index below in range.
    bool changed = _orderDirty || order.size() != _builtCanvases.size();
    for (size_t i = 0; i < order.size(); ++i) {
        Canvas* canvas = order[i];
        // Runs for all canvases even once a change is known: the rebuild reads their nodes, and
        // the layout version is compared after the refresh.
        canvas->Refresh();
        if (!changed &&
            (_builtCanvases[i] != canvas || _builtVersions[i] != canvas->LayoutVersion())) {
            changed = true;
        }
    }
    if (!changed && _drawList.screenWidth == _screen.width &&
        _drawList.screenHeight == _screen.height) {
        return _drawList;
    }
    _orderDirty = false;
    _builtCanvases.assign(order.begin(), order.end());
    _builtVersions.clear();
    _drawList.quads.clear();
    _drawList.canvases.clear();
    _drawList.screenWidth = _screen.width;
    _drawList.screenHeight = _screen.height;
    _drawList.atlasVersion = _fontsVersion;
    ++_drawList.version;
    for (Canvas* canvas : order) {
        _builtVersions.push_back(canvas->LayoutVersion());
        CanvasRange range;
        range.sortOrder = canvas->SortOrder();
        range.first = static_cast<uint32_t>(_drawList.quads.size());
        for (const CanvasNode& node : canvas->Nodes()) {
            if (!node.shown || node.graphic == nullptr || !node.graphic->IsEnabled() ||
                node.alpha <= 0.0f) {
                continue;
            }
            // The square root of the transform's area factor: scales of 2 and 2 give 2, scales of
            // 4 and 1 also give 2. abs keeps it valid for mirrored elements.
            const float pixelScale =
                std::sqrt(std::abs(node.world.a * node.world.d - node.world.b * node.world.c));
            node.graphic->AppendQuads(QuadContext{node, pixelScale, _fonts.get()}, _drawList.quads);
        }
        range.count = static_cast<uint32_t>(_drawList.quads.size()) - range.first;
        _drawList.canvases.push_back(range);
    }
    return _drawList;
}

// ---- input ----

const PointerInput& UiSystem::Pointer() {
    ProcessInput();
    return _input;
}

bool UiSystem::IsPointerOverUIObject() {
    return static_cast<bool>(Raycast(Pointer().Position()));
}

// Handlers can destroy objects, so the raw pointers are renewed from the handles for each event
// rather than once per press.
PointerEventData& UiSystem::Data(Press& p) {
    // Objects destroyed since the last event read as none.
    p.data.pointerEnter = p.enter.Get();
    p.data.pointerPress = p.press.Get();
    p.data.pointerDrag = p.drag.Get();
    return p.data;
}

void UiSystem::Hover(Press& p, GameObject* current) {
    GameObject* before = p.enter.Get();
    if (before == current) {
        return;
    }
    // Handlers are compared, not the objects hit: moving between two parts of one button that
    // resolve to the same handler sends neither exit nor enter.
    GameObject* leaving = FindEventHandler<IPointerExitHandler>(before);
    GameObject* entering = FindEventHandler<IPointerEnterHandler>(current);
    p.enter = current;
    if (leaving != entering) {
        ExecuteEvent<IPointerExitHandler>(
            leaving, [&](IPointerExitHandler& h) { h.OnPointerExit(Data(p)); });
        ExecuteEvent<IPointerEnterHandler>(
            entering, [&](IPointerEnterHandler& h) { h.OnPointerEnter(Data(p)); });
    }
}

void UiSystem::PressAt(Press& p, glm::vec2 screen) {
    GameObject* current = Raycast(screen).object;
    p.data = PointerEventData{};
    p.data.position = screen;
    p.data.pressPosition = screen;
    p.data.eligibleForClick = true;
    p.press.Reset();
    p.drag.Reset();
    p.pressedOn = current;
    Hover(p, current);
    // The press goes to the nearest element that takes presses, else to the one that takes
    // clicks.
    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(
        current, [&](IPointerDownHandler& h) { h.OnPointerDown(Data(p)); });
    if (press == nullptr) {
        press = FindEventHandler<IPointerClickHandler>(current);
    }
    p.press = press;
    p.drag = FindEventHandler<IDragHandler>(current);
    ExecuteEvent<IInitializePotentialDragHandler>(
        p.drag.Get(),
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(Data(p)); });
}

void UiSystem::MoveTo(Press& p, glm::vec2 screen) {
    p.data.delta = screen - p.data.position;
    p.data.position = screen;
    GameObject* current = Raycast(screen).object;
    Hover(p, current);
    // A press that leaves the element it was made on is no click, even if it comes back.
    if (GameObject* on = p.pressedOn.Get()) {
        bool inside = false;
        for (GameObject* o = current; o != nullptr && !inside; o = o->GetParent()) {
            inside = o == on;
        }
        if (!inside) {
            p.data.eligibleForClick = false;
        }
    }
    GameObject* drag = p.drag.Get();
    // Distance is measured from the press point, so slow movement adds up: four steps of 3 in one
    // direction count as 12.
    if (drag != nullptr && !p.data.dragging &&
        glm::length(screen - p.data.pressPosition) >= dragThreshold) {
        p.data.dragging = true;
        ExecuteEvent<IBeginDragHandler>(drag,
                                        [&](IBeginDragHandler& h) { h.OnBeginDrag(Data(p)); });
    }
    if (p.data.dragging && drag != nullptr) {
        // A drag of another element (the list behind a button) takes the press over.
        if (GameObject* press = p.press.Get(); press != nullptr && press != drag) {
            // The handle is reset after the event, so the handler still sees its pointerPress, and
            // ReleaseAt then finds no press to send a second OnPointerUp to.
            ExecuteEvent<IPointerUpHandler>(press,
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(Data(p)); });
            p.data.eligibleForClick = false;
            p.press.Reset();
        }
        ExecuteEvent<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(Data(p)); });
    }
}

void UiSystem::ReleaseAt(Press& p, glm::vec2 screen) {
    // A release may arrive at a new position without a move before it. MoveTo runs first so that
    // leaving the element or crossing the drag threshold still cancels the click or starts the
    // drag.
    if (screen != p.data.position) {
        MoveTo(p, screen);
    }
    GameObject* current = Raycast(screen).object;
    GameObject* press = p.press.Get();
    ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(Data(p)); });
    // The click handler under the release point must be the very object that took the press.
    if (press != nullptr && p.data.eligibleForClick &&
        FindEventHandler<IPointerClickHandler>(current) == press) {
        ExecuteEvent<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(Data(p)); });
    }
    if (GameObject* drag = p.drag.Get(); drag != nullptr && p.data.dragging) {
        ExecuteEvent<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(Data(p)); });
    }
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.press.Reset();
    p.drag.Reset();
    p.pressedOn.Reset();
    // The finger is lifted: it is over nothing any more.
    Hover(p, nullptr);
}

void UiSystem::SetInputEnabled(bool enabled) {
    // Ends a running press so that its element gets its up and end-drag events. Passing the last
    // known position keeps ReleaseAt from making a move of it.
    if (!enabled && _inputEnabled && _pointer.pressedOn) {
        _pointer.data.eligibleForClick = false;  // let go, not clicked
        ReleaseAt(_pointer, _pointer.data.position);
    }
    _inputEnabled = enabled;
}

void UiSystem::ProcessInput() {
    const int64_t frame = GetScene().GetTime().frameCount;
    if (frame == _processedFrame) {
        return;
    }
    // Marked before any event is sent, so a handler that calls Pointer() does not process the same
    // frame again. BeginFrame runs even with input disabled, which keeps the pointer state
    // current.
    _processedFrame = frame;
    _input.BeginFrame();
    const glm::vec2 position = _input.Position();
    if (!_inputEnabled) {
        return;
    }
    if (_input.PointerDown()) {
        PressAt(_pointer, position);
    } else if (_input.PointerHeld() && _input.Delta() != glm::vec2(0.0f)) {
        MoveTo(_pointer, position);
    } else if (_input.PointerUp()) {
        ReleaseAt(_pointer, position);
    }
}

GameObject* UiSystem::SimulateClick(glm::vec2 screen) {
    // A separate Press leaves the real pointer's state alone, and _inputEnabled is not consulted.
    // The target is read before ReleaseAt, which clears it.
    Press click;
    PressAt(click, screen);
    GameObject* pressed = click.press.Get();
    ReleaseAt(click, screen);
    return pressed;
}

template <class Visit>
void UiSystem::ForEachHit(glm::vec2 screen, const Visit& visit) {
    const std::vector<Canvas*>& order = DrawOrder();
    // Walks from the topmost canvas and last node backwards until `visit` returns false. Alpha is
    // not tested here, so a shown node at alpha 0 can still be hit.
    for (auto canvas = order.rbegin(); canvas != order.rend(); ++canvas) {
        (*canvas)->Refresh();
        const std::vector<CanvasNode>& nodes = (*canvas)->Nodes();
        for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
            Graphic* graphic = node->graphic;
            if (!node->shown || !node->blocksRaycasts || graphic == nullptr ||
                !graphic->IsEnabled() || !graphic->RaycastTarget()) {
                continue;
            }
            // The clip is tested with the screen point itself, the rectangle with the point taken
            // back into local space, so rotated and scaled elements are hit by their true shape.
            if (node->clipped && !node->clip.Contains(screen)) {
                continue;
            }
            if (!node->localRect.Contains(node->world.Inverse().Apply(screen))) {
                continue;
            }
            if (!visit(RaycastHit{&node->rect->GetGameObject(), graphic, *canvas})) {
                return;
            }
        }
    }
}

RaycastHit UiSystem::Raycast(glm::vec2 screen) {
    RaycastHit first;
    ForEachHit(screen, [&first](const RaycastHit& hit) {
        first = hit;
        return false;
    });
    return first;
}

std::vector<RaycastHit> UiSystem::RaycastAll(glm::vec2 screen) {
    std::vector<RaycastHit> hits;
    ForEachHit(screen, [&hits](const RaycastHit& hit) {
        hits.push_back(hit);
        return true;
    });
    return hits;
}

}  // namespace carlot::platform::ui
