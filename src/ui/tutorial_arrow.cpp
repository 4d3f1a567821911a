/*
 * Bounces a child graphic with an endless tween that moves only its anchored y. Awake records the
 * child and its resting height, which Animate returns to before each new bounce; Stop ends the
 * tween and hides the child, while disabling the component only ends the tween.
 */
#include "ui/tutorial_arrow.h"

#include "platform/ui/rect_transform.h"

namespace carlot::ui {

void TutorialArrow::Awake() {
    const auto& children = GetGameObject().GetChildren();
    if (children.empty()) {
        // With no child _child stays empty, and Animate, Stop and IsShowing all cope with that.
        return;
    }
    _child = children.front()->GetComponent<platform::ui::RectTransform>();
    if (platform::ui::RectTransform* child = _child.Get()) {
        _defaultPos = child->AnchoredPosition().y;
    }
}

void TutorialArrow::KillBounce() {
    if (_punchTween.IsActive()) {
        _punchTween.Kill();
    }
    _punchTween = {};
}

void TutorialArrow::Animate() {
    platform::ui::RectTransform* child = _child.Get();
    if (child == nullptr) {
        return;
    }
    child->GetGameObject().SetActive(true);
    // A bounce cut short leaves the child part way, so it is put back before the new tween starts.
    // From a resting y of 0 it goes to -50 in 0.3 seconds and back in another 0.3.
    child->SetAnchoredPosition({child->AnchoredPosition().x, _defaultPos});
    KillBounce();
    // The tween callbacks hold a handle, not the raw pointer, and check it on each call because
    // the child may be destroyed first.
    platform::Handle<platform::ui::RectTransform> target = child;
    _punchTween = GetScene()
                      .Tweens()
                      .To<float>(
                          [target] {
                              auto* rect = target.Get();
                              return rect != nullptr ? rect->AnchoredPosition().y : 0.0f;
                          },
                          [target](float y) {
                              if (auto* rect = target.Get()) {
                                  rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
                              }
                          },
                          kBounceY, kBounceSeconds)
                      .SetLoops(-1, platform::LoopType::Yoyo)
                      .SetLink(child->Life());
}

void TutorialArrow::Stop() {
    KillBounce();
    if (platform::ui::RectTransform* child = _child.Get()) {
        child->GetGameObject().SetActive(false);
    }
}

bool TutorialArrow::IsShowing() const {
    const platform::ui::RectTransform* child = _child.Get();
    return child != nullptr && child->GetGameObject().IsActiveInHierarchy();
}

void TutorialArrow::OnDisable() {
    KillBounce();
}

}  // namespace carlot::ui
