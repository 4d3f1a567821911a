/*
 * Drives a fill image with a linear tween and shows the bar object while it runs. Starting again
 * replaces a tween still in progress, and disabling the component stops it; in both cases the
 * earlier onLoad is not called.
 */
#include "parking/loading_ui.h"

namespace carlot::parking {

void LoadingUI::Awake() {
    if (platform::GameObject* bar = parent.Get()) {
        bar->SetActive(false);
    }
}

void LoadingUI::ActivateLoading(float duration, std::function<void()> onLoad,
                                std::function<void()> frameAction) {
    if (platform::GameObject* bar = parent.Get()) {
        bar->SetActive(true);
    }
    if (FillImage* image = m_image.Get()) {
        image->fillAmount = 0.0f;
    }
    // The old tween has to go before the new one starts, or both would write fillAmount and the
    // old one would still report.
    _loadingTween.Kill(false);
    // The setter holds its own copy of the handle instead of this, and skips an image that is
    // gone.
    platform::Handle<FillImage> image = m_image;
    _loadingTween = GetScene()
                        .Tweens()
                        .To(
                            [image](float v) {
                                if (image) {
                                    image->fillAmount = v;
                                }
                            },
                            0.0f, 1.0f, duration)
                        .SetEase(platform::Ease::Linear)
                        .SetLink(Life())
                        .OnUpdate([frame = std::move(frameAction)]() {
                            if (frame) {
                                frame();
                            }
                        })
                        .OnComplete([life = Life(), this, onLoad = std::move(onLoad)]() {
                            // onLoad runs first and may destroy this bar, so the life token is
                            // tested after it and before parent is read.
                            if (onLoad) {
                                onLoad();
                            }
                            if (!life.expired()) {
                                if (platform::GameObject* bar = parent.Get()) {
                                    bar->SetActive(false);
                                }
                            }
                        });
}

void LoadingUI::DeInit() {
    GetScene().Destroy(&GetGameObject());
}

void LoadingUI::OnDisable() {
    _loadingTween.Kill(false);
}

}  // namespace carlot::parking
