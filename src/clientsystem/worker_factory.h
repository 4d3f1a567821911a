#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "clientsystem/factory.h"
#include "clientsystem/worker.h"
#include "platform/object.h"

namespace carlot::clientsystem {

/* Every worker of the run, receivers and manufacturers mixed, in order of addition; finds the
   free worker nearest to a point. Nothing is removed; a worker whose scene object is gone is
   passed over. */
class WorkerFactory : public platform::Object, public IFactory<IWorker> {
public:
    platform::Notification<IFactory<IWorker>*, IWorker*>& OnAdded() override { return _onAdded; }
    /* Appends the worker and raises OnAdded. */
    void Add(IWorker* worker) override;

    /* Number of receivers in the list. */
    int GetMiddlemanCount() const;
    /* Number of manufacturers serving exactly `requestType`. */
    int GetManufacturerCount(RequestType requestType) const;
    /* The nearest free manufacturer of exactly `requestType` (one tagged All matches none);
       of equally near ones the earliest added. */
    IWorker* GetManufacturer(const glm::vec3& targetPos, RequestType requestType) const;
    /* The nearest free receiver; of equally near ones the earliest added. */
    IReceiver* GetRequestReceiver(const glm::vec3& targetPos) const;
    /* Every receiver, busy or free, in list order. */
    std::vector<IWorker*> GetAllReceiver() const;
    /* Every live worker in list order. */
    std::vector<IWorker*> GetAll() const;

private:
    struct Entry {
        IWorker* worker;
        platform::LifeToken life;  // empty token: a worker that is no scene object
        bool owned;
        bool Alive() const { return !owned || !life.expired(); }
    };
    platform::Notification<IFactory<IWorker>*, IWorker*> _onAdded;
    std::vector<Entry> _workerList;
};

}  // namespace carlot::clientsystem
