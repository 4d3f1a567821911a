#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/pointer_input.h"

namespace carlot::platform::ui {

class FontLibrary;
class Graphic;

/* The topmost element under a screen point that catches touches. */
struct RaycastHit {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

/* The interface of one scene: the screen it is laid out on, its canvases, the fonts, the
   primary pointer and the pointer events it sends to elements, the ray cast from a screen point,
   and the draw list. A scene component that registers itself as the scene's `UiSystem`
   service. Input is applied once per frame: in its Update, or earlier in the frame when
   something reads the pointer first. */
class UiSystem : public Component {
public:
    /* The render target's size (the front-end sets it; headless: 1080 x 1920). */
    ScreenSize Screen() const { return _screen; }
    void SetScreen(ScreenSize screen);

    /* The fonts, icons and glyph atlas labels and sprites are drawn with. */
    const FontLibrary* Fonts() const { return _fonts.get(); }
    void SetFonts(std::shared_ptr<const FontLibrary> fonts);

    /* Every canvas of the scene, in registration order. */
    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    /* The canvases that draw (enabled, active, not inside another canvas), bottom first. */
    const std::vector<Canvas*>& DrawOrder();

    /* Lays out every shown canvas that changed. */
    void Refresh();
    /* The quads of this frame (rebuilt only when something changed). */
    const DrawList& BuildDrawList();

    /* The topmost shown, ray-catching element under the point (screen pixels), on the canvas
       with the highest sort order first, inside a canvas the last drawn first. Elements below a
       group that does not block rays, outside their mask, or without a ray-target graphic are
       passed through. */
    RaycastHit Raycast(glm::vec2 screen);
    /* Every hit under the point, topmost first. */
    std::vector<RaycastHit> RaycastAll(glm::vec2 screen);

    /* Where front-ends, the browser driver, the autoplayer and tests inject pointer events. */
    PointerInput& Input() { return _input; }
    /* The primary pointer as of this frame (applies the frame's input first). */
    const PointerInput& Pointer();
    /* True when an element that catches touches is under the pointer. */
    bool IsPointerOverUIObject();
    /* Applies this frame's injected events and sends down, up, click, drag, enter and exit to
       the elements (once per frame; later calls in the same frame do nothing). */
    void ProcessInput();
    /* A whole press and release at a screen point, at once and apart from the pointer (passing
       a tap through an overlay). Returns the object that took the press, if any. */
    GameObject* SimulateClick(glm::vec2 screen);
    /* Screen pixels the pointer must move from the press before a drag begins. */
    float dragThreshold = 10.0f;
    /* Interface input on or off: off, the pointer is still read but elements get no events
       (a press under way is let go first). */
    bool InputEnabled() const { return _inputEnabled; }
    void SetInputEnabled(bool enabled);

    // Canvases register themselves.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void CanvasChanged() { _orderDirty = true; }

protected:
    void Awake() override;
    void Update() override { ProcessInput(); }
    void OnDestroy() override;

private:
    /* One pointer's press as the event system follows it. */
    struct Press {
        PointerEventData data;
        Handle<GameObject> enter;
        Handle<GameObject> press;
        Handle<GameObject> drag;
        Handle<GameObject> pressedOn;  // the element hit by the press
    };
    void PressAt(Press& p, glm::vec2 screen);
    void MoveTo(Press& p, glm::vec2 screen);
    void ReleaseAt(Press& p, glm::vec2 screen);
    void Hover(Press& p, GameObject* current);
    PointerEventData& Data(Press& p);

    template <class Visit>
    void ForEachHit(glm::vec2 screen, const Visit& visit);

    PointerInput _input;
    Press _pointer;
    int64_t _processedFrame = -1;
    bool _inputEnabled = true;
    ScreenSize _screen;
    std::shared_ptr<const FontLibrary> _fonts;
    std::vector<Canvas*> _canvases;
    std::vector<Canvas*> _drawOrder;
    bool _orderDirty = true;
    uint64_t _nextSerial = 1;
    DrawList _drawList;
    std::vector<uint64_t> _builtVersions;  // layout version of each drawn canvas
    std::vector<const Canvas*> _builtCanvases;
    uint64_t _fontsVersion = 0;  // grows with every new font library (its atlas)
};

}  // namespace carlot::platform::ui
