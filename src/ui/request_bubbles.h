#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "clientsystem/lot_feedback.h"
#include "platform/tween.h"
#include "platform/ui/graphic.h"
#include "ui/canvas_controller.h"

namespace carlot::clientsystem {
class IRequest;
}
namespace carlot::parking {
class LoadingUI;
class Vehicle;
}  // namespace carlot::parking

namespace carlot::ui {

/* One request bubble: the icon of the service a waiting vehicle wants, popping in with a punch
   and the pop-up sound. */
class RequestBubbleUi : public platform::Component {
public:
    platform::Handle<platform::ui::Image> m_iconHolder;

    /* Shows the request's service icon. */
    void Show(const clientsystem::IRequest& request);
    /* Shrinks away over 0.2 s and is then destroyed. */
    void HideAndDestroy();

    const clientsystem::IRequest* Request() const { return _request; }
    parking::Vehicle* Vehicle() const { return _vehicle.Get(); }

protected:
    void Awake() override;

private:
    const clientsystem::IRequest* _request = nullptr;  // compared only, never read
    platform::Handle<parking::Vehicle> _vehicle;
    platform::TweenHandle _tween;
};

/* The request bubbles over the vehicles whose order was taken: one appears when a receiver
   takes an order, follows its vehicle on screen every frame, and goes when the service
   starts; the end of a level removes them all at once. One bubble is the layout
   "ui/request_bubble.json". */
class RequestBubbleBaseCanvas : public CanvasController {
public:
    static constexpr const char* kBubbleLayout = "ui/request_bubble.json";

    const std::vector<platform::Handle<RequestBubbleUi>>& Bubbles() const {
        return _bubbleInstanceList;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ShowBubble(clientsystem::IRequest* request);
    void HideBubble(clientsystem::IRequest* request);
    void DestroyAll();

    std::vector<platform::Handle<RequestBubbleUi>> _bubbleInstanceList;
};

/* The service progress bars over stations and vehicles: each follows its anchor on screen,
   fills over the service time, then reports and goes. The run's end removes them without
   reporting. It is the lot's `clientsystem::IProductionProgress`. One bar is the layout
   "ui/progress_bar.json". */
class ProgressBarBaseCanvas : public CanvasController, public clientsystem::IProductionProgress {
public:
    static constexpr const char* kBarLayout = "ui/progress_bar.json";

    void StartProductionProgress(float duration, const platform::GameObject& anchor,
                                 std::function<void()> onComplete,
                                 const glm::vec3& yOffset) override;
    void DeInit() override;

    size_t LiveBars() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<platform::Handle<parking::LoadingUI>> _loadingUiList;
};

}  // namespace carlot::ui
