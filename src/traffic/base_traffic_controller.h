#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "foundation/game_types.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "traffic/vehicle_pool.h"

namespace carlot::traffic {

class RoadUser;

class Way;

/* Sends cars along the lanes of one road kind of the run's network, on a random timer, from a
   pool of vehicles. Sits on the run's object next to the run and the traffic manager and
   starts when the run is initialised. */
class BaseTrafficController : public platform::Component {
public:
    /* Sends one car now along a random lane. */
    void Trigger();
    /* Finds the lanes; with any, makes the pool and (with auto spawn) starts the flow. */
    void Init();
    /* Starts the timed flow again (a running one is stopped first). */
    void StartSpawnLoop();
    void StopSpawnLoop();
    bool IsSpawning() const { return static_cast<bool>(_currentFlow); }

    const std::vector<std::shared_ptr<Way>>& AnimationWays() const { return _animationWays; }
    /* The pool; none before Init found lanes. */
    const VehiclePool* Pool() const { return _vehiclePool ? &*_vehiclePool : nullptr; }

    /* The kind of lane this controller drives: a lane must have every one of its flags. */
    RoadType m_roadType = RoadType::Animation;
    /* Start the flow as soon as the run is initialised. */
    bool m_autoSpawn = true;
    /* Least and greatest pause between two cars, seconds. */
    glm::vec2 m_minMax{3.0f, 6.0f};

protected:
    void OnEnable() override;
    void OnDisable() override;

    /* Gives a vehicle taken from the pool its looks; false when it cannot have any (the car is
       then not sent). */
    virtual bool InitVehicle(RoadUser& vehicle) = 0;
    /* Sends a vehicle along `way`; `onArrived` is to be called with it at the end. */
    virtual void SetDestination(RoadUser& vehicle, const Way& way,
                                std::function<void(RoadUser&)> onArrived) = 0;

private:
    platform::Routine SpawnLoop();
    RoadUser* SpawnVehicle();
    /* Take-out: switches the vehicle on and gives it looks; false when it cannot be used. */
    bool InitVehicleInternal(RoadUser& vehicle);
    void ReleaseVehicle(RoadUser& vehicle);

    std::vector<std::shared_ptr<Way>> _animationWays;
    std::optional<VehiclePool> _vehiclePool;
    platform::RoutineHandle _currentFlow;
};

}  // namespace carlot::traffic
