#pragma once

#include <map>
#include <string>

#include <glm/vec3.hpp>

namespace carlot::platform {
class Scene;
}
namespace carlot::clientsystem {
class IRequest;
}
namespace carlot::parking {
class Vehicle;
}

namespace carlot::game {

/* What must hold while the game runs, checked once per simulated second: balances are never
   negative or not-a-number; the lot never holds more clients than its capacity; no request
   stays in one state for ever; no vehicle stands still while it should be driving. */
class GameInvariants {
public:
    /* A request waiting longer than this in one state counts as stuck. */
    static constexpr double kMaxRequestWaitSeconds = 240.0;
    /* A vehicle standing still this long while driving forward counts as stuck. */
    static constexpr double kMaxStandingSeconds = 10.0;

    void Check(platform::Scene& scene);

    int Failures() const { return _failures; }
    const std::string& FirstFailure() const { return _firstFailure; }
    int StuckVehicleEvents() const { return _stuckVehicles; }
    int StuckRequestEvents() const { return _stuckRequests; }
    int MaxOpenRequests() const { return _maxOpenRequests; }

private:
    void Fail(const std::string& what);

    int _failures = 0;
    std::string _firstFailure;
    int _stuckVehicles = 0;
    int _stuckRequests = 0;
    int _maxOpenRequests = 0;
    std::map<const parking::Vehicle*, std::pair<glm::vec3, double>> _standing;
    std::map<const clientsystem::IRequest*, std::pair<int, double>> _requestSince;
};

}  // namespace carlot::game
