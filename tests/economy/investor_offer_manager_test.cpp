/*
 * Plays the investor offer in a simulated scene and checks when the investor appears and leaves,
 * what a tap opens and what a claim pays. The fixture registers fakes for the screen, arrows,
 * pointer and advert network as scene services, then connects the manager to its scene objects. A
 * test usually sets its preferences and run state first, calls Begin to start the cycle and moves
 * time on with PlayUntil. A tap goes through the click listener to the manager, which hands the
 * fake screen two callbacks that the test then triggers as button presses.
 */
#include "economy/investor_offer_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "economy/ad_utility.h"
#include "economy/currency_manager.h"
#include "economy/economy_scene.h"
#include "economy/economy_ui.h"
#include "foundation/delayed_action_runner.h"
#include "foundation/game_stats.h"
#include "parking/click_listener.h"
#include "platform/ad_network.h"

namespace carlot::economy {
namespace {

using foundation::IdleNumber;
using foundation::MeroPrefAdapter;
using platform::RewardedResult;
using platform::TestAdNetwork;

/* The offer screen: remembers what it showed and lets the test press its buttons. */
class FakeOfferScreen final : public IRewardedOfferScreen {
public:
    struct Shown {
        IdleNumber offer;
        // Not owned: the record only keeps the pointer it was given, so the info must outlive the
        // checks that read it.
        const OfferInfoSo* info;
        bool free;
    };

    void Show(const IdleNumber& offer, const OfferInfoSo* info, std::function<void()> onClaim,
              std::function<void()> onComplete) override {
        Open({offer, info, false}, std::move(onClaim), std::move(onComplete));
    }
    void ShowFree(const IdleNumber& offer, const OfferInfoSo* info, std::function<void()> onClaim,
                  std::function<void()> onComplete) override {
        Open({offer, info, true}, std::move(onClaim), std::move(onComplete));
    }
    /* Closing runs the screen's completion. */
    void Hide() override {
        if (!open) {
            return;
        }
        // Cleared before the completion runs, so a Hide called from inside the completion returns
        // at the check above instead of recursing.
        open = false;
        // A copy is called because a completion that reopens the screen would replace _onComplete
        // while it is still running.
        std::function<void()> done = _onComplete;
        if (done) {
            done();
        }
    }
    // Runs the claim callback without checking `open`; closing the screen is left to the callback.
    // A press after Hide therefore still gets through, which the double-claim test needs. Call it
    // only after the screen has been shown, since calling an empty std::function throws.
    void Claim() {
        std::function<void()> claim = _onClaim;
        claim();
    }

    // One entry per opening, in order, so an unchanged size shows that a tap opened nothing.
    std::vector<Shown> shows;
    bool open = false;

private:
    void Open(Shown shown, std::function<void()> onClaim, std::function<void()> onComplete) {
        shows.push_back(shown);
        _onClaim = std::move(onClaim);
        _onComplete = std::move(onComplete);
        open = true;
    }
    std::function<void()> _onClaim;
    std::function<void()> _onComplete;
};

// Holds the marked objects by address, without duplicates: adding a target twice leaves one entry,
// so one removal clears it. Removing an absent target does nothing. The pointers are compared,
// never dereferenced.
class FakeArrows final : public IArrowOverlay {
public:
    void AddArrow(const platform::GameObject& target) override {
        if (!Has(target)) {
            targets.push_back(&target);
        }
    }
    void RemoveArrow(const platform::GameObject& target) override { std::erase(targets, &target); }
    bool Has(const platform::GameObject& target) const {
        return std::find(targets.begin(), targets.end(), &target) != targets.end();
    }
    std::vector<const platform::GameObject*> targets;
};

class FakePointer final : public IPointerOverInterface {
public:
    bool IsPointerOverUIObject() const override { return overInterface; }
    bool overInterface = false;
};

class InvestorOfferTest : public test::EconomySceneTest {
protected:
    InvestorOfferTest() {
        // The scene owns these fakes; the fixture keeps plain pointers to steer them. They are
        // registered before the components below are created, so those can find them.
        screen = scene.Services().Own<IRewardedOfferScreen>(std::make_unique<FakeOfferScreen>());
        arrows = scene.Services().Own<IArrowOverlay>(std::make_unique<FakeArrows>());
        pointer = scene.Services().Own<IPointerOverInterface>(std::make_unique<FakePointer>());
        network =
            scene.Services().Own<platform::IAdNetwork>(std::make_unique<TestAdNetwork>(&scene));
        Add<foundation::DelayedActionRunner>("delayed actions");
        Add<foundation::GameStats>("stats");
        Add<AdUtility>("ads");
        currency = Add<CurrencyManager>("economy");

        king = scene.CreateObject("investor");
        clickListener = king->AddComponent<parking::ClickListener>();
        arrowTarget = scene.CreateObject("arrow target", king);
        vfx = scene.CreateObject("investor effect");
        // The manager sits on its own object, so a test can destroy it while the investor and the
        // arrow target remain. Its references are set here, before the first frame starts the
        // cycle.
        manager = Add<InvestorOfferManager>("investor offers");
        manager->SetInvestor(king, clickListener);
        manager->m_arrow = arrowTarget;
        manager->m_vfx = vfx;
    }

