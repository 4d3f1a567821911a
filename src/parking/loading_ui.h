#pragma once

#include <functional>

#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::parking {

/* An interface image with a fill amount (0..1). */
class FillImage : public platform::Component {
public:
    float fillAmount = 0.0f;
};

/* One progress bar: fills linearly over a duration, then reports and hides. A bar whose object
   is switched off before its end never reports. */
class LoadingUI : public platform::Component {
public:
    platform::Handle<FillImage> m_image;
    /* The bar's visible object. */
    platform::Handle<platform::GameObject> parent;

    /* Shows the bar and fills it from 0 to 1 over `duration` seconds; `frameAction` runs after
       every update, `onLoad` at the end (then the bar hides). */
    void ActivateLoading(float duration, std::function<void()> onLoad,
                         std::function<void()> frameAction);
    /* Removes the bar object. */
    void DeInit();
    bool IsLoading() const { return _loadingTween.IsActive(); }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    platform::TweenHandle _loadingTween;
};

}  // namespace carlot::parking
