/*
 * Shows the state of one kind's lot area. HandlerFactory switches the sign, icon and header
 * directly, while the two markers are worked out here from the run's factories. Wallet changes,
 * the level start, enabling and Start all go through RequestNotificationCheck, which merges them
 * into one CheckNotifications call on the next frame.
 */
#include "clientsystem/handler_parent.h"

#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_run.h"
#include "clientsystem/lot_services.h"
#include "clientsystem/next_frame.h"
#include "clientsystem/sprite_edge_calculator.h"
#include "foundation/event_system_manager.h"

namespace carlot::clientsystem {

handlerParent::handlerParent() {
    // Set by component, so the result does not depend on the argument order of the quaternion
    // constructor. The length is 1 (0.9304² + 0.3665²), and w = 0 makes it a half turn.
    m_rotation.x = 0.0f;
    m_rotation.y = 0.9304176f;
    m_rotation.z = 0.36650118f;
    m_rotation.w = 0.0f;
}

void handlerParent::Awake() {
    _run = GetGameObject().GetComponentInParent<LotRun>();
}

LotRun* handlerParent::GetRun() const {
    return _run.Get();
}

void handlerParent::OnEnable() {
    if (platform::GameObject* icon = m_lotIcon.Get()) {
        icon->SetRotation(m_rotation);
    }
    if (platform::GameObject* marker = m_upgradeNotification.Get()) {
        marker->SetRotation(m_rotation);
    }
    // Each listener is removed before it is added, so enabling the area again does not leave it
    // registered twice.
    WalletOf(GetScene()).RemoveListener(this);
    WalletOf(GetScene()).AddListener(this, [this]() { RequestNotificationCheck(); });
    foundation::EventSystemManager::Of(GetScene())
        .RemoveListener(foundation::EventId::LevelStarted, this);
    foundation::EventSystemManager::Of(GetScene())
        .ListenEvent(foundation::EventId::LevelStarted, this,
                     [this](const foundation::EventArguments&) { RequestNotificationCheck(); });
    RequestNotificationCheck();
}

void handlerParent::Start() {
    if (platform::GameObject* marker = m_lockNotification.Get()) {
        marker->SetRotation(m_rotation);
        if (SpriteEdgeCalculator* edges = m_edgeCalculator.Get()) {
            marker->SetPosition(edges->GetTargetEdge());
        }
        marker->SetParent(&GetGameObject(), true);
        // The offset is added to wherever the marker stands by now, so it must follow the edge
        // placement: (10, 0, 20) becomes (10, 4.5, 16). Without an edge calculator, each further
        // run would shift the marker again.
        marker->SetPosition(marker->GetPosition() + glm::vec3(0.0f, 4.5f, -4.0f));
    }
    RequestNotificationCheck();
}

void handlerParent::OnDisable() {
    WalletOf(GetScene()).RemoveListener(this);
    foundation::EventSystemManager::Of(GetScene())
        .RemoveListener(foundation::EventId::LevelStarted, this);
}

void handlerParent::SetIconAndHeaderActive(bool isLocked) {
    if (platform::GameObject* icon = m_lotIcon.Get()) {
        icon->SetActive(!isLocked);
    }
    if (platform::GameObject* header = m_lotHeader.Get()) {
        header->SetActive(!isLocked);
    }
}

void handlerParent::SetLockedAreaActive(bool isLocked) {
    if (platform::GameObject* sign = m_lockedState.Get()) {
        sign->SetActive(isLocked);
    }
}

void handlerParent::RequestNotificationCheck() {
    if (_checkPending) {
        return;
    }
    _checkPending = true;
    InvokeNextFrame(this, [this]() {
        // Cleared before the check, so a request made during it is queued for another frame and
        // not swallowed.
        _checkPending = false;
        CheckNotifications();
    });
}

void handlerParent::CheckNotifications() {
    LotRun* run = _run.Get();
    if (run == nullptr) {
        return;
    }
    HandlerFactory* factory = run->GetHandlerFactory(m_requestType);
    HandlerFactory* first = run->GetFirstFactory();
    if (factory == nullptr || first == nullptr) {
        return;
    }
    // Until the first station is unlocked, only that station's area may show a marker.
    const bool gate = first->GetCorrespondedRequest() == m_requestType || !first->IsLocked();
    if (platform::GameObject* marker = m_upgradeNotification.Get()) {
        // A kind without level data counts as being at its last level, so this marker stays off
        // for it. The lock tests are opposites, so the two markers are not switched on together.
        marker->SetActive(!factory->IsMaxLevel() && factory->IsAffordable() &&
                          !factory->IsLocked() && gate);
    }
    if (platform::GameObject* marker = m_lockNotification.Get()) {
        marker->SetActive(factory->IsLocked() && factory->IsUnLockable() && gate);
    }
}

}  // namespace carlot::clientsystem