    /* Starts the scene (the cycle starts with it). */
    void Begin() {
        Frames(1);
        // Taken after the first frame, so the times in the tests count from the running cycle and
        // not from the scene's creation.
        startTime = scene.GetTime().time;
    }
    /* Plays until `seconds` have passed since the start. */
    void PlayUntil(double seconds) {
        // Measured from Begin, not from the previous call, so successive calls need rising values;
        // a time already reached plays no frame. It stops at the first frame at or past the
        // target.
        while (scene.GetTime().time < startTime + seconds) {
            Frames(1);
        }
    }
    bool InvestorShown() const { return king->IsActiveSelf(); }
    bool ArrowShown() const { return arrows->Has(*arrowTarget); }
    void Tap() { clickListener->OnPointerDown(); }
    IdleNumber Cash() const { return currency->GetAmount(CurrencyType::Cash); }

    FakeOfferScreen* screen = nullptr;
    FakeArrows* arrows = nullptr;
    FakePointer* pointer = nullptr;
    TestAdNetwork* network = nullptr;
    CurrencyManager* currency = nullptr;
    platform::GameObject* king = nullptr;
    parking::ClickListener* clickListener = nullptr;
    platform::GameObject* arrowTarget = nullptr;
    platform::GameObject* vfx = nullptr;
    InvestorOfferManager* manager = nullptr;
    double startTime = 0.0;
};

TEST_F(InvestorOfferTest, TheTimesComeFromTheRemoteSettings) {
    // The manager already exists at this point, so the checks below hold only if it reads the
    // settings after its construction.
    SetRemoteDefault("investor_offer_first_spawn_delay", "12.5");
    SetRemoteDefault("investor_offer_life_time", "7");
    SetRemoteDefault("investor_offer_spawn_interval", "40");
    Begin();
    EXPECT_FLOAT_EQ(manager->FirstSpawnTime(), 12.5f);
    EXPECT_FLOAT_EQ(manager->LifeTime(), 7.0f);
    EXPECT_FLOAT_EQ(manager->SpawnInterval(), 40.0f);
    EXPECT_FALSE(InvestorShown());
    EXPECT_FALSE(vfx->IsActiveSelf());
    PlayUntil(12.5);
    EXPECT_TRUE(InvestorShown());
}

TEST_F(InvestorOfferTest, ANewPlayersFreeOfferStaysAndPays2400WithoutAnAdvert) {
    Begin();
    PlayUntil(29.75);
    EXPECT_FALSE(InvestorShown());
    PlayUntil(30.0);
    EXPECT_TRUE(InvestorShown());
    EXPECT_TRUE(vfx->IsActiveSelf());
    EXPECT_TRUE(ArrowShown());
    EXPECT_EQ(analytics.Count("InvestorOfferAppeared"), 1);
    PlayUntil(30.5);
    EXPECT_FLOAT_EQ(king->GetLocalScale().x, 1.5f);

    // It never leaves on its own.
    PlayUntil(400.0);
    // The 15-second life time ended long ago and the appearance times 105, 180, 255 and 330 have
    // passed, yet the free offer must still stand.
    EXPECT_TRUE(InvestorShown());
    EXPECT_TRUE(ArrowShown());

    Tap();
    ASSERT_EQ(screen->shows.size(), 1u);
    EXPECT_TRUE(screen->shows[0].free);
    // 2.4 x 10^3 = 2400, a different sum from the 30K that the same 1.5K tip gives in the paid
    // offer.
    EXPECT_EQ(screen->shows[0].offer, IdleNumber(2.4, 3));
    ASSERT_NE(screen->shows[0].info, nullptr);
    EXPECT_EQ(screen->shows[0].info->Type(), OfferType::Investor);

    screen->Claim();
    // The 6 is the cash held before the claim, so the total is 2406.
    EXPECT_EQ(Cash(), IdleNumber(6.0) + IdleNumber(2.4, 3));
    EXPECT_EQ(network->RewardedShown(), 0);
    EXPECT_FALSE(screen->open);
    EXPECT_FALSE(InvestorOfferManager::IsFreeOfferAvailable());
    // Despite the key's name, 1 means that the free offer has been used, which is why
    // SetFreeKingsOfferActive puts other tests on the paid offer.
    EXPECT_EQ(MeroPrefAdapter::GetInt("FreeKingsOfferActive"), 1);
    EXPECT_EQ(analytics.Count("InvestorOfferFreeCollect"), 1);

    // Gone once the frame is over and the shrink has played.
    PlayUntil(401.0);
    EXPECT_FALSE(InvestorShown());
    EXPECT_FALSE(vfx->IsActiveSelf());
    EXPECT_FALSE(ArrowShown());
}

TEST_F(InvestorOfferTest, AFreeClaimPressedTwicePaysOnce) {
    Begin();
    PlayUntil(30.0);
    Tap();
    screen->Claim();
    // The screen has closed, but the fake still holds the callback, so this press reaches the
    // manager's claim code a second time.
    screen->Claim();
    EXPECT_EQ(Cash(), IdleNumber(6.0) + IdleNumber(2.4, 3));
    EXPECT_EQ(analytics.Count("InvestorOfferFreeCollect"), 1);
}

TEST_F(InvestorOfferTest, WhileTheFirstStationIsLockedAppearancesAreSkippedInRhythm) {
    InvestorOfferManager::SetFreeKingsOfferActive();
    runInfo->firstStationLocked = true;
    Begin();
    // The appearance due at 30 seconds falls while the station is locked and is dropped, not
    // postponed: unlocking at 31 must not bring the investor at once.
    PlayUntil(31.0);
    EXPECT_FALSE(InvestorShown());
    EXPECT_FALSE(ArrowShown());
    EXPECT_EQ(analytics.Count("InvestorOfferAppeared"), 0);

    runInfo->firstStationLocked = false;
    // The next appearance keeps the cycle's time: 30 + 15 + 60.
    PlayUntil(104.75);
    EXPECT_FALSE(InvestorShown());
    PlayUntil(105.0);
    EXPECT_TRUE(InvestorShown());
    EXPECT_EQ(analytics.Count("InvestorOfferAppeared"), 1);
}

TEST_F(InvestorOfferTest, AfterTheFreeOfferAnUntappedInvestorComesAndGoesOnTime) {
    InvestorOfferManager::SetFreeKingsOfferActive();
    Begin();
    // With a delay of 30, a life of 15 and an interval of 60, the investor comes at 30, leaves at
    // 45, returns at 45 + 60 = 105 and leaves at 120. The checks after leaving come half a second
    // late to let the investor shrink away. Times must rise, as PlayUntil cannot go back.
    const struct {
        double at;
        bool shown;
    } timeline[] = {{29.75, false},  {30.0, true},  {44.75, true},  {45.5, false},
                    {104.75, false}, {105.0, true}, {119.75, true}, {120.5, false}};
    for (const auto& step : timeline) {
        SCOPED_TRACE(step.at);
        PlayUntil(step.at);
        EXPECT_EQ(InvestorShown(), step.shown);
        EXPECT_EQ(ArrowShown(), step.shown);
    }
    EXPECT_EQ(analytics.Count("InvestorOfferAppeared"), 2);
}

TEST_F(InvestorOfferTest, AClosedFreeOfferStaysButIgnoresPressesUntilTheNextAppearance) {
    Begin();
    PlayUntil(30.0);
    Tap();
    screen->Hide();  // closed without claiming
    PlayUntil(31.0);
    EXPECT_TRUE(InvestorShown());

    // The investor is still visible, but the listener is no longer armed, so visibility alone does
    // not mean that a tap will work.
    Tap();
    EXPECT_EQ(screen->shows.size(), 1u);
    EXPECT_FALSE(clickListener->IsActive());

    PlayUntil(105.0);  // the next appearance arms the listener again
    EXPECT_TRUE(clickListener->IsActive());
    Tap();
    ASSERT_EQ(screen->shows.size(), 2u);
    EXPECT_TRUE(screen->shows[1].free);
}

TEST_F(InvestorOfferTest, APaidClaimPaysWhatTheTipIsWorthWhenTheAdvertEnds) {
    InvestorOfferManager::SetFreeKingsOfferActive();
    // Keeps the advert up until CloseAdvert, so the test can look at the state and change the tip
    // while it plays.
    network->SetResultDelayFrames(TestAdNetwork::kWaitForClose);
    Begin();
    PlayUntil(30.0);
    Tap();
    ASSERT_EQ(screen->shows.size(), 1u);
    EXPECT_FALSE(screen->shows[0].free);
    // Twenty times the tip: 1.5K x 20 = 30K.
    EXPECT_EQ(screen->shows[0].offer, IdleNumber(3.0, 4));

    screen->Claim();
    ASSERT_NE(network->CurrentAdvert(), nullptr);
    EXPECT_EQ(network->CurrentAdvert()->rewardedPlacement, platform::RewardedPlacement::Income);
    ASSERT_EQ(analytics.Count("InvestorOfferAccepted"), 1);
    // The event carries the amount offered at the claim, 30K, even though the payment below comes
    // to 40K.
    EXPECT_EQ(analytics.Last("InvestorOfferAccepted")->parameters.at("value"),
              IdleNumber(3.0, 4).ToString());
    EXPECT_EQ(Cash(), IdleNumber(6.0));

    // The tip grew while the advert played: the payment is worked out now.
    runInfo->tipProfit = IdleNumber(2.0, 3);
    network->CloseAdvert(RewardedResult::Finished);
    // 2K x 20 = 40K on top of the starting 6.
    EXPECT_EQ(Cash(), IdleNumber(6.0) + IdleNumber(4.0, 4));
    EXPECT_FALSE(screen->open);
    PlayUntil(31.0);
    EXPECT_FALSE(InvestorShown());
    EXPECT_FALSE(ArrowShown());
}

TEST_F(InvestorOfferTest, ASkippedAdvertPaysNothingAndTheInvestorLeavesWithTheScreen) {
    InvestorOfferManager::SetFreeKingsOfferActive();
    network->SetRewardedResult(RewardedResult::Skipped);
    Begin();
    PlayUntil(30.0);
    Tap();
    screen->Claim();
    EXPECT_EQ(Cash(), IdleNumber(6.0));
    EXPECT_EQ(analytics.Count("rw_Income_skipped"), 1);
    // A skipped advert leaves the screen open. Closing it by hand runs the completion, which sends
    // the investor away well before the life time would end at 45.
    EXPECT_TRUE(screen->open);

    screen->Hide();
    PlayUntil(31.0);
    EXPECT_FALSE(InvestorShown());
    EXPECT_EQ(Cash(), IdleNumber(6.0));
}

TEST_F(InvestorOfferTest, APressMeantForTheInterfaceIsIgnoredAndLeavesTheInvestorTappable) {
    Begin();
    PlayUntil(30.0);
    pointer->overInterface = true;
    Tap();
    EXPECT_TRUE(screen->shows.empty());
    // The ignored press must not use up the listener, or the next tap would do nothing.
    EXPECT_TRUE(clickListener->IsActive());

    pointer->overInterface = false;
    Tap();
    EXPECT_EQ(screen->shows.size(), 1u);
}

TEST_F(InvestorOfferTest, ADisabledManagerStopsTheCycle) {
    InvestorOfferManager::SetFreeKingsOfferActive();
    Begin();
    manager->SetEnabled(false);
    // Long enough to cover the appearances that would have come at 30, 105 and 180.
    PlayUntil(200.0);
    EXPECT_FALSE(InvestorShown());
    EXPECT_EQ(analytics.Count("InvestorOfferAppeared"), 0);
}

TEST_F(InvestorOfferTest, AGoneManagerTakesItsArrowAndIgnoresTheScreensButtons) {
    Begin();
    PlayUntil(30.0);
    Tap();
    ASSERT_TRUE(ArrowShown());

    scene.Destroy(&manager->GetGameObject());
    Frames(1);
    EXPECT_FALSE(ArrowShown());

    // The screen and the click listener outlive the manager and still hold its callbacks, so each
    // of these calls must do nothing once it is gone.
    screen->Claim();
    screen->Hide();
    Tap();
    Frames(2);
    EXPECT_EQ(Cash(), IdleNumber(6.0));
    // The ignored claim must not use up the player's free offer either.
    EXPECT_TRUE(InvestorOfferManager::IsFreeOfferAvailable());
}

}  // namespace
}  // namespace carlot::economy
