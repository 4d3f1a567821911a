#include "game/game_invariants.h"

#include <cmath>

#include "clientsystem/request.h"
#include "clientsystem/request_service_manager.h"
#include "economy/currency_manager.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "parking/vehicle.h"
#include "platform/scene.h"

namespace carlot::game {

void GameInvariants::Fail(const std::string& what) {
    if (_failures++ == 0) {
        _firstFailure = what;
    }
}

void GameInvariants::Check(platform::Scene& scene) {
    const double now = scene.GetTime().time;
    if (auto* currency = economy::CurrencyManager::TryInstance()) {
        for (CurrencyType type : {CurrencyType::Cash, CurrencyType::Gem, CurrencyType::Gold}) {
            const foundation::IdleNumber amount = currency->GetAmount(type);
            if (amount.IsNegative() || !std::isfinite(amount.Value())) {
                Fail("balance of " + std::string(EnumName(type)) + " is " + amount.ToString());
            }
        }
    }

    auto* gameplay = gameplay::GameplayManager::TryInstance();
    gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    std::map<const clientsystem::IRequest*, std::pair<int, double>> since;
    if (run != nullptr && !gameplay->IsSwitching()) {
        if (run->CurrentClientCount() > run->ClientCapacity()) {
            Fail("clients in the lot " + std::to_string(run->CurrentClientCount()) +
                 " above the capacity " + std::to_string(run->ClientCapacity()));
        }
        if (auto* manager = run->GetRequestServiceManager()) {
            const auto& requests = manager->GetRequests();
            _maxOpenRequests = std::max(_maxOpenRequests, static_cast<int>(requests.size()));
            for (const auto& request : requests) {
                const int state = static_cast<int>(request->GetRequestState());
                auto it = _requestSince.find(request.get());
                const double start = it != _requestSince.end() && it->second.first == state
                                         ? it->second.second
                                         : now;
                since[request.get()] = {state, start};
                if (now - start > kMaxRequestWaitSeconds &&
                    now - start <= kMaxRequestWaitSeconds + 1.0) {
                    ++_stuckRequests;
                    Fail("a " + std::string(EnumName(request->GetRequestType())) +
                         " request has waited in state " +
                         std::string(EnumName(request->GetRequestState())) + " for " +
                         std::to_string(static_cast<int>(kMaxRequestWaitSeconds)) + " s");
                }
            }
        }
    }
    _requestSince.swap(since);

    std::map<const parking::Vehicle*, std::pair<glm::vec3, double>> standing;
    for (parking::Vehicle* vehicle : scene.FindObjectsOfType<parking::Vehicle>(false)) {
        if (vehicle->State() != CarState::Forward) {
            continue;
        }
        const glm::vec3 p = vehicle->GetGameObject().GetPosition();
        auto it = _standing.find(vehicle);
        if (it != _standing.end() && glm::length(it->second.first - p) < 0.01f) {
            standing[vehicle] = it->second;
            const double still = now - it->second.second;
            if (still > kMaxStandingSeconds && still <= kMaxStandingSeconds + 1.0) {
                ++_stuckVehicles;
            }
        } else {
            standing[vehicle] = {p, now};
        }
    }
    _standing.swap(standing);
}

}  // namespace carlot::game
