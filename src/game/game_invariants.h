#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include <glm/vec3.hpp>

#include "platform/object.h"

namespace carlot::platform {
class Scene;
}
namespace carlot::clientsystem {
class Handler;
class IRequest;
class IWorker;
class RequestServiceManager;
}  // namespace carlot::clientsystem
namespace carlot::gameplay {
class Run;
}
namespace carlot::parking {
class Vehicle;
}

namespace carlot::game {

/* What must hold while the game runs, checked once per simulated second: balances are never
   negative or not-a-number; the lot never holds more clients than its capacity; no slot holds
   more than one open request; no request waits for ever while something could serve it; no
   worker stays busy for ever; no vehicle stands still while it should be driving. */
class GameInvariants {
public:
    /* A request that could go on for longer than this in one state counts as stuck: while
       something works on it, or while a free slot or worker that could serve it exists. Waiting
       for a station that is not unlocked, or for busy slots and workers, is what the game
       intends and does not count. */
    static constexpr double kMaxRequestWaitSeconds = 240.0;
    /* A worker busy this long without once becoming free counts as stuck (a walk across the
       lot and the longest service take well under a minute). */
    static constexpr double kMaxWorkerBusySeconds = 120.0;
    /* A vehicle standing still this long while driving forward counts as stuck. */
    static constexpr double kMaxStandingSeconds = 10.0;

    GameInvariants();
    ~GameInvariants();
    GameInvariants(const GameInvariants&) = delete;
    GameInvariants& operator=(const GameInvariants&) = delete;

    void Check(platform::Scene& scene);

    int Failures() const { return _failures; }
    const std::string& FirstFailure() const { return _firstFailure; }
    int StuckVehicleEvents() const { return _stuckVehicles; }
    int StuckRequestEvents() const { return _stuckRequests; }
    int StuckWorkerEvents() const { return _stuckWorkers; }
    int MaxOpenRequests() const { return _maxOpenRequests; }

private:
    struct Waiting {
        int state = 0;
        double since = 0.0;
        bool reported = false;
    };
    struct Busy {
        int frees = 0;  // times it became free, as last seen
        double since = 0.0;
        bool reported = false;
    };
    /* What the workers' free notices count, shared with the listeners so they outlive
       neither side. */
    struct FreeCounts {
        std::map<const clientsystem::IWorker*, int> frees;
    };

    void Fail(const std::string& what);
    void CheckRequests(gameplay::Run& run, clientsystem::RequestServiceManager& manager,
                       bool firstLevel, double now);
    void CheckWorkers(clientsystem::RequestServiceManager& manager, double now);

    int _failures = 0;
    std::string _firstFailure;
    int _stuckVehicles = 0;
    int _stuckRequests = 0;
    int _stuckWorkers = 0;
    int _maxOpenRequests = 0;
    std::map<const parking::Vehicle*, std::pair<glm::vec3, double>> _standing;
    std::map<const clientsystem::IRequest*, Waiting> _requestSince;
    /* Slots held by more than one open request at the last look (reported once). */
    std::set<const clientsystem::Handler*> _sharedSlots;
    /* The run whose workers are watched; the watch starts again with every run. */
    platform::Handle<gameplay::Run> _watchedRun;
    std::shared_ptr<FreeCounts> _freeCounts;
    std::map<const clientsystem::IWorker*, Busy> _busySince;
};

}  // namespace carlot::game
