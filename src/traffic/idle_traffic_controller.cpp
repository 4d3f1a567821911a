#include "traffic/idle_traffic_controller.h"

#include "gameplay/gameplay_manager.h"
#include "gameplay/run_asset_data.h"
#include "parking/template_base_so.h"
#include "parking/vehicle.h"
#include "platform/log.h"
#include "platform/random.h"
#include "traffic/way.h"
#include "vehicle_looks/vehicle_config.h"

namespace carlot::traffic {

std::shared_ptr<const vehicle_looks::VehicleConfig> ChooseWeightedConfig(
    const std::vector<foundation::Pair<ClientType, int>>& weights,
    const std::vector<std::shared_ptr<const vehicle_looks::VehicleConfig>>& configs,
    platform::Random& random) {
    int total = 0;
    for (const auto& pair : weights) {
        total += pair.Value;
    }
    int r = random.Range(0, total);
    for (const auto& pair : weights) {
        if (r < pair.Value) {
            for (const auto& config : configs) {
                if (config && config->ClientType() == pair.Key) {
                    return config;
                }
            }
            return nullptr;
        }
        r -= pair.Value;
    }
    return nullptr;
}

bool IdleTrafficController::InitVehicle(parking::Vehicle& vehicle) {
    const parking::TemplateBaseSo* templates = parking::TemplateBaseSo::Of(GetScene());
    if (templates == nullptr) {
        return false;
    }
    std::shared_ptr<const vehicle_looks::VehicleConfig> config;
    platform::Random& random = GetScene().GetRandom();
    if (m_allowAllVehicles) {
        if (!templates->VehicleConfigs.empty()) {
            config = templates->VehicleConfigs[static_cast<size_t>(
                random.Range(0, static_cast<int>(templates->VehicleConfigs.size())))];
        }
    } else {
        const gameplay::GameplayManager* gameplay = gameplay::GameplayManager::TryInstance();
        const gameplay::RunAssetData* run =
            gameplay != nullptr ? gameplay->GetCurrentRunAssetData() : nullptr;
        if (run != nullptr) {
            config = ChooseWeightedConfig(run->VehicleWeights, templates->VehicleConfigs, random);
        }
    }
    if (!config) {
        return false;  // a passing car never drives without looks
    }
    vehicle.Init(std::move(config));
    return true;
}

void IdleTrafficController::SetDestination(parking::Vehicle& vehicle, const Way& way,
                                           std::function<void(parking::Vehicle&)> onArrived) {
    vehicle.GetGameObject().SetPosition(way.startPoint);
    platform::Handle<parking::Vehicle> handle(&vehicle);
    vehicle.SetDestination(way.endPoint,
                           [handle, onArrived = std::move(onArrived)]() {
                               if (parking::Vehicle* arrived = handle.Get()) {
                                   onArrived(*arrived);
                               }
                           },
                           CarState::Idle, true, {});
}

}  // namespace carlot::traffic
