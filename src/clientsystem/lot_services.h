#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "platform/json.h"
#include "platform/object.h"

namespace carlot::platform {
class GameObject;
class Scene;
}  // namespace carlot::platform

namespace carlot::clientsystem {

/* Money as the lot earns and spends it: the balances, the profit booster and tip coins. The
   economy registers its implementation in the scene's services as `IWallet`; without one the
   lot runs on `NullWallet` (nothing is paid, nothing is affordable, no tips). */
class IWallet {
public:
    virtual ~IWallet() = default;
    virtual bool IsEnough(const foundation::IdleNumber& amount, CurrencyType type) const = 0;
    /* The balance of that currency, read from the store. */
    virtual foundation::IdleNumber GetAmount(CurrencyType type) const = 0;
    /* Takes `cost` when the balance covers it; false (and nothing changed) otherwise. */
    virtual bool ConsumeResource(const foundation::IdleNumber& cost, CurrencyType type,
                                 SourceType source) = 0;
    virtual void AddResource(const foundation::IdleNumber& amount, CurrencyType type,
                             SourceType source) = 0;
    /* Calls `onChanged` after every balance change until removed (owner-keyed; skipped once
       the owner is destroyed). */
    virtual void AddListener(const platform::Object* owner, std::function<void()> onChanged) = 0;
    virtual void RemoveListener(const platform::Object* owner) = 0;
    /* The profit booster's income multiplier (1 when it is off). */
    virtual float GetActiveMultiplier() const = 0;
    /* Whether a finished service drops a tip coin (draws a random number). */
    virtual bool GetTipChance() = 0;
    /* The value of the next tip coin. */
    virtual foundation::IdleNumber GetCurrentTipAmount() const = 0;
    /* Creates a tip coin under `parent` at `position`; nullptr when there is no coin template. */
    virtual platform::GameObject* InstantiateTip(const foundation::IdleNumber& value,
                                                 CurrencyType type, SourceType source,
                                                 platform::GameObject* parent,
                                                 const glm::vec3& position) = 0;
};

/* The wallet of a lot without an economy: nothing is paid or affordable, no tips drop. */
class NullWallet final : public IWallet {
public:
    bool IsEnough(const foundation::IdleNumber&, CurrencyType) const override { return false; }
    foundation::IdleNumber GetAmount(CurrencyType) const override { return {}; }
    bool ConsumeResource(const foundation::IdleNumber&, CurrencyType, SourceType) override {
        return false;
    }
    void AddResource(const foundation::IdleNumber&, CurrencyType, SourceType) override {}
    void AddListener(const platform::Object*, std::function<void()>) override {}
    void RemoveListener(const platform::Object*) override {}
    float GetActiveMultiplier() const override { return 1.0f; }
    bool GetTipChance() override { return false; }
    foundation::IdleNumber GetCurrentTipAmount() const override { return {}; }
    platform::GameObject* InstantiateTip(const foundation::IdleNumber&, CurrencyType, SourceType,
                                         platform::GameObject*, const glm::vec3&) override {
        return nullptr;
    }
};

/* What the lot asks of the game around it: which level is played, the progress multipliers
   and speeds of the record, the tutorial flag, tasks and analytics. `GameplayManager` (through
   the bootstrap) registers it in the scene's services as `IGameContext`; without one the lot
   runs on `DefaultGameContext`. */
class IGameContext {
public:
    virtual ~IGameContext() = default;
    /* True on the first run of the first outer run. */
    virtual bool IsFirstLevel() const = 0;
    virtual bool IsFirstTaskAffordable() const = 0;
    virtual bool IsAllTaskCompleted() const = 0;
    /* Walking speed of workers (metres per second). */
    virtual float GetWorkerSpeed() const = 0;
    /* The station's permanent multiplier of that kind; 1 when none is stored. */
    virtual float GetPermanentMultiplier(UpgradeType upgradeType,
                                         RequestType requestType) const = 0;
    /* Replaces the station's permanent multiplier of that kind and saves the record. */
    virtual void SetPermanentMultiplier(UpgradeType upgradeType, RequestType requestType,
                                        float multiplier) = 0;
    /* Workers, and cars, move `factor` times as fast from now on (stored in the record). */
    virtual void MultiplyWorkerSpeed(float factor) = 0;
    virtual void MultiplyCarSpeed(float factor) = 0;
    /* The tutorial's task-tutorial flag. */
    virtual int GetTaskTutorialTriggered() const = 0;
    virtual void SetTaskTutorialTriggered(int value) = 0;
    /* Sets the tutorial's current step. */
    virtual void SetTutorialStep(int step) = 0;
    /* Sends an analytics event with the current level. */
    virtual void SendAnalyticsEvent(const std::string& name, const platform::Json& parameters) = 0;
};

/* A game context with the record's defaults: not the first level, multipliers 1, workers
   walk at 5, no tasks, nothing sent. */
class DefaultGameContext : public IGameContext {
public:
    bool IsFirstLevel() const override { return false; }
    bool IsFirstTaskAffordable() const override { return false; }
    bool IsAllTaskCompleted() const override { return false; }
    float GetWorkerSpeed() const override { return 5.0f; }
    float GetPermanentMultiplier(UpgradeType, RequestType) const override { return 1.0f; }
    void SetPermanentMultiplier(UpgradeType, RequestType, float) override {}
    void MultiplyWorkerSpeed(float) override {}
    void MultiplyCarSpeed(float) override {}
    int GetTaskTutorialTriggered() const override { return 0; }
    void SetTaskTutorialTriggered(int) override {}
    void SetTutorialStep(int) override {}
    void SendAnalyticsEvent(const std::string&, const platform::Json&) override {}
};

/* The scene's wallet, or a shared null wallet. */
IWallet& WalletOf(const platform::Scene& scene);
/* The scene's game context, or a shared default one. */
IGameContext& GameContextOf(const platform::Scene& scene);

}  // namespace carlot::clientsystem
