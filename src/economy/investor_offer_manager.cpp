/*
 * Runs the investor's visits and pays what they offer. A routine begun in Start alternates Appear
 * and Disappear; Appear arms one tap, the tap leads to OnInvestorPressed, and the claim button
 * leads through FreeClaim or PaidClaim to Reward. The stored free-offer mark steers several of
 * these steps: it sets the amount, picks the screen variant and keeps the investor from leaving.
 * Callbacks handed to the tap, the screen, the advert and the runner carry this component's life
 * token, so a late one does nothing.
 */
#include "economy/investor_offer_manager.h"

#include "economy/ad_utility.h"
#include "economy/currency_manager.h"
#include "economy/current_run_info.h"
#include "economy/economy_ui.h"
#include "economy/offer_base_so.h"
#include "economy/profit_manager.h"
#include "foundation/delayed_action_runner.h"
#include "foundation/mero_pref_adapter.h"
#include "remote/remote_config_manager.h"
#include "services/halyard_event_manager.h"

namespace carlot::economy {

using foundation::IdleNumber;
using services::EventKey;
using services::HalyardEventManager;

void InvestorOfferManager::SetInvestor(platform::GameObject* king,
                                       platform::InterfaceHandle<IOneShotTap> tap) {
    _king = king;
    _clickListener = tap;
}

IdleNumber InvestorOfferManager::GetOfferAmount() {
    // The second argument is a power of ten: 2.4 with exponent 3 is 2400.
    return IsFreeOfferAvailable() ? IdleNumber(2.4, 3)
                                  : ProfitManager::Instance()->GetCurrentInvestment();
}

bool InvestorOfferManager::IsFreeOfferAvailable() {
    // A store without the key reads as 0, so a new player starts with the free offer available.
    return foundation::MeroPrefAdapter::GetInt(FREE_OFFER_KEY, 0) == 0;
}

void InvestorOfferManager::SetFreeKingsOfferActive() {
    foundation::MeroPrefAdapter::SetInt(FREE_OFFER_KEY, 1);
}

std::function<void()> InvestorOfferManager::Guarded(void (InvestorOfferManager::*method)()) {
    // The token is tested before `this` is touched, because the holder of the callback may outlive
    // the manager.
    return [this, method, life = Life()]() {
        if (!life.expired()) {
            (this->*method)();
        }
    };
}

void InvestorOfferManager::Start() {
    const remote::RemoteConfigManager& remote = *remote::RemoteConfigManager::Instance(GetScene());
    // The three times are read before the loop starts, since its first wait already uses one of
    // them.
    _firstSpawnTime = remote.GetFloat(remote::RemoteKey::investor_offer_first_spawn_delay);
    _spawnInterval = remote.GetFloat(remote::RemoteKey::investor_offer_spawn_interval);
    _lifeTime = remote.GetFloat(remote::RemoteKey::investor_offer_life_time);
    _kingLoop = StartRoutine(KingLoop());
    if (platform::GameObject* vfx = m_vfx.Get()) {
        vfx->SetActive(false);
    }
    if (platform::GameObject* king = _king.Get()) {
        king->SetActive(false);
    }
}

void InvestorOfferManager::OnDisable() {
    StopRoutine(_kingLoop);
}

void InvestorOfferManager::OnDestroy() {
    _kingTween.Kill();
    if (platform::GameObject* arrow = m_arrow.Get()) {
        if (IArrowOverlay* arrows = ArrowOverlay(GetScene())) {
            arrows->RemoveArrow(*arrow);
        }
    }
}

// With the default times of 30, 15 and 60 s the investor appears at 30 s, leaves at 45 s and
// appears again at 105 s. Appear and Disappear may each return early, but the waits run
// regardless, so a skipped step does not shift the cycle.
platform::Routine InvestorOfferManager::KingLoop() {
    co_await platform::WaitForSeconds{_firstSpawnTime};
    while (true) {
        Appear();
        co_await platform::WaitForSeconds{_lifeTime};
        Disappear();
        co_await platform::WaitForSeconds{_spawnInterval};
    }
}

void InvestorOfferManager::ArmClickListener() {
    if (IOneShotTap* listener = _clickListener.Get()) {
        listener->Init(Guarded(&InvestorOfferManager::OnInvestorPressed), nullptr);
    }
}

void InvestorOfferManager::Appear() {
    // 1. Nothing to invest in before the first station is open; the rhythm goes on.
    if (CurrentRunInfo(GetScene()).IsFirstStationLocked()) {
        return;
    }
    // 2. One press.
    ArmClickListener();
    // 3. Show the investor.
    if (platform::GameObject* vfx = m_vfx.Get()) {
        vfx->SetActive(true);
    }
    if (platform::GameObject* king = _king.Get()) {
        king->SetActive(true);
        // Growing and shrinking write the same scale, so the earlier tween is stopped before a new
        // one starts. The new one begins from the scale the investor has now, even halfway through
        // a shrink.
        _kingTween.Kill();
        _kingTween = GetScene()
                         .Tweens()
                         .To<glm::vec3>([king]() { return king->GetLocalScale(); },
                                        [king](glm::vec3 scale) { king->SetLocalScale(scale); },
                                        glm::vec3(kShownScale), kScaleDuration)
                         .SetEase(platform::Ease::OutBack)
                         .SetLink(king->Life());
    }
    // 4. The arrow.
    if (platform::GameObject* arrow = m_arrow.Get()) {
        if (IArrowOverlay* arrows = ArrowOverlay(GetScene())) {
            arrows->AddArrow(*arrow);
        }
    }
    // 5. Analytics.
    HalyardEventManager::Event(EventKey::InvestorOfferAppeared);
}

void InvestorOfferManager::Disappear() {
    // The free first offer waits in the lot until it is claimed.
    if (IsFreeOfferAvailable()) {
        return;
    }
    if (platform::GameObject* arrow = m_arrow.Get()) {
        if (IArrowOverlay* arrows = ArrowOverlay(GetScene())) {
            arrows->RemoveArrow(*arrow);
        }
    }
    // Hiding is kept apart from shrinking so that the investor stays visible until the tween
    // completes; with no investor object it runs at once and still turns the effect off.
    auto hide = [this, life = Life()]() {
        if (life.expired()) {
            return;
        }
        if (platform::GameObject* vfx = m_vfx.Get()) {
            vfx->SetActive(false);
        }
        if (platform::GameObject* king = _king.Get()) {
            king->SetActive(false);
        }
    };
    platform::GameObject* king = _king.Get();
    if (king == nullptr) {
        hide();
        return;
    }
    // One visit can get here several times: from the cycle, from the closing screen and after a
    // payout. Each call replaces the running tween and goes on from the current scale.
    _kingTween.Kill();
    _kingTween = GetScene()
                     .Tweens()
                     .To<glm::vec3>([king]() { return king->GetLocalScale(); },
                                    [king](glm::vec3 scale) { king->SetLocalScale(scale); },
                                    glm::vec3(0.0f), kScaleDuration)
                     .SetLink(king->Life())
                     .OnComplete(hide);
}

void InvestorOfferManager::OnInvestorPressed() {
    // 1. A press meant for the interface does not count, and leaves the investor tappable.
    if (IsPointerOverUi(GetScene())) {
        ArmClickListener();
        return;
    }
    // 2. The offer as it stands now.
    const OfferBaseSo* offers = OfferBaseSo::Instance(GetScene());
    // A missing asset or entry leaves this null, and the screen is opened with it all the same.
    const OfferInfoSo* info = offers != nullptr ? offers->GetOffer(OfferType::Investor) : nullptr;
    const IdleNumber offer = GetOfferAmount();
    // 3. The offer screen.
    IRewardedOfferScreen* screen = OfferScreen(GetScene());
    if (screen == nullptr) {
        return;
    }
    if (IsFreeOfferAvailable()) {
        // Closing this screen without claiming leaves the investor standing, because Disappear
        // returns while the free offer is open. The press has used up the tap, which the next
        // Appear arms again.
        screen->ShowFree(offer, info, Guarded(&InvestorOfferManager::FreeClaim),
                         Guarded(&InvestorOfferManager::Disappear));
    } else {
        screen->Show(offer, info, Guarded(&InvestorOfferManager::PaidClaim),
                     Guarded(&InvestorOfferManager::Disappear));
    }
}

void InvestorOfferManager::PaidClaim() {
    if (AdUtility* ads = AdUtility::Instance(GetScene())) {
        // The payout is only handed over as a callback here; the event below does not wait for it,
        // so it records the press on the claim button.
        ads->DisplayRewarded(platform::RewardedPlacement::Income, {}, {},
                             Guarded(&InvestorOfferManager::Reward));
    }
    HalyardEventManager::Event(
        EventKey::InvestorOfferAccepted,
        platform::AnalyticsParameters{{"value", GetOfferAmount().ToString()}});
}

void InvestorOfferManager::FreeClaim() {
    // A second press of a claim button that is still on screen must not pay again.
    if (!IsFreeOfferAvailable()) {
        return;
    }
    // The payout must come before the mark is set. GetOfferAmount reads that mark, so in the other
    // order the claim would pay the current investment instead of 2400.
    Reward();
    SetFreeKingsOfferActive();
    HalyardEventManager::Event(EventKey::InvestorOfferFreeCollect);
}

void InvestorOfferManager::Reward() {
    if (CurrencyManager* currency = CurrencyManager::Instance(GetScene())) {
        currency->AddResource(GetOfferAmount(), CurrencyType::Cash, SourceType::Investor);
    }
    if (IRewardedOfferScreen* screen = OfferScreen(GetScene())) {
        screen->Hide();
    }
    // At the end of the frame: after the free claim has marked its offer used.
    if (foundation::DelayedActionRunner* runner =
            foundation::DelayedActionRunner::Instance(GetScene())) {
        runner->InvokeEndOfFrame(Guarded(&InvestorOfferManager::Disappear), 1, this);
    } else {
        StartRoutine(DisappearNextFrame());
    }
}

// Stands in for the runner when the scene has none. It too puts Disappear off to a later frame,
// since a direct call from Reward would still find the free offer open and leave the investor in
// place.
platform::Routine InvestorOfferManager::DisappearNextFrame() {
    co_await platform::WaitFrames{1};
    Disappear();
}

}  // namespace carlot::economy
