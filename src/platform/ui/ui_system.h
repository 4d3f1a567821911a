#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"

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

/* The interface of one scene: the screen it is laid out on, its canvases, the fonts, the ray
   cast from a screen point, and the draw list. A scene component that registers itself as the
   scene's `UiSystem` service; put it on the first object of the scene. */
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

    // Canvases register themselves.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void CanvasChanged() { _orderDirty = true; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <class Visit>
    void ForEachHit(glm::vec2 screen, const Visit& visit);

    ScreenSize _screen;
    std::shared_ptr<const FontLibrary> _fonts;
    std::vector<Canvas*> _canvases;
    std::vector<Canvas*> _drawOrder;
    bool _orderDirty = true;
    uint64_t _nextSerial = 1;
    DrawList _drawList;
    std::vector<uint64_t> _builtVersions;  // layout version of each drawn canvas
    std::vector<const Canvas*> _builtCanvases;
    uint64_t _builtAtlasVersion = 0;
};

}  // namespace carlot::platform::ui
