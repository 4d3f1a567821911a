#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "clientsystem/factory.h"
#include "clientsystem/handler.h"
#include "clientsystem/station_contracts.h"
#include "clientsystem/station_levels.h"
#include "foundation/game_types.h"
#include "platform/object.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::clientsystem {

class IHandlerGenerator;
class IManufacturerGenerator;

/* One station kind of the run: its service slots, its level, its lock state, its unlock and
   upgrade operations and the bonuses its levels grant. Slots may stand in the list more than
   once (the slot generator wraps around); each entry is offered on its own. */
class HandlerFactory : public platform::Object,
                       public IFactory<Handler>,
                       public ILockable,
                       public IUpgradable {
public:
    using StationList = std::vector<std::unique_ptr<HandlerFactory>>;

    HandlerFactory(platform::Scene& scene, IHandlerGenerator* handlerGenerator,
                   IManufacturerGenerator* manufacturerGenerator, RequestType request,
                   ClientType clientType);
    ~HandlerFactory() override;

    /* The run's station list this kind belongs to (for the first-factory rule). */
    void BindStationList(const StationList* stations) { _stations = stations; }

    /* Called once by the run after the upgrade data is assigned and the stored slots are on:
       shows the lock state of the kind's lot area. */
    void Init();

    platform::Notification<IFactory<Handler>*, Handler*>& OnAdded() override { return _onAdded; }
    /* Appends the slot, gives it the current price and duration, raises OnAdded. */
    void Add(Handler* handler) override;

    /* The free slot for a client at `pos`: in list order when the kind says so, else the
       nearest (a later slot must be strictly nearer than the current best's own position). */
    Handler* GetAppropriateHandler(const glm::vec3& pos) const;
    int GetCount() const { return static_cast<int>(_handlers.size()); }
    RequestType GetCorrespondedRequest() const { return _request; }
    ClientType GetCorrespondedClient() const { return _clientType; }
    /* The slots in list order (repeated entries included; slots that are gone left out). */
    std::vector<Handler*> GetAllHandler() const;
    /* World position of the kind's lot area (zero without one). */
    glm::vec3 GetPosition() const;

    // ILockable
    bool Lock() override;
    bool Unlock() override;
    foundation::IdleNumber GetUnlockCost() const override;
    /* True while the kind has no slot. */
    bool IsLocked() const override { return _handlers.empty(); }
    bool IsUnLockable() const override;

    // IUpgradable
    IStationLevels* GetRuntimeUpgradableData() const override {
        return _runtimeUpgradableData.get();
    }
    /* Takes the level state over; the run assigns it once at start. */
    void SetRuntimeUpgradableData(std::unique_ptr<IStationLevels> data);
    bool Upgrade() override;
    float GetProgress() const override;
    /* True without upgrade data, or at the last level. */
    bool IsMaxLevel() const override;
    bool IsAffordable() const override;
    glm::ivec2 GetUnitProgress() const override;
    void MultiplyUpgradeData(UpgradeType type, float amount) override;

    /* Gives the slot the current level's price and duration (with permanent multipliers). */
    void SyncHandlerData(Handler* handler) const;

private:
    /* The first station kind of the run that is not parking, or nullptr. */
    HandlerFactory* FirstFactory() const;
    /* Applies one bonus of a level. */
    void UpdateHandlerData(float amount, UpgradeType upgradeType);
    void SendEvents(int nextLevel);
    void OnCurrencyUpdated();

    platform::Scene* _scene;
    platform::Notification<IFactory<Handler>*, Handler*> _onAdded;
    std::vector<platform::Handle<Handler>> _handlers;
    RequestType _request;
    ClientType _clientType;
    IHandlerGenerator* _handlerGenerator;
    IManufacturerGenerator* _manufacturerGenerator;
    std::unique_ptr<IStationLevels> _runtimeUpgradableData;
    const StationList* _stations = nullptr;
    bool _waitingForFirstTask = false;
};

}  // namespace carlot::clientsystem
