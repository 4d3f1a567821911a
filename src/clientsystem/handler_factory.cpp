/*
 * Keeps one station kind's slots and level, and turns level progress into prices, bonuses and
 * events. Slots come in through Add, and that list alone decides whether the kind is locked.
 * Upgrade charges the wallet, moves the level index, applies the new level's bonuses and then
 * refreshes the slots through SyncHandlerData, because each slot holds its own copy of price and
 * duration. Lock, Unlock and SendEvents also look at the other kinds, so the station list has to
 * be bound before they run.
 */
#include "clientsystem/handler_factory.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "clientsystem/generator.h"
#include "clientsystem/handler_parent.h"
#include "clientsystem/lot_services.h"
#include "foundation/event_system_manager.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace carlot::clientsystem {

// The scene and both generators are borrowed, not owned. A null generator only makes the steps
// that need it do nothing, but the scene is used without a check and must still exist when the
// wallet, context or events are reached.
HandlerFactory::HandlerFactory(platform::Scene& scene, IHandlerGenerator* handlerGenerator,
                               IManufacturerGenerator* manufacturerGenerator, RequestType request,
                               ClientType clientType)
    : _scene(&scene),
      _request(request),
      _clientType(clientType),
      _handlerGenerator(handlerGenerator),
      _manufacturerGenerator(manufacturerGenerator) {}

// The wallet skips listeners whose owner is gone, so nothing is removed here (the wallet may
// already be gone itself when a run is torn down with its scene).
HandlerFactory::~HandlerFactory() = default;

void HandlerFactory::Init() {
    handlerParent* parent =
        _handlerGenerator != nullptr ? _handlerGenerator->GetHandlerParent(_request) : nullptr;
    if (parent == nullptr) {
        return;
    }
    if (IsLocked()) {
        Lock();
    } else {
        parent->SetLockedAreaActive(false);
    }
}

// The slot gets its price and duration before OnAdded is raised, so listeners see it ready for
// service. The first slot added is also what ends the locked state.
void HandlerFactory::Add(Handler* handler) {
    if (handler == nullptr) {
        return;
    }
    _handlers.emplace_back(handler);
    SyncHandlerData(handler);
    _onAdded.Raise(this, handler);
}

Handler* HandlerFactory::GetAppropriateHandler(const glm::vec3& pos) const {
    if (_handlers.empty()) {
        return nullptr;
    }
    Handler* best = nullptr;
    // Finds the earliest free slot. It is the final answer for kinds used in list order and the
    // starting candidate for the distance search below. Handles whose slot is gone come back null
    // and are passed over.
    for (const auto& entry : _handlers) {
        if (Handler* slot = entry.Get(); slot != nullptr && !slot->IsBusy()) {
            best = slot;
            break;
        }
    }
    if (best == nullptr) {
        return nullptr;
    }
    if (_handlerGenerator != nullptr && _handlerGenerator->ShouldFindByOrder(_request)) {
        return best;
    }
    for (const auto& entry : _handlers) {
        Handler* slot = entry.Get();
        if (slot == nullptr || slot->IsBusy()) {
            continue;
        }
        const float d1 = glm::distance(slot->GetWorldData().pos, pos);
        const float d2 = glm::distance(best->GetGameObject().GetPosition(), pos);
        if (d1 < d2) {
            best = slot;
        }
    }
    return best;
}

std::vector<Handler*> HandlerFactory::GetAllHandler() const {
    std::vector<Handler*> out;
    out.reserve(_handlers.size());
    // Nothing takes entries out of `_handlers`, so a slot that is gone still counts in GetCount
    // and still keeps the kind unlocked, but it is missing from this result.
    for (const auto& entry : _handlers) {
        if (Handler* slot = entry.Get()) {
            out.push_back(slot);
        }
    }
    return out;
}

