/*
 * Keeps interface elements over moving world points, in two independent canvases. Request events
 * create and remove the bubbles, which LateUpdate moves; bars are started through the production
 * progress service and moved by a callback that their own loading component runs. Both canvases
 * list their elements as handles, so an element destroyed elsewhere reads as null and is skipped
 * or pruned. PlaceAt does the positioning for both.
 */
#include "ui/request_bubbles.h"

#include <algorithm>

#include "clientsystem/request.h"
#include "foundation/event_system_manager.h"
#include "parking/loading_ui.h"
#include "parking/template_base_so.h"
#include "parking/vehicle.h"
#include "platform/ui/rect_transform.h"
#include "ui/interface_sound.h"
#include "ui/lot_view.h"
#include "ui/scale_tween.h"
#include "ui/screen_elements.h"
#include "ui/screen_loader.h"

namespace carlot::ui {

namespace {

/* Puts an element (a layout's root, which has its rectangle) over a world point; nothing for
   an element on its way out. */
void PlaceAt(platform::GameObject& element, const platform::Scene& scene, const glm::vec3& world) {
    auto* rect = element.GetComponent<platform::ui::RectTransform>();
    if (rect == nullptr || element.IsDestroyed()) {
        return;
    }
    // A point without a screen position leaves the element where it was last placed.
    if (std::optional<glm::vec3> screen = WorldToScreenPoint(scene, world)) {
        rect->SetPosition(*screen);
    }
}

}  // namespace

// ---- RequestBubbleUi ----

void RequestBubbleUi::Awake() {
    // An icon that is already assigned is kept; otherwise it is looked up by its element name.
    if (!m_iconHolder) {
        m_iconHolder = FindElementComponent<platform::ui::Image>(GetGameObject(), "m_iconHolder");
    }
}

void RequestBubbleUi::Show(const clientsystem::IRequest& request) {
    // The address serves as the bubble's identity: HideBubble finds the bubble by comparing it.
    _request = &request;
    if (const auto* vehicleRequest = dynamic_cast<const clientsystem::VehicleRequest*>(&request)) {
        _vehicle = vehicleRequest->Vehicle();
    }
    // Ends a tween that may still be writing the scale, so that two tweens never compete for it.
    _tween.Kill();
    platform::GameObject& object = GetGameObject();
    ScaleAccess scale = ObjectScale(object);
    _tween =
        GetScene()
            .Tweens()
            .Punch(std::move(scale.get), std::move(scale.set), glm::vec3(1.1f), 0.25f, 10, 1.0f)
            .SetLink(object.Life());
    // Without an icon element or templates the sprite stays as the layout set it; the sound plays
    // either way.
    if (platform::ui::Image* icon = m_iconHolder.Get()) {
        if (const parking::TemplateBaseSo* templates = parking::TemplateBaseSo::Of(GetScene())) {
            icon->SetSprite(templates->GetHandlerSprite(request.GetRequestType()));
        }
    }
    PlayInterfaceSound(GetScene(), services::AudioType::PopUp);
}

// Replaces a running punch with the shrink, since both drive the same scale. Destruction waits for
// the shrink's completion, and the handle covers an object that was destroyed sooner, for example
// by a level change.
void RequestBubbleUi::HideAndDestroy() {
    _tween.Kill();
    platform::Handle<platform::GameObject> handle(&GetGameObject());
    _tween = ScaleTo(GetGameObject(), glm::vec3(0.0f), 0.2f)
                 .SetEase(platform::Ease::InBack)
                 .OnComplete([handle] {
                     if (platform::GameObject* o = handle.Get()) {
                         o->GetScene().Destroy(o);
                     }
                 });
}

// ---- RequestBubbleBaseCanvas ----

void RequestBubbleBaseCanvas::OnEnable() {
    using clientsystem::VehicleRequest;
    // Each subscription is removed before it is added, so enabling twice without a disable between
    // cannot show two bubbles for one request.
    VehicleRequest::OnRequestAppear(GetScene()).Remove(this);
    VehicleRequest::OnRequestAppear(GetScene())
        .Add(this, [this](const void*, clientsystem::IRequest* request) { ShowBubble(request); });
    VehicleRequest::OnRequestDisappear(GetScene()).Remove(this);
    VehicleRequest::OnRequestDisappear(GetScene())
        .Add(this, [this](const void*, clientsystem::IRequest* request) { HideBubble(request); });
    foundation::EventSystemManager::Of(GetScene())
        .RemoveListener(foundation::EventId::LevelCompleted, this);
    foundation::EventSystemManager::Of(GetScene())
        .ListenEvent(foundation::EventId::LevelCompleted, this,
                     [this](const foundation::EventArguments&) { DestroyAll(); });
}

// The listeners capture this canvas as a plain pointer, so they must not outlast it. Bubbles
// already on screen stay in the list.
void RequestBubbleBaseCanvas::OnDisable() {
    clientsystem::VehicleRequest::OnRequestAppear(GetScene()).Remove(this);
    clientsystem::VehicleRequest::OnRequestDisappear(GetScene()).Remove(this);
    foundation::EventSystemManager::Of(GetScene())
        .RemoveListener(foundation::EventId::LevelCompleted, this);
}

void RequestBubbleBaseCanvas::ShowBubble(clientsystem::IRequest* request) {
    const auto* vehicleRequest = dynamic_cast<const clientsystem::VehicleRequest*>(request);
    parking::Vehicle* vehicle = vehicleRequest != nullptr ? vehicleRequest->Vehicle() : nullptr;
    // Covers three cases at once: a null request, a request of another kind, and a vehicle that no
    // longer exists.
    if (vehicle == nullptr) {
        return;
    }
    platform::GameObject* root = LoadLayout(GetScene(), kBubbleLayout, &GetGameObject());
    if (root == nullptr) {
        return;
    }
    // Placed at once, so the bubble does not wait for the next LateUpdate at the layout's own
    // position.
    PlaceAt(*root, GetScene(), vehicle->BubblePosition());
    auto* bubble = root->AddComponent<RequestBubbleUi>();
    bubble->Show(*request);
    _bubbleInstanceList.emplace_back(bubble);
}

// Matches by address and stops at the first hit; a request without a bubble changes nothing.
void RequestBubbleBaseCanvas::HideBubble(clientsystem::IRequest* request) {
    for (auto it = _bubbleInstanceList.begin(); it != _bubbleInstanceList.end(); ++it) {
        if (RequestBubbleUi* bubble = it->Get();
            bubble != nullptr && bubble->Request() == request) {
            // Leaves the list before shrinking, so LateUpdate stops moving it and it shrinks in
            // place. The erase invalidates the iterator, which is why the loop is left right
            // after; the bubble pointer was taken out beforehand and is unaffected.
            _bubbleInstanceList.erase(it);
            bubble->HideAndDestroy();
            return;
        }
    }
}

// Removes the listed bubbles without the shrink. One already shrinking is no longer listed and
// finishes by itself.
void RequestBubbleBaseCanvas::DestroyAll() {
    for (const platform::Handle<RequestBubbleUi>& bubble : _bubbleInstanceList) {
        if (RequestBubbleUi* b = bubble.Get()) {
            GetScene().Destroy(&b->GetGameObject());
        }
    }
    _bubbleInstanceList.clear();
}

void RequestBubbleBaseCanvas::LateUpdate() {
    // A bubble whose vehicle is gone (it left without its service starting) goes with it.
    std::erase_if(_bubbleInstanceList, [this](const platform::Handle<RequestBubbleUi>& handle) {
        RequestBubbleUi* bubble = handle.Get();
        // Returning true drops the entry: this bubble was destroyed elsewhere and needs no further
        // work.
        if (bubble == nullptr) {
            return true;
        }
        parking::Vehicle* vehicle = bubble->Vehicle();
        if (vehicle == nullptr) {
            // Destroyed at once, without the shrink that HideBubble gives.
            GetScene().Destroy(&bubble->GetGameObject());
            return true;
        }
        PlaceAt(bubble->GetGameObject(), GetScene(), vehicle->BubblePosition());
        return false;
    });
}

// ---- ProgressBarBaseCanvas ----

void ProgressBarBaseCanvas::Awake() {
    CanvasController::Awake();
    GetScene().Services().Set<clientsystem::IProductionProgress>(this);
}

void ProgressBarBaseCanvas::OnDestroy() {
    // Another canvas may have registered since; its registration is left alone.
    if (GetScene().GetService<clientsystem::IProductionProgress>() == this) {
        GetScene().Services().Set<clientsystem::IProductionProgress>(nullptr);
    }
}

// The list can hold bars that are already gone until the next completion prunes them, so its size
// would count too many.
size_t ProgressBarBaseCanvas::LiveBars() const {
    return static_cast<size_t>(std::count_if(
        _loadingUiList.begin(), _loadingUiList.end(),
        [](const platform::Handle<parking::LoadingUI>& bar) { return bar.Get() != nullptr; }));
}

void ProgressBarBaseCanvas::StartProductionProgress(float duration,
                                                    const platform::GameObject& anchor,
                                                    std::function<void()> onComplete,
                                                    const glm::vec3& yOffset) {
    // 1.-2. A bar over the anchor.
    platform::GameObject* root = LoadLayout(GetScene(), kBarLayout, &GetGameObject());
    if (root == nullptr) {
        // Without a bar the service is still timed.
        GetScene().Tweens().DelayedCall(duration, std::move(onComplete)).SetLink(Life());
        return;
    }
    // The cast is needed to build the handle; the anchor is only read through it.
    platform::Handle<platform::GameObject> follow(const_cast<platform::GameObject*>(&anchor));
    // The last known position, so that the bar stays in place if the anchor disappears before the
    // time is up.
    glm::vec3 lastAnchor = anchor.GetPosition();
    PlaceAt(*root, GetScene(), lastAnchor + yOffset);
    auto* bar = root->AddComponent<parking::LoadingUI>();
    bar->parent = FindElement(*root, "parent");
    platform::GameObject* fillObject = FindElement(*root, "m_image");
    platform::ui::Image* fill = nullptr;
    if (fillObject != nullptr) {
        // Two parts share the fill: FillImage holds the amount, and the Image on the same object
        // shows it. The frame callback below copies the one to the other.
        bar->m_image = fillObject->AddComponent<parking::FillImage>();
        fill = fillObject->GetComponent<platform::ui::Image>();
    }
    platform::Handle<parking::LoadingUI> handle(bar);
    platform::Handle<platform::ui::Image> fillImage(fill);
    platform::Handle<platform::GameObject> element(root);
    // 3. Following the anchor every frame; at the end the completion, then the bar goes.
    bar->ActivateLoading(
        duration,
        [this, life = Life(), handle, done = std::move(onComplete)] {
            // The completion runs first and may destroy this canvas, so nothing of the canvas is
            // touched until its life has been tested.
            if (done) {
                done();
            }
            if (life.expired()) {
                return;
            }
            // Drops this bar along with entries whose bar is already gone.
            std::erase_if(_loadingUiList, [&handle](const platform::Handle<parking::LoadingUI>& b) {
                return b.Get() == nullptr || b == handle;
            });
            // Looked up again, because the completion may have destroyed the bar as well.
            if (parking::LoadingUI* b = handle.Get()) {
                b->DeInit();
            }
        },
        [this, follow, lastAnchor, yOffset, element, handle, fillImage]() mutable {
            // Updates the lambda's own copy of the position, which is why the lambda is mutable.
            if (const platform::GameObject* a = follow.Get()) {
                lastAnchor = a->GetPosition();
            }
            if (platform::GameObject* e = element.Get()) {
                PlaceAt(*e, GetScene(), lastAnchor + yOffset);
            }
            if (parking::LoadingUI* b = handle.Get()) {
                if (platform::ui::Image* image = fillImage.Get(); image && b->m_image) {
                    image->SetFillAmount(b->m_image->fillAmount);
                }
            }
        });
    // 4. Kept for the run's end.
    _loadingUiList.push_back(handle);
}

// Ends the remaining bars through their own DeInit; the completions are not called from here.
void ProgressBarBaseCanvas::DeInit() {
    for (const platform::Handle<parking::LoadingUI>& bar : _loadingUiList) {
        if (parking::LoadingUI* b = bar.Get()) {
            b->DeInit();
        }
    }
    _loadingUiList.clear();
}

}  // namespace carlot::ui
