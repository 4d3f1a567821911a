/*
 * Keeps workers in one list and answers counts and nearest-free searches by scanning it, telling
 * receivers from manufacturers by dynamic_cast at query time. The life token stored with an entry
 * lets a scan skip a worker whose object has died. The searches read IsBusy but reserve nothing,
 * so a caller must make the found worker busy before searching again, or it may get the same one.
 */
#include "clientsystem/worker_factory.h"

#include <limits>

#include <glm/geometric.hpp>

namespace carlot::clientsystem {

void WorkerFactory::Add(IWorker* worker) {
    if (worker == nullptr) {
        return;
    }
    // A worker that is no platform::Object has no life to watch: it is stored with owned false,
    // counts as alive for good, and must outlive the use of this list.
    const auto* object = dynamic_cast<const platform::Object*>(worker);
    _workerList.push_back(Entry{worker, object != nullptr ? object->Life() : platform::LifeToken{},
                                object != nullptr});
    // Raised after the append, so a listener that queries the factory already finds the new
    // worker.
    _onAdded.Raise(this, worker);
}

int WorkerFactory::GetMiddlemanCount() const {
    int count = 0;
    for (const Entry& e : _workerList) {
        // Alive() has to come first, because dynamic_cast reads the object itself, which is gone
        // once the token has expired.
        if (e.Alive() && dynamic_cast<IReceiver*>(e.worker) != nullptr) {
            ++count;
        }
    }
    return count;
}

int WorkerFactory::GetManufacturerCount(RequestType requestType) const {
    int count = 0;
    for (const Entry& e : _workerList) {
        if (!e.Alive()) {
            continue;
        }
        if (auto* m = dynamic_cast<IManufacturer*>(e.worker);
            m != nullptr && m->GetRequestType() == requestType) {
            ++count;
        }
    }
    return count;
}

IWorker* WorkerFactory::GetManufacturer(const glm::vec3& targetPos, RequestType requestType) const {
    float best = std::numeric_limits<float>::max();
    IWorker* found = nullptr;
    for (const Entry& e : _workerList) {
        if (!e.Alive()) {
            continue;
        }
        auto* m = dynamic_cast<IManufacturer*>(e.worker);
        if (m == nullptr || m->IsBusy() || m->GetRequestType() != requestType) {
            continue;
        }
        const float d = glm::distance(m->GetWorldData().pos, targetPos);
        // The strict comparison keeps the earlier entry on a tie: with distances 5, 3 and 3, the
        // second worker is returned.
        if (d < best) {
            best = d;
            found = m;
        }
    }
    return found;
}

IReceiver* WorkerFactory::GetRequestReceiver(const glm::vec3& targetPos) const {
    float best = std::numeric_limits<float>::max();
    IReceiver* found = nullptr;
    for (const Entry& e : _workerList) {
        if (!e.Alive()) {
            continue;
        }
        auto* r = dynamic_cast<IReceiver*>(e.worker);
        if (r == nullptr || r->IsBusy()) {
            continue;
        }
        const float d = glm::distance(r->GetWorldData().pos, targetPos);
        if (d < best) {
            best = d;
            found = r;
        }
    }
    // Still null when every receiver is busy or gone, so callers must check the result.
    return found;
}

std::vector<IWorker*> WorkerFactory::GetAllReceiver() const {
    std::vector<IWorker*> out;
    for (const Entry& e : _workerList) {
        if (e.Alive() && dynamic_cast<IReceiver*>(e.worker) != nullptr) {
            out.push_back(e.worker);
        }
    }
    return out;
}

std::vector<IWorker*> WorkerFactory::GetAll() const {
    std::vector<IWorker*> out;
    for (const Entry& e : _workerList) {
        if (e.Alive()) {
            out.push_back(e.worker);
        }
    }
    return out;
}

}  // namespace carlot::clientsystem
