/*
 * Watches a running game for broken rules and for things that stop making progress. Check looks at
 * the balances, the lot and the vehicles itself and passes requests and workers to two helpers.
 * Each look compares the scene with what the last look stored: since when a request kept its
 * state, a worker stayed busy or a vehicle stood still. Those maps are keyed by raw pointers used
 * for identity only. Broken rules, stuck requests and stuck workers go through Fail, while stuck
 * vehicles raise only their own counter. The caller sets the pace, and the vehicle count relies on
 * looks about one second apart.
 */
#include "game/game_invariants.h"

#include <cmath>
#include <set>

#include "clientsystem/client.h"
#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "clientsystem/request.h"
#include "clientsystem/request_service_manager.h"
#include "clientsystem/worker_factory.h"
#include "economy/currency_manager.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "parking/vehicle.h"
#include "platform/scene.h"

namespace carlot::game {
namespace {

/* Whether a free slot or worker exists that the request, waiting in its state, could take:
   only then is a long wait a fault rather than the game's intent. */
bool CouldBeServed(const clientsystem::IRequest& request, gameplay::Run& run,
                   clientsystem::RequestServiceManager& manager, bool firstLevel) {
    const clientsystem::IClient* client = request.Client();
    // Without a client there is no position to search from, so the request counts as not servable
    // and its wait keeps restarting.
    if (client == nullptr) {
        return false;
    }
    const glm::vec3 position = client->GetWorldData().pos;
    const clientsystem::WorkerFactory& workers = manager.GetWorkerFactory();
    // A missing station and one that offers no handler for this position both mean no free slot.
    auto freeSlot = [&](RequestType type) {
        clientsystem::HandlerFactory* station = run.GetHandlerFactory(type);
        return station != nullptr && station->GetAppropriateHandler(position) != nullptr;
    };
    switch (request.GetRequestState()) {
        case RequestState::EnteringArea:
            // On the first level an arriving client needs a slot at the station of its own request
            // type; on later levels it needs a parking slot first.
            return freeSlot(firstLevel ? request.GetRequestType() : RequestType::Park);
        case RequestState::ReadyForSubmit:
            return workers.GetRequestReceiver(position) != nullptr;
        case RequestState::ReadyForService:
            return freeSlot(request.GetRequestType());
        case RequestState::WaitingService:
            // A receiver counts as a substitute for the manufacturer only while the manager lets
            // receivers do such work.
            return workers.GetManufacturer(position, request.GetRequestType()) != nullptr ||
                   (manager.CanReceiverWork && workers.GetRequestReceiver(position) != nullptr);
        case RequestState::InService:
        case RequestState::Complete:
            return false;
    }
    return false;
}

}  // namespace

GameInvariants::GameInvariants() : _freeCounts(std::make_shared<FreeCounts>()) {}

GameInvariants::~GameInvariants() = default;

void GameInvariants::Fail(const std::string& what) {
    // Tests the count before raising it, so only the first message is kept while later failures
    // are still counted.
    if (_failures++ == 0) {
        _firstFailure = what;
    }
}

void GameInvariants::Check(platform::Scene& scene) {
    const double now = scene.GetTime().time;
    if (auto* currency = economy::CurrencyManager::TryInstance(scene)) {
        for (CurrencyType type : {CurrencyType::Cash, CurrencyType::Gem, CurrencyType::Gold}) {
            const foundation::IdleNumber amount = currency->GetAmount(type);
            // The finite test is needed besides the sign test, because a not-a-number or positive
            // infinite value need not count as negative.
            if (amount.IsNegative() || !std::isfinite(amount.Value())) {
                Fail("balance of " + std::string(EnumName(type)) + " is " + amount.ToString());
            }
        }
    }

    auto* gameplay = gameplay::GameplayManager::TryInstance(scene);
    gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    if (run != nullptr && !gameplay->IsSwitching()) {
        if (run->CurrentClientCount() > run->ClientCapacity()) {
            Fail("clients in the lot " + std::to_string(run->CurrentClientCount()) +
                 " above the capacity " + std::to_string(run->ClientCapacity()));
        }
        if (auto* manager = run->GetRequestServiceManager()) {
            CheckRequests(*run, *manager, gameplay->IsFirstLevel(), now);
            // Must come before CheckWorkers. Replacing the shared counts lets the weak pointers in
            // the old listeners expire, so late notices from the former run's workers change
            // nothing, and the emptied map makes CheckWorkers subscribe to the new run's workers.
            if (_watchedRun.Get() != run) {
                _watchedRun = run;
                _freeCounts = std::make_shared<FreeCounts>();
                _busySince.clear();
            }
            CheckWorkers(*manager, now);
        }
    } else {
        // Without a settled run the waits are forgotten, so a later request that happens to reuse
        // an old address does not inherit its waiting time.
        _requestSince.clear();
    }

    // Built afresh at each look and swapped in at the end, so vehicles that are gone or not
    // driving forward drop out and start from zero when they drive again.
    std::map<const parking::Vehicle*, std::pair<glm::vec3, double>> standing;
    for (parking::Vehicle* vehicle : scene.FindObjectsOfType<parking::Vehicle>(false)) {
        if (vehicle->State() != CarState::Forward) {
            continue;
        }
        const glm::vec3 p = vehicle->GetGameObject().GetPosition();
        auto it = _standing.find(vehicle);
        // Moves under 0.01 units between the stored point and now count as standing. The old point
        // and time are kept, so slow creeping adds up against the first point until it passes the
        // limit.
        if (it != _standing.end() && glm::length(it->second.first - p) < 0.01f) {
            standing[vehicle] = it->second;
            const double still = now - it->second.second;
            // The one-second window counts a standstill once without a flag. Standing since 5 with
            // looks each second: at 15 it is 10 s, not yet over; at 16 it is 11 s and counts; at
            // 17 it is 12 s, past the window.
            if (still > kMaxStandingSeconds && still <= kMaxStandingSeconds + 1.0) {
                ++_stuckVehicles;
            }
        } else {
            standing[vehicle] = {p, now};
        }
    }
    _standing.swap(standing);
}

void GameInvariants::CheckRequests(gameplay::Run& run, clientsystem::RequestServiceManager& manager,
                                   bool firstLevel, double now) {
    const auto& requests = manager.GetRequests();
    _maxOpenRequests = std::max(_maxOpenRequests, static_cast<int>(requests.size()));
    std::map<const clientsystem::IRequest*, Waiting> since;
    std::set<const clientsystem::Handler*> held;
    std::set<const clientsystem::Handler*> shared;
    for (const auto& request : requests) {
        if (const clientsystem::Handler* slot = request->GetHandler()) {
            // The first holder of a slot enters held, the second enters shared and is reported,
            // and a third is already in shared and stays silent. The insert into shared runs
            // before the look at _sharedSlots, so a lasting clash stays recorded and is not
            // reported again at each look.
            if (!held.insert(slot).second && shared.insert(slot).second &&
                _sharedSlots.count(slot) == 0) {
                Fail("two open requests hold one " + std::string(EnumName(slot->GetRequestType())) +
                     " slot");
            }
        }
        const int state = static_cast<int>(request->GetRequestState());
        // A wait carries over only while the state is the same; a new state starts a new wait with
        // its own report.
        auto it = _requestSince.find(request.get());
        Waiting waiting = it != _requestSince.end() && it->second.state == state
                              ? it->second
                              : Waiting{state, now, false};
        // Only time in which it could go on counts: a request waiting for a locked station or
        // for busy slots and workers waits as the game intends, however long, and is not stuck
        // the moment it is taken at last.
        if (!request->IsBeingTakingCare() && !CouldBeServed(*request, run, manager, firstLevel)) {
            // Moves the start along while nothing can serve the request. One that waits from 100
            // and finds a free slot only after 400 counts from 400, and is reported once past 640,
            // not 340.
            waiting.since = now;
        } else if (!waiting.reported && now - waiting.since > kMaxRequestWaitSeconds) {
            waiting.reported = true;
            ++_stuckRequests;
            Fail("a " + std::string(EnumName(request->GetRequestType())) +
                 " request has waited in state " +
                 std::string(EnumName(request->GetRequestState())) + " for over " +
                 std::to_string(static_cast<int>(kMaxRequestWaitSeconds)) + " s" +
                 (request->IsBeingTakingCare() ? "" : " while it could be served"));
        }
        since[request.get()] = waiting;
    }
    // Drops the requests that are no longer open and makes this look's shared slots the ones
    // already reported for the next.
    _requestSince.swap(since);
    _sharedSlots.swap(shared);
}

void GameInvariants::CheckWorkers(clientsystem::RequestServiceManager& manager, double now) {
    for (clientsystem::IWorker* worker : manager.GetWorkerFactory().GetAll()) {
        auto it = _busySince.find(worker);
        if (it == _busySince.end()) {
            // Counts every time it becomes free, however briefly: a worker taken again in the
            // same frame never shows free to a once-a-second look.
            std::weak_ptr<FreeCounts> counts = _freeCounts;
            // The listener holds the counts weakly, so a notice that comes after this object or
            // its watched run is gone finds nothing to lock and does nothing.
            worker->OnFree().Add(platform::ListenerKey{_freeCounts.get(), 0},
                                 [counts](clientsystem::IWorker* freed) {
                                     if (auto alive = counts.lock()) {
                                         ++alive->frees[freed];
                                     }
                                 });
            // A worker seen for the first time starts its busy stretch now, even if it was busy
            // before.
            it = _busySince.emplace(worker, Busy{_freeCounts->frees[worker], now, false}).first;
        }
        Busy& busy = it->second;
        const int frees = _freeCounts->frees[worker];
        // A changed count means the worker was free between two looks. With 3 frees stored and 4
        // now, the stretch restarts although the worker looks busy both times.
        if (!worker->IsBusy() || frees != busy.frees) {
            busy = Busy{frees, now, false};
        } else if (!busy.reported && now - busy.since > kMaxWorkerBusySeconds) {
            busy.reported = true;
            ++_stuckWorkers;
            Fail("a worker has been busy for over " +
                 std::to_string(static_cast<int>(kMaxWorkerBusySeconds)) +
                 " s without becoming free");
        }
    }
}

}  // namespace carlot::game