glm::vec3 HandlerFactory::GetPosition() const {
    handlerParent* parent =
        _handlerGenerator != nullptr ? _handlerGenerator->GetHandlerParent(_request) : nullptr;
    return parent != nullptr ? parent->GetGameObject().GetPosition() : glm::vec3(0.0f);
}

HandlerFactory* HandlerFactory::FirstFactory() const {
    if (_stations == nullptr) {
        return nullptr;
    }
    // List order decides which station is first. Parking is passed over, so it never holds back
    // the other kinds even when it heads the list.
    for (const auto& station : *_stations) {
        if (station && station->GetCorrespondedRequest() != RequestType::Park) {
            return station.get();
        }
    }
    return nullptr;
}

bool HandlerFactory::Lock() {
    HandlerFactory* first = FirstFactory();
    handlerParent* parent =
        _handlerGenerator != nullptr ? _handlerGenerator->GetHandlerParent(_request) : nullptr;
    if (parent == nullptr) {
        return true;
    }
    // While the first station is locked only it may be unlocked.
    const bool waitForFirst = first != nullptr && first->IsLocked() && first != this;
    // While the first station has no slot, another locked kind shows no sign and the first one
    // shows its own. Once the first has a slot, each locked kind shows its sign.
    parent->SetLockedAreaActive(!waitForFirst);
    parent->SetIconAndHeaderActive(true);
    return true;
}

bool HandlerFactory::Unlock() {
    // A kind without a next slot still reports success, but its signs stay as they are. The cost
    // is neither checked nor taken here; that is up to the caller.
    if (_handlerGenerator == nullptr || _handlerGenerator->GetNextHandler(_request) == nullptr) {
        return true;
    }
    if (handlerParent* parent = _handlerGenerator->GetHandlerParent(_request)) {
        parent->SetLockedAreaActive(false);
        parent->SetIconAndHeaderActive(false);
    }
    _handlerGenerator->Generate(_request, true);
    // Unlocking the first station lifts the wait that Lock put on the others, so the signs it kept
    // hidden are switched on here for the kinds that are still locked.
    if (FirstFactory() == this && _stations != nullptr) {
        for (const auto& station : *_stations) {
            if (!station || !station->IsLocked()) {
                continue;
            }
            if (handlerParent* other =
                    _handlerGenerator->GetHandlerParent(station->GetCorrespondedRequest())) {
                other->SetLockedAreaActive(true);
            }
        }
    }
    return true;
}

foundation::IdleNumber HandlerFactory::GetUnlockCost() const {
    return _runtimeUpgradableData ? _runtimeUpgradableData->GetUnlockCost()
                                  : foundation::IdleNumber();
}

bool HandlerFactory::IsUnLockable() const {
    return WalletOf(*_scene).IsEnough(GetUnlockCost(), CurrencyType::Cash);
}

void HandlerFactory::SetRuntimeUpgradableData(std::unique_ptr<IStationLevels> data) {
    _runtimeUpgradableData = std::move(data);
}

bool HandlerFactory::IsMaxLevel() const {
    // Counting a kind without level data as finished keeps it from blocking the all-stations check
    // in SendEvents, and lets GetProgress use the data without a null check of its own.
    if (!_runtimeUpgradableData) {
        return true;
    }
    return _runtimeUpgradableData->InGameCurrentLevel() >=
           _runtimeUpgradableData->MaxUpgradeLevel();
}

bool HandlerFactory::IsAffordable() const {
    if (!_runtimeUpgradableData) {
        return false;
    }
    return WalletOf(*_scene).IsEnough(_runtimeUpgradableData->GetCurrentCost(), CurrencyType::Cash);
}

