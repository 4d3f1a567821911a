#pragma once

#include "foundation/game_types.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace carlot::traffic {
class RoadUser;
}

namespace carlot::vehicle_looks {

/* A service effect under a vehicle model: shows the vehicle's fault before the service and
   plays the work and the repair while the service runs. The effect kinds derive from it. */
class VfxBase : public platform::Component {
public:
    explicit VfxBase(RequestType requestType = RequestType::None) : m_requestType(requestType) {}

    /* Puts the vehicle into its before-service look. */
    virtual void InitVfx() = 0;
    /* Plays the work for `duration` seconds of service: the work begins now and the
       completion runs 0.75 s before the end. */
    void PlayVfx(float duration);

    RequestType GetRequestType() const { return m_requestType; }
    float MinimumMissionDuration() const { return _minimumMissionDuration; }
    traffic::RoadUser* GetVehicle() const { return Vehicle.Get(); }

    /* The vehicle this effect belongs to (found among its ancestors at creation). */
    platform::Handle<traffic::RoadUser> Vehicle;

protected:
    void Awake() override;
    void OnDisable() override;
    /* The work animation over `duration` seconds. By default the vehicle's fuel effect bounce
       serves as the generic work animation. */
    virtual void BeginVfx(float duration);
    /* The repair at the end of the work; nothing by default. */
    virtual void CompleteVfx() {}

    RequestType m_requestType;
    float _minimumMissionDuration = 0.75f;

private:
    platform::Routine CompleteAfter(float seconds);
    platform::RoutineHandle _completion;
};

}  // namespace carlot::vehicle_looks
