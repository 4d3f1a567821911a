#pragma once

#include <optional>
#include <vector>

#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "foundation/pair.h"

namespace carlot::clientsystem {

// The upgrade table of a station kind: read from the run's table by the task tables' reader,
// kept in the game data tree, worked with by the station kind through `IStationLevels`.

/* A one-off bonus granted when a station reaches a level. */
struct EventUpgradeData {
    UpgradeType upgradeType = UpgradeType::None;
    float amount = 0.0f;
};

/* One upgrade level of a station: what moving on costs and what the level yields. */
struct UpgradeLevelData {
    /* Zero-based index of the level within its station. */
    int level = 0;
    /* Price of the upgrade from this level to the next one. */
    foundation::IdleNumber cost;
    /* (DecreaseCooldown, service seconds), then (IncreasePrize, prize per service). */
    std::vector<foundation::Pair<UpgradeType, float>> yields;
    /* Bonuses of reaching this level; absent when the level has none. */
    std::optional<std::vector<EventUpgradeData>> eventUpgradeDataList;
};

/* One station kind of a run with its upgrade table. */
struct UpgradableData {
    RequestType requestType = RequestType::None;
    std::vector<UpgradeLevelData> upgradeLevelDataList;
    foundation::IdleNumber unlockCost;
};

/* A station kind's levels as the station works with them: the level it is at, what the next
   costs, what the current one yields (with the progress record's permanent multipliers) and
   which levels carry bonuses. `gameplay::RuntimeUpgradableData` is the live one. */
class IStationLevels {
public:
    virtual ~IStationLevels() = default;

    virtual int MaxUpgradeLevel() const = 0;
    virtual int InGameCurrentIndex() const = 0;
    /* Stores the index and tells the run (which saves the record). */
    virtual void SetInGameCurrentIndex(int index) = 0;
    /* The level number shown to the player. */
    int InGameCurrentLevel() const { return InGameCurrentIndex() + 1; }
    virtual RequestType GetRequestType() const = 0;

    /* The price of moving from the current level to the next. */
    virtual foundation::IdleNumber GetCurrentCost() const = 0;
    /* The prize of one service at the current level. */
    virtual foundation::IdleNumber GetCurrentPrize() const = 0;
    /* The service duration at the current level, in seconds. */
    virtual float GetProductionTime() const = 0;
    virtual foundation::IdleNumber GetUnlockCost() const = 0;
    /* `level + 1` of every level that carries bonuses, in level order. */
    virtual std::vector<int> GetEventLevelsForUi() const = 0;
    virtual const std::vector<UpgradeLevelData>& GetAllUpgradeLevelData() const = 0;
    /* The station's permanent multiplier of that kind becomes `multiplier` (replacing any
       earlier one) and the record is saved. */
    virtual void MultiplyYield(UpgradeType upgradeType, float multiplier) = 0;
};

}  // namespace carlot::clientsystem