bool HandlerFactory::Upgrade() {
    if (!_runtimeUpgradableData) {
        return false;
    }
    IStationLevels& data = *_runtimeUpgradableData;
    // This is the index before the upgrade, and the rest of the method counts from it: with 4
    // here, the level reached is entry 5 of the level list.
    const int index = data.InGameCurrentIndex();
    if (!IsAffordable()) {
        return false;
    }
    // The cost is taken before the index moves, so the amount charged is the one IsAffordable has
    // just approved and not that of the next level.
    WalletOf(*_scene).ConsumeResource(data.GetCurrentCost(), CurrencyType::Cash,
                                      SourceType::Upgrade);
    data.SetInGameCurrentIndex(index + 1);

    // Bonuses of the new level: its yields, then its one-off bonus list.
    const auto& levels = data.GetAllUpgradeLevelData();
    // An index outside the list grants nothing. With 25 entries, an old index of 23 still reaches
    // entry 24, while 24 would point past the end.
    if (index + 1 >= 0 && index + 1 < static_cast<int>(levels.size())) {
        const UpgradeLevelData& level = levels[static_cast<size_t>(index + 1)];
        for (const auto& pair : level.yields) {
            UpdateHandlerData(pair.Value, pair.Key);
        }
        if (level.eventUpgradeDataList.has_value()) {
            for (const auto& bonus : *level.eventUpgradeDataList) {
                UpdateHandlerData(bonus.amount, bonus.upgradeType);
            }
        }
    }
    // Runs after the index has moved, so old slots get the new level's values too. A slot listed
    // twice is just written twice with the same values.
    for (Handler* slot : GetAllHandler()) {
        SyncHandlerData(slot);
    }
    SendEvents(index + 1);

    IGameContext& context = GameContextOf(*_scene);
    if (context.IsFirstLevel()) {
        // These tests use the old index, so 1 matches the upgrade that brings the station to index
        // 2.
        if (index == 1) {
            if (context.IsFirstTaskAffordable()) {
                foundation::EventSystemManager::Of(*_scene).InvokeEvent(
                    foundation::EventId::Arrived3);
            } else {
                context.SetTaskTutorialTriggered(-1);
                IWallet& wallet = WalletOf(*_scene);
                // Removing first keeps a single wallet listener for this station, whatever was
                // registered under it before.
                wallet.RemoveListener(this);
                wallet.AddListener(this, [this]() { OnCurrencyUpdated(); });
                _waitingForFirstTask = true;
            }
        } else if (index == 13) {
            foundation::EventSystemManager::Of(*_scene).InvokeEvent(foundation::EventId::Arrived15);
        } else if (index == 16) {
            foundation::EventSystemManager::Of(*_scene).InvokeEvent(foundation::EventId::Arrived22);
        }
    }
    return true;
}

void HandlerFactory::OnCurrencyUpdated() {
    if (!GameContextOf(*_scene).IsFirstTaskAffordable()) {
        return;
    }
    // The listener goes before the event is raised, so a wallet change caused by the event cannot
    // come back here and raise it again.
    WalletOf(*_scene).RemoveListener(this);
    _waitingForFirstTask = false;
    foundation::EventSystemManager::Of(*_scene).InvokeEvent(foundation::EventId::Arrived3);
}

void HandlerFactory::UpdateHandlerData(float amount, UpgradeType upgradeType) {
    switch (upgradeType) {
        case UpgradeType::IncreaseHandler:
            if (_handlerGenerator != nullptr) {
                // The amount is cut to a whole number: 2.9 makes two slots, and anything below 1
                // makes none.
                for (int i = 0; i < static_cast<int>(amount); ++i) {
                    _handlerGenerator->Generate(_request, true);
                }
            }
            break;
        // This bonus is only announced; neither the amount nor any price is used in this branch.
        case UpgradeType::MultiplyYield:
            foundation::EventSystemManager::Of(*_scene).InvokeEvent(
                foundation::EventId::BonusProfitUnlocked);
            break;
        case UpgradeType::IncreaseWorker:
            // Workers of a station's own bonus serve that station.
            if (_manufacturerGenerator != nullptr) {
                for (int i = 0; i < static_cast<int>(amount); ++i) {
                    _manufacturerGenerator->Generate(_request);
                }
            }
            break;
        default:
            break;
    }
}

