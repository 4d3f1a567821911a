#pragma once

#include <functional>

#include "foundation/idle_number.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::economy {

/* The investor who visits the lot from time to time: it appears with a pointing arrow, a tap
   opens the offer screen, and claiming the offer (through a rewarded advert) pays twenty tips
   in cash. The player's very first offer is free, pays 2400 and stays until it is claimed.

   The investor object must not be this component's own object (or an ancestor of it): hiding
   the investor would stop the appearance cycle. */
/* A tap area that hands its next press over once (`parking::ClickListener`): the investor's,
   armed by each offer. */
class IOneShotTap {
public:
    virtual ~IOneShotTap() = default;
    /* Stores both callbacks (either may be empty) and waits for one press. */
    virtual void Init(std::function<void()> mouseDown, std::function<void()> mouseUp) = 0;
};

class InvestorOfferManager : public platform::Component {
public:
    /* Store key of the free first offer's mark: 0 while it is available, 1 once claimed. */
    static constexpr const char* FREE_OFFER_KEY = "FreeKingsOfferActive";
    /* Scale of the investor while it is shown. */
    static constexpr float kShownScale = 1.5f;
    /* Seconds the investor takes to grow or shrink. */
    static constexpr float kScaleDuration = 0.15f;

    /* Where the pointing arrow aims. */
    platform::Handle<platform::GameObject> m_arrow;
    /* The effect shown while the investor is present. */
    platform::Handle<platform::GameObject> m_vfx;

    /* The investor character and the tap detection on it. */
    void SetInvestor(platform::GameObject* king, platform::InterfaceHandle<IOneShotTap> tap);

    /* The amount an offer pays now: 2400 while the free offer is available, else the current
       investment of the profit booster. */
    static foundation::IdleNumber GetOfferAmount();
    /* Whether the free first offer has not been claimed yet. */
    static bool IsFreeOfferAvailable();
    /* Uses the free first offer up for good. */
    static void SetFreeKingsOfferActive();

    float FirstSpawnTime() const { return _firstSpawnTime; }
    float SpawnInterval() const { return _spawnInterval; }
    float LifeTime() const { return _lifeTime; }

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Routine KingLoop();
    void Appear();
    void Disappear();
    void OnInvestorPressed();
    void PaidClaim();
    void FreeClaim();
    void Reward();
    platform::Routine DisappearNextFrame();
    /* Arms the click listener for one press. */
    void ArmClickListener();
    /* `method` of this manager as a callback that does nothing once the manager is gone. */
    std::function<void()> Guarded(void (InvestorOfferManager::*method)());

    platform::Handle<platform::GameObject> _king;
    platform::InterfaceHandle<IOneShotTap> _clickListener;
    float _firstSpawnTime = 30.0f;
    float _spawnInterval = 60.0f;
    float _lifeTime = 15.0f;
    platform::RoutineHandle _kingLoop;
    platform::TweenHandle _kingTween;
};

}  // namespace carlot::economy
