/*
 * Drives each coin through a chain of steps: Play starts a routine, which spawns the coins one by
 * one, and from then on tweens carry each coin through the spread, the flight and its removal. The
 * routine is needed for spawning only, so stopping it leaves coins already in the air to finish.
 * Movement is split into one tween per axis; both have the same duration, and the y tween carries
 * the completion for the pair.
 */
#include "ui/resource_animation_controller.h"

#include <algorithm>

#include "platform/random.h"
#include "platform/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui/scale_tween.h"

namespace carlot::ui {

namespace {

/* The coin's rectangle, or nullptr once the coin is on its way out. */
platform::ui::RectTransform* CoinRect(const platform::Handle<platform::GameObject>& coin) {
    platform::GameObject* c = coin.Get();
    return c != nullptr && !c->IsDestroyed() ? c->GetComponent<platform::ui::RectTransform>()
                                             : nullptr;
}

/* A position setter of one axis of an element's screen position. */
platform::TweenSetter<float> AxisSetter(const platform::Handle<platform::GameObject>& coin,
                                        int axis) {
    // Reads the current position and replaces one axis, so the x and y tweens can run on the same
    // coin without undoing each other.
    return [coin, axis](float value) {
        if (platform::ui::RectTransform* rect = CoinRect(coin)) {
            glm::vec2 p = rect->GetPosition();
            p[axis] = value;
            rect->SetPosition(p);
        }
    };
}

// Gives 0 for a coin that is gone; the matching setter then writes nothing, so the value has no
// effect.
float Axis(const platform::Handle<platform::GameObject>& coin, int axis) {
    const platform::ui::RectTransform* rect = CoinRect(coin);
    return rect != nullptr ? rect->GetPosition()[axis] : 0.0f;
}

}  // namespace

void ResourceAnimationController::Play(const platform::GameObject& anchor, int count,
                                       bool spreadingActive) {
    glm::vec3 start = anchor.GetPosition();
    if (const auto* rect = anchor.GetComponent<platform::ui::RectTransform>()) {
        // An anchor in the interface gives its rectangle's position instead, with z set to 0.
        start = glm::vec3(rect->GetPosition(), 0.0f);
    }
    _spawned = 0;
    // Stops a play that is still spawning, so that its remaining coins do not add to the new
    // count.
    StopRoutine(_routine);
    _routine = StartRoutine(PlayRoutine(start, count, spreadingActive));
}

platform::Routine ResourceAnimationController::PlayRoutine(glm::vec3 start, int count,
                                                           bool spreadingActive) {
    // 1. One coin after another, at most Max.
    for (int i = 0; i < std::min(count, Max); ++i) {
        // Waits for each step before the next. A count of 50 gives 30 steps, and zero or less
        // gives none. The start is passed by value because the routine outlives the call to Play.
        co_await SpawnStep(start, spreadingActive);
    }
}

platform::Routine ResourceAnimationController::SpawnStep(glm::vec3 start, bool spreadingActive) {
    // 2. A short pause, then the coin at the anchor.
    co_await platform::WaitForSeconds{0.005f};
    platform::Scene& scene = GetScene();
    // Without the template the step ends with no coin and no count, and the routine moves on to
    // the next.
    if (!scene.Templates().Has(ResourceIcon)) {
        co_return;
    }
    platform::GameObject* coin = scene.Instantiate(ResourceIcon, &GetGameObject());
    if (coin == nullptr) {
        co_return;
    }
    ++_spawned;
    platform::ui::EnsureRectTransform(*coin).SetPosition(glm::vec2(start));
    coin->SetActive(true);
    // 3. The spread.
    platform::Random& random = scene.CosmeticRandom();
    const float dx = random.Range(MinRandomX, MaxRandomX);
    // From y = 500 a coin ends between 300 and 700 with spreading active, and between 500 and 700
    // without.
    const float dy = random.Range(spreadingActive ? MinRandomY : 0.0f, MaxRandomY);
    platform::Handle<platform::GameObject> handle(coin);
    platform::TweenManager& tweens = scene.Tweens();
    tweens
        .To<float>([handle] { return Axis(handle, 0); }, AxisSetter(handle, 0), start.x + dx,
                   RandomMovementDuration)
        .SetEase(platform::Ease::OutCubic)
        .SetLink(coin->Life());
    tweens
        .To<float>([handle] { return Axis(handle, 1); }, AxisSetter(handle, 1), start.y + dy,
                   RandomMovementDuration)
        .SetEase(platform::Ease::OutCubic)
        .SetLink(coin->Life())
        .OnComplete([this, life = Life(), handle] {
            // 4. Then to the target.
            if (!life.expired() && handle) {
                // Reached only while both the controller and the coin still exist.
                FlyToTarget(handle.Get());
            }
        });
}

// Reads the target's position once, at the start of the flight, so a target that moves later is
// not followed. Without a target the coins fly to (0, 0).
void ResourceAnimationController::FlyToTarget(platform::GameObject* coin) {
    glm::vec2 target(0.0f);
    if (platform::GameObject* t = Target.Get()) {
        target = platform::ui::EnsureRectTransform(*t).GetPosition();
    }
    platform::Handle<platform::GameObject> handle(coin);
    platform::TweenManager& tweens = GetScene().Tweens();
    tweens
        .To<float>([handle] { return Axis(handle, 0); }, AxisSetter(handle, 0), target.x,
                   ResourceAnimationDuration)
        .SetEase(platform::Ease::OutCubic)
        .SetLink(coin->Life());
    tweens
        .To<float>([handle] { return Axis(handle, 1); }, AxisSetter(handle, 1), target.y,
                   ResourceAnimationDuration)
        .SetEase(platform::Ease::OutCubic)
        .SetLink(coin->Life())
        .OnComplete([this, life = Life(), handle] {
            if (life.expired()) {
                return;
            }
            // Runs before the coin is looked up, so the bounce does not depend on the coin still
            // being there.
            Bounce();
            if (platform::GameObject* c = handle.Get()) {
                GetScene().Destroy(c);
            }
        });
}

void ResourceAnimationController::Bounce() {
    platform::GameObject* element = BounceElement.Get();
    if (element == nullptr) {
        return;
    }
    const ScaleAccess scale = ObjectScale(*element);
    platform::TweenManager& tweens = GetScene().Tweens();
    platform::Sequence bounce = tweens.CreateSequence();
    // Up to 1.2 and back to 1.0, 0.2 s each, so 0.4 s in all. The end scale is a fixed value, so a
    // bounce that begins at 1.1 still settles at 1.0. Both steps use the same accessors, which are
    // therefore copied and not moved.
    bounce.Append(
        tweens.To<glm::vec3>(scale.get, scale.set, glm::vec3(1.2f), ResourceBounceDuration));
    bounce.Append(
        tweens.To<glm::vec3>(scale.get, scale.set, glm::vec3(1.0f), ResourceBounceDuration));
    bounce.SetLink(element->Life());
}

// Changes opacity alone: the object stays active, and without a CanvasGroup nothing happens.
void ResourceAnimationController::Show() {
    if (auto* group = GetGameObject().GetComponent<platform::ui::CanvasGroup>()) {
        group->SetAlpha(1.0f);
    }
}

// Spawning and flying go on unseen while the layer is hidden.
void ResourceAnimationController::Hide() {
    if (auto* group = GetGameObject().GetComponent<platform::ui::CanvasGroup>()) {
        group->SetAlpha(0.0f);
    }
}

}  // namespace carlot::ui