// Upgrade calls this after storing the new index, so IsMaxLevel already judges the level just
// reached. `nextLevel` is that zero-based index.
void HandlerFactory::SendEvents(int nextLevel) {
    IGameContext& context = GameContextOf(*_scene);
    const std::string type(EnumName(_request));
    context.SendAnalyticsEvent("StationUpgrade",
                               platform::Json{{"type", type}, {"level", nextLevel}});
    if (IsMaxLevel()) {
        context.SendAnalyticsEvent("GeneratorMaxLevel", platform::Json{{"type", type}});
        // One unfinished station is enough to stop the search. Null entries are skipped, and
        // without a bound list the answer stays true.
        bool allMax = true;
        if (_stations != nullptr) {
            for (const auto& station : *_stations) {
                if (station && !station->IsMaxLevel()) {
                    allMax = false;
                    break;
                }
            }
        }
        if (allMax) {
            context.SendAnalyticsEvent("StationsCompleted", platform::Json::object());
            if (context.IsAllTaskCompleted()) {
                context.SendAnalyticsEvent("AllCompleted", platform::Json::object());
            }
        }
    }
    foundation::EventSystemManager::Of(*_scene).InvokeEvent(foundation::EventId::StationUpgrade);
}

float HandlerFactory::GetProgress() const {
    if (IsMaxLevel()) {
        return 1.0f;
    }
    const int level = _runtimeUpgradableData->InGameCurrentIndex() + 1;
    const std::vector<int> milestones = _runtimeUpgradableData->GetEventLevelsForUi();
    // Finds the first milestone still ahead. With milestones 10 and 25, level 15 gives (15 - 10) /
    // (25 - 10), about 0.33. Reaching 10 exactly starts the next stretch at 0, and from 25 on the
    // result is 1.
    const auto it =
        std::find_if(milestones.begin(), milestones.end(), [level](int m) { return m > level; });
    if (it == milestones.end()) {
        return 1.0f;
    }
    const size_t i = static_cast<size_t>(it - milestones.begin());
    // Before the first milestone there is no earlier one to subtract, so progress counts from
    // zero: level 4 of 10 gives 0.4.
    if (i == 0) {
        return static_cast<float>(level) / static_cast<float>(milestones[0]);
    }
    return static_cast<float>(level - milestones[i - 1]) /
           static_cast<float>(milestones[i] - milestones[i - 1]);
}

glm::ivec2 HandlerFactory::GetUnitProgress() const {
    if (!_runtimeUpgradableData) {
        return glm::ivec2(0, 0);
    }
    const std::vector<int> milestones = _runtimeUpgradableData->GetEventLevelsForUi();
    const int n = static_cast<int>(milestones.size());
    if (IsMaxLevel()) {
        return glm::ivec2(n, n);
    }
    if (n == 0) {
        return glm::ivec2(0, 0);
    }
    const int level = _runtimeUpgradableData->InGameCurrentIndex() + 1;
    // A milestone counts as soon as its level is reached: with 10, 25 and 50, level 25 gives (2,
    // 3).
    const int reached = static_cast<int>(
        std::count_if(milestones.begin(), milestones.end(), [level](int m) { return m <= level; }));
    return glm::ivec2(reached, n);
}

void HandlerFactory::MultiplyUpgradeData(UpgradeType type, float amount) {
    if (_runtimeUpgradableData) {
        _runtimeUpgradableData->MultiplyYield(type, amount);
    }
    // The multiplier changes only the level data, so the slots need a fresh copy to charge by it.
    for (Handler* slot : GetAllHandler()) {
        SyncHandlerData(slot);
    }
}

void HandlerFactory::SyncHandlerData(Handler* handler) const {
    // Without level data the slot keeps the price and duration it already has.
    if (!_runtimeUpgradableData || handler == nullptr) {
        return;
    }
    handler->ProductPrice = _runtimeUpgradableData->GetCurrentPrize();
    handler->Duration = _runtimeUpgradableData->GetProductionTime();
}

}  // namespace carlot::clientsystem
