#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include "economy/economy_ui.h"

#include "platform/easing.h"
#include "platform/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/object_pool.h"
#include "ui/canvas_controller.h"

namespace carlot::ui {

/* One bouncing arrow: pops in with a bounce, shrinks away, and points down at its target's
   screen point (up when the target lies above the top of the view). */
class ArrowController : public platform::Component {
public:
    /* Seconds of the pop in or out. */
    float m_duration = 0.3f;
    platform::Handle<platform::ui::Image> m_image;
    /* The bounce: distance (reference units), seconds each way, ease. */
    float m_moveAmount = 30.0f;
    float m_moveDuration = 0.45f;
    platform::Ease m_moveEase = platform::Ease::InOutSine;

    void Show();
    void Hide();
    /* Placed at the target's screen point held inside `view` (screen pixels). */
    void UpdatePosition(const platform::GameObject& target, const platform::ui::Rect& view);

protected:
    void Awake() override;

private:
    platform::TweenHandle _activeTween;
    platform::TweenHandle _bounce;
};

/* The arrow overlay: a bouncing arrow over every registered world target, held inside the
   screen less its paddings so that a target off screen is pointed at from the edge (the same
   paddings as the camera's view rectangle by default). An arrow is placed when its target is
   added and again whenever the camera moves (`ICameraMoves`), not when the target moves by
   itself. The investor registers its target while it is in the lot. The scene's
   `economy::IArrowOverlay`; one arrow is the layout "ui/arrow.json". */
class ArrowCanvasController : public CanvasController, public economy::IArrowOverlay {
public:
    static constexpr const char* kArrowLayout = "ui/arrow.json";

    /* Left and right, top and bottom paddings of the view the arrows stay in, screen pixels. */
    glm::vec2 m_horizontalPadding{60.0f, 60.0f};
    glm::vec2 m_verticalPadding{220.0f, 260.0f};

    void AddArrow(const platform::GameObject& target) override;
    void RemoveArrow(const platform::GameObject& target) override;

    size_t ArrowCount() const { return _activeArrowPairs.size(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    /* Listens to the camera's moves (once), when the scene has a camera. */
    void FollowCamera();
    void UpdateArrows();
    /* The screen less the paddings (screen pixels, origin bottom left). */
    platform::ui::Rect ViewRect() const;

    struct ArrowPair {
        platform::Handle<platform::GameObject> ArrowTarget;
        platform::Handle<ArrowController> Arrow;
    };
    ArrowController* CreateArrow();

    std::vector<ArrowPair> _activeArrowPairs;
    std::unique_ptr<platform::ui::ObjectPool<ArrowController>> _arrowPool;
};

}  // namespace carlot::ui
