#pragma once

#include <memory>
#include <vector>

#include "foundation/game_types.h"
#include "foundation/pair.h"
#include "traffic/base_traffic_controller.h"

namespace carlot::platform {
class Random;
}
namespace carlot::vehicle_looks {
class VehicleConfig;
}

namespace carlot::traffic {

/* The passing cars on the road beside the lot: decoration that drives its lanes and vanishes
   at the end, never a client. Chooses each car's looks by the run's vehicle weights. */
class IdleTrafficController : public BaseTrafficController {
public:
    /* Choose among all vehicle looks instead of the run's weighted vehicle kinds. */
    bool m_allowAllVehicles = false;

protected:
    bool InitVehicle(parking::Vehicle& vehicle) override;
    void SetDestination(parking::Vehicle& vehicle, const Way& way,
                        std::function<void(parking::Vehicle&)> onArrived) override;
};

/* The weighted choice of looks: a random r in [0, total weight) walks the pairs in order;
   the pair it falls in names the kind, whose first config (of exactly that kind) is the
   result. None when the weights total 0 or the kind has no config. */
std::shared_ptr<const vehicle_looks::VehicleConfig> ChooseWeightedConfig(
    const std::vector<foundation::Pair<ClientType, int>>& weights,
    const std::vector<std::shared_ptr<const vehicle_looks::VehicleConfig>>& configs,
    platform::Random& random);

}  // namespace carlot::traffic
