#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "foundation/game_types.h"
#include "foundation/pair.h"
#include "traffic/base_traffic_controller.h"

namespace carlot::platform {
class Random;
}

namespace carlot::traffic {

/* The passing cars on the road beside the lot: decoration that drives its lanes and vanishes
   at the end, never a client. Chooses each car's looks by the run's vehicle weights. */
class IdleTrafficController : public BaseTrafficController {
public:
    /* Choose among all vehicle looks instead of the run's weighted vehicle kinds. */
    bool m_allowAllVehicles = false;

protected:
    bool InitVehicle(RoadUser& vehicle) override;
    void SetDestination(RoadUser& vehicle, const Way& way,
                        std::function<void(RoadUser&)> onArrived) override;
};

/* The weighted choice of looks: a random r in [0, total weight) walks the pairs in order;
   the pair it falls in names the kind, whose first look (of exactly that kind, in `lookKinds`)
   is the result. None when the weights total 0 or the kind has no look. */
std::optional<size_t> ChooseWeightedLook(
    const std::vector<foundation::Pair<ClientType, int>>& weights,
    const std::vector<ClientType>& lookKinds, platform::Random& random);

}  // namespace carlot::traffic
