#pragma once

#include <glm/vec2.hpp>

#include "foundation/game_types.h"
#include "foundation/idle_number.h"

namespace carlot::clientsystem {

class IStationLevels;

/* A station as the unlock popup sees it. */
class ILockable {
public:
    virtual ~ILockable() = default;
    virtual bool Lock() = 0;
    /* Makes the station usable; called only after the price was paid. */
    virtual bool Unlock() = 0;
    virtual foundation::IdleNumber GetUnlockCost() const = 0;
    virtual bool IsLocked() const = 0;
    /* The cash balance covers the unlock price. */
    virtual bool IsUnLockable() const = 0;
};

/* A station as the upgrade popup sees it. */
class IUpgradable {
public:
    virtual ~IUpgradable() = default;
    /* Level index, request type, prize, production time and upgrade price; nullptr for a
       station without upgrade data. */
    virtual IStationLevels* GetRuntimeUpgradableData() const = 0;
    /* Pays the current upgrade price and raises the level; false (nothing changed) when the
       balance is short. */
    virtual bool Upgrade() = 0;
    /* Progress from the last milestone level to the next (0..1). */
    virtual float GetProgress() const = 0;
    virtual bool IsMaxLevel() const = 0;
    virtual bool IsAffordable() const = 0;
    /* x = milestones reached, y = milestones in total. */
    virtual glm::ivec2 GetUnitProgress() const = 0;
    virtual void MultiplyUpgradeData(UpgradeType type, float amount) = 0;
};

}  // namespace carlot::clientsystem
