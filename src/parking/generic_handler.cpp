/*
 * Runs a service as a timed progress display at the slot and hands the slot over at its end.
 * HandleRequestInternal announces that the request is leaving, then starts the progress and the
 * vehicle's effect for the same Duration; when the progress ends, its callback calls onHandle and
 * then DropTip. The kind served is taken from the object hierarchy in Awake.
 */
#include "parking/generic_handler.h"

#include "clientsystem/handler_parent.h"
#include "clientsystem/lot_feedback.h"
#include "clientsystem/lot_services.h"
#include "clientsystem/request.h"
#include "gameplay/run.h"
#include "parking/handler_state.h"
#include "parking/vehicle.h"
#include "parking/vehicle_vfx_controller.h"

namespace carlot::parking {

GenericHandler::GenericHandler()
    : Handler(std::make_unique<BoxState>(), std::make_unique<HandlerActiveState>()) {}

ParkHandler::ParkHandler()
    : Handler(std::make_unique<BoxState>(), std::make_unique<HandlerActiveState>()) {}

void GenericHandler::Awake() {
    clientsystem::Handler::Awake();
    const platform::GameObject* parent = GetGameObject().GetParent();
    // The search starts at the parent, not at the slot's own object, and comes after the base
    // hook, so its result replaces whatever that hook left in m_requestType.
    const clientsystem::handlerParent* lot =
        parent != nullptr ? parent->GetComponentInParent<clientsystem::handlerParent>() : nullptr;
    m_requestType = lot != nullptr ? lot->m_requestType : RequestType::Park;
}

void GenericHandler::HandleRequestInternal(OnHandle onHandle,
                                           std::shared_ptr<clientsystem::IRequest> request) {
    clientsystem::VehicleRequest::OnRequestDisappear(GetScene()).Raise(this, request.get());
    const platform::GameObject* target = m_vehicleTargetPoint.Get();
    const platform::GameObject& anchor = target != nullptr ? *target : GetGameObject();
    clientsystem::StartProductionProgress(
        *this, Duration, anchor,
        [life = Life(), this, onHandle = std::move(onHandle)]() {
            // The progress may end after the slot is gone, so the life token is tested before
            // anything of the slot is touched.
            if (life.expired()) {
                return;
            }
            if (onHandle) {
                onHandle(this);
            }
            DropTip();
        },
        anchor.Up() * 5.0f);
    if (auto* vehicleRequest = dynamic_cast<clientsystem::VehicleRequest*>(request.get())) {
        if (Vehicle* vehicle = vehicleRequest->Vehicle()) {
            if (VehicleVfxController* vfx = vehicle->VehicleVfxController()) {
                vfx->FixVfx(Duration);
            }
        }
    }
}

void GenericHandler::DropTip() {
    if (IsDestroyed()) {
        return;  // the lot is being removed: a coin dropped now would go with it
    }
    clientsystem::IWallet& wallet = clientsystem::WalletOf(GetScene());
    // GetTipChance is asked first, even while a coin still lies here; the second test then keeps
    // another from being dropped.
    if (!wallet.GetTipChance() || _tipCoin) {
        return;
    }
    const platform::GameObject* tip = m_tipPoint.Get();
    const glm::vec3 position = tip != nullptr ? tip->GetPosition() : GetWorldData().pos;
    // The coin is parented to the run's object, not to the slot; outside a Run it gets no parent.
    gameplay::Run* run = GetGameObject().GetComponentInParent<gameplay::Run>();
    platform::GameObject* parent = run != nullptr ? &run->GetGameObject() : nullptr;
    _tipCoin = wallet.InstantiateTip(wallet.GetCurrentTipAmount(), CurrencyType::Cash,
                                     SourceType::Tip, parent, position);
}

}  // namespace carlot::parking
