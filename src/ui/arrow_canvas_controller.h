#pragma once

#include <memory>
#include <vector>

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
    /* Placed at the target's screen point held inside the padded view. */
    void UpdatePosition(const platform::GameObject& target);

protected:
    void Awake() override;

private:
    platform::TweenHandle _activeTween;
    platform::TweenHandle _bounce;
};

/* The arrow overlay: a bouncing arrow over every registered world target, held inside the
   padded view so that a target off screen is pointed at from the edge. The investor registers
   its target while it is in the lot. The scene's `economy::IArrowOverlay`; one arrow is the
   layout "ui/arrow.json". */
class ArrowCanvasController : public CanvasController, public economy::IArrowOverlay {
public:
    static constexpr const char* kArrowLayout = "ui/arrow.json";

    void AddArrow(const platform::GameObject& target) override;
    void RemoveArrow(const platform::GameObject& target) override;

    size_t ArrowCount() const { return _activeArrowPairs.size(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    /* Follows the camera (and the targets) every frame. */
    void LateUpdate() override;

private:
    struct ArrowPair {
        platform::Handle<platform::GameObject> ArrowTarget;
        platform::Handle<ArrowController> Arrow;
    };
    ArrowController* CreateArrow();

    std::vector<ArrowPair> _activeArrowPairs;
    std::unique_ptr<platform::ui::ObjectPool<ArrowController>> _arrowPool;
};

}  // namespace carlot::ui
