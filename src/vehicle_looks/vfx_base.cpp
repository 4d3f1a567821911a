/*
 * Times a service effect: PlayVfx begins the work and starts a routine that completes it after the
 * same shortened time. Playing again or disabling the effect stops a pending completion.
 */
#include "vehicle_looks/vfx_base.h"

#include "traffic/road_user.h"

namespace carlot::vehicle_looks {

void VfxBase::Awake() {
    Vehicle = GetGameObject().GetComponentInParent<traffic::RoadUser>();
}

void VfxBase::OnDisable() {
    StopRoutine(_completion);
}

void VfxBase::PlayVfx(float duration) {
    float d = duration - _minimumMissionDuration;
    StopRoutine(_completion);
    BeginVfx(d);
    _completion = StartRoutine(CompleteAfter(d));
}

platform::Routine VfxBase::CompleteAfter(float seconds) {
    co_await platform::WaitForSeconds{seconds};
    CompleteVfx();
}

void VfxBase::BeginVfx(float duration) {
    traffic::RoadUser* vehicle = Vehicle.Get();
    if (vehicle == nullptr) {
        return;
    }
    for (VfxBase* effect : vehicle->GetGameObject().GetComponentsInChildren<VfxBase>()) {
        if (effect->GetRequestType() == RequestType::Gas) {
            // The first Gas effect found stands in for the work; if it is this one, nothing plays,
            // since calling itself would recurse endlessly.
            if (effect != this) {
                effect->InitVfx();
                effect->BeginVfx(duration);
            }
            return;
        }
    }
}

}  // namespace carlot::vehicle_looks
