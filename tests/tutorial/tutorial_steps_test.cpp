/*
 * Plays the tutorial against the headless game and the recording screens, checking what comes on,
 * when, and which step number is stored. The first tests read the step list itself; the later ones
 * start a game, with the preference store filled beforehand to play a later launch, and drive it
 * with screen callbacks, presses and posted events. Steps share one counter, which moves on as
 * they are done and decides what a restart restores. The last test runs an arrow alone in a bare
 * scene.
 */
#include <gtest/gtest.h>

#include "economy/investor_offer_manager.h"
#include "foundation/event_system_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "tutorial/tutorial_fixture.h"

namespace carlot::tutorial {
namespace {

using foundation::EventId;
using foundation::EventSystemManager;
using testing::TutorialGame;

// Reads the object's own switch, the one SetAllButtons sets, whatever the state of its parents.
bool Active(ui::MeroButton* button) {
    return button->GetGameObject().IsActiveSelf();
}

// The order is a rule: the stored step number is an index into this list, so a stored 2 means
// ActivateBoosterStep only while the list keeps this order.
TEST(TutorialStepsTest, ShippedListReadsInItsOrder) {
    platform::Resources resources;
    std::string error;
    const auto json = resources.LoadJson(TutorialBaseSo::kAssetName, &error);
    ASSERT_TRUE(json) << error;
    const auto steps = TutorialBaseSo::ReadSteps(*json, &error);
    ASSERT_TRUE(steps) << error;
    const std::vector<std::pair<std::string_view, EventId>> expected = {
        {"GameStartUi", EventId::LevelStarted},
        {"ShowTaskStep", EventId::Arrived3},
        {"ActivateBoosterStep", EventId::Arrived15},
        {"NextLevelInfoStep", EventId::Arrived22},
    };
    ASSERT_EQ(steps->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*steps)[i]->KindName(), expected[i].first) << i;
        EXPECT_EQ((*steps)[i]->eventId, expected[i].second) << i;
    }
}

// A refused list gives an empty result and an error text that names the faulty step by its
// zero-based index.
TEST(TutorialStepsTest, BadStepListsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Reasons are matched as parts of the message, so "step 0 needs a" is enough. The numeric
    // eventId 6 is refused like a missing one because events are given by name; in the two-entry
    // list the first step is good, so the error is about step 1.
    const std::vector<Case> cases = {
        {R"([])", "no \"TutorialSteps\" list"},
        {R"({"TutorialSteps": {}})", "no \"TutorialSteps\" list"},
        {R"({"TutorialSteps": [3]})", "step 0 needs a \"kind\" and an \"eventId\" name"},
        {R"({"TutorialSteps": [{"kind": "GameStartUi"}]})", "step 0 needs a"},
        {R"({"TutorialSteps": [{"kind": "GameStartUi", "eventId": 6}]})", "step 0 needs a"},
        {R"({"TutorialSteps": [{"kind": "GameStartUi", "eventId": "LevelStarted"},
                               {"kind": "Shout", "eventId": "Arrived3"}]})",
         "step 1: no step kind is called \"Shout\""},
        {R"({"TutorialSteps": [{"kind": "ShowTaskStep", "eventId": "Arrived4"}]})",
         "step 0: no event is called \"Arrived4\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TutorialBaseSo::ReadSteps(platform::Json::parse(c.json), &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
    std::string error;
    // A list without steps is valid: the result holds an empty vector, which is not the same as a
    // refusal.
    const auto empty =
        TutorialBaseSo::ReadSteps(platform::Json::parse(R"({"TutorialSteps": []})"), &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(TutorialStepsTest, FirstStartWaitsForTheLevelStartScreenBeforeClients) {
    TutorialGame game;
    game.Start();
    // Every step runs its start: the task step switched the home buttons off (as did the
    // start-up) and listens to the task list closing.
    EXPECT_GE(game.screens->buttonsSwitchedOff, 2);
    EXPECT_EQ(game.screens->onHide.Count(), 1u);
    EXPECT_FALSE(Active(game.screens->taskButton));
    EXPECT_FALSE(Active(game.screens->letterButton));
    ASSERT_EQ(game.screens->levelStartCallbacks.size(), 1u);
    EXPECT_NE(game.screens->levelStartRun, nullptr);
    EXPECT_EQ(game.tutorial->CurrentStep(), 0);

    gameplay::Run* run = game.CurrentRun();
    ASSERT_NE(run, nullptr);
    // Five seconds is far longer than the 0.2 s between clients, so an empty lot shows that the
    // flow is held back and not just slow.
    game.Seconds(5.0);
    EXPECT_FALSE(run->IsClientFlowRunning());
    EXPECT_EQ(run->CurrentClientCount(), 0);

    game.screens->CloseLevelStart();
    EXPECT_EQ(game.tutorial->CurrentStep(), 1);
    EXPECT_EQ(game.Stored(TutorialBaseSo::kCurrentStepKey), 1);
    game.Seconds(2.0);
    EXPECT_GT(run->CurrentClientCount(), 0);
}

TEST(TutorialStepsTest, WithoutALevelStartScreenTheFirstStepPassesAndClientsCome) {
    TutorialGame game;
    // Has to come before Start, which hands the flag to the recording screens; their Awake
    // registers the level-start service only when it is set.
    game.levelStartScreen = false;
    game.Start();
    EXPECT_TRUE(game.screens->levelStartCallbacks.empty());
    EXPECT_EQ(game.tutorial->CurrentStep(), 1);
    EXPECT_TRUE(game.CurrentRun()->IsClientFlowRunning());
    game.Seconds(1.0);
    EXPECT_GT(game.CurrentRun()->CurrentClientCount(), 0);
}

TEST(TutorialStepsTest, LevelStartClosedByItsChargeButtonCountsTwoStepsAndStartsClientsOnce) {
    TutorialGame game;
    game.Start();
    gameplay::Run* run = game.CurrentRun();
    // The same callback runs twice and each run moves the counter, 0 to 1 to 2, while the client
    // flow must start only on the first.
    game.screens->CloseLevelStart(/*twice=*/true);
    EXPECT_EQ(game.tutorial->CurrentStep(), 2);
    EXPECT_TRUE(run->IsClientFlowRunning());
    // One flow: a client every 0.2 s until the lot is full, never two at a time.
    game.Seconds(0.25);
    EXPECT_EQ(run->CurrentClientCount(), 1);
}

TEST(TutorialStepsTest, RestartAtStepTwoOnlyRestoresWhatWasRevealed) {
    TutorialGame game;
    // Both keys are written before Start because the steps take their state from them while
    // starting. Step 2 means that steps 0 and 1 are behind; the 1 is what the task step stores
    // once it has been shown.
    game.Store().SetInt(TutorialBaseSo::kCurrentStepKey, 2);
    game.Store().SetInt(TutorialBaseSo::kTaskTutorialKey, 1);
    game.Start();
    // Step 0 passed: no level-start screen, clients come at once.
    EXPECT_TRUE(game.screens->levelStartCallbacks.empty());
    EXPECT_TRUE(game.CurrentRun()->IsClientFlowRunning());
    // Step 1 passed: the task button is back, and nothing waits for the list to close.
    EXPECT_TRUE(Active(game.screens->taskButton));
    EXPECT_EQ(game.screens->onHide.Count(), 0u);
    EXPECT_FALSE(game.screens->dark);
    EventSystemManager::InvokeEvent(EventId::Arrived3);
    EXPECT_FALSE(game.screens->dark);
    EXPECT_EQ(game.tutorial->CurrentStep(), 2);
    // Steps 2 and 3 wait for their events.
    EXPECT_FALSE(game.screens->boosterShown);
    EventSystemManager::InvokeEvent(EventId::Arrived15);
    EXPECT_TRUE(game.screens->boosterShown);
    EXPECT_EQ(game.tutorial->CurrentStep(), 3);
    EXPECT_FALSE(Active(game.screens->letterButton));
    EventSystemManager::InvokeEvent(EventId::Arrived22);
    EXPECT_TRUE(Active(game.screens->letterButton));
    EXPECT_TRUE(game.screens->renovateArrow->IsShowing());
    EXPECT_EQ(game.tutorial->CurrentStep(), 4);
}

TEST(TutorialStepsTest, TaskStepWaitsForTheFirstAffordableCurrencyChange) {
    TutorialGame game;
    game.Start();
    game.screens->CloseLevelStart();
    auto* gameplay = game.Scene().FindObjectOfType<gameplay::GameplayManager>();
    game.ReachLevelThreeWithNothingLeft();
    ASSERT_FALSE(gameplay->IsFirstTaskAffordable());
    // -1 marks the step as pending: its event has come, but the first task cannot be paid for yet.
    // Stored falls back to 0 for a missing key, so the -1 was really written.
    EXPECT_EQ(game.Stored(TutorialBaseSo::kTaskTutorialKey), -1);
    EXPECT_FALSE(game.screens->dark);
    EXPECT_FALSE(Active(game.screens->taskButton));
    EXPECT_EQ(game.tutorial->CurrentStep(), 1);

    // No further level event comes here; the change of currency alone shows the pending step.
    game.SetCash(foundation::IdleNumber(1.0, 9));
    ASSERT_TRUE(gameplay->IsFirstTaskAffordable());
    EXPECT_EQ(game.Stored(TutorialBaseSo::kTaskTutorialKey), 1);
    EXPECT_TRUE(game.screens->dark);
    EXPECT_TRUE(Active(game.screens->taskButton));
    EXPECT_TRUE(game.screens->taskArrow->IsShowing());
    EXPECT_EQ(game.tutorial->CurrentStep(), 2);
}

// Follows the arrow round its loop: a press moves it from the task button into the list, closing
// the list brings it back, until the ClickedOnTask event ends the step.
TEST(TutorialStepsTest, ClosingTheTaskListWithoutCollectingLeadsBackToIt) {
    TutorialGame game;
    game.Start();
    game.screens->CloseLevelStart();
    testing::RecordingScreens& screens = *game.screens;
    EventSystemManager::InvokeEvent(EventId::Arrived3);
    ASSERT_TRUE(screens.dark);
    ASSERT_TRUE(screens.taskArrow->IsShowing());

    // The task button takes the arrow into the list.
    screens.Press(screens.taskButton);
    EXPECT_FALSE(screens.taskArrow->IsShowing());
    EXPECT_TRUE(screens.listArrow->IsShowing());

    // Closed without collecting: dark again, the arrow back on the task button.
    screens.DarkMode(false);
    screens.onHide.Raise();
    EXPECT_TRUE(screens.dark);
    EXPECT_TRUE(screens.taskArrow->IsShowing());
    EXPECT_FALSE(screens.listArrow->IsShowing());
    EXPECT_EQ(screens.onHide.Count(), 1u);

    // Shown again, the step has still one click action on the button beside the button's own.
    const size_t listeners = screens.taskButton->Button()->onClick.Count();
    screens.onHide.Raise();
    EXPECT_EQ(screens.taskButton->Button()->onClick.Count(), listeners);

    // Collecting a task ends it: light again, no arrow, and closing the list changes nothing.
    screens.Press(screens.taskButton);
    EventSystemManager::InvokeEvent(EventId::ClickedOnTask);
    EXPECT_FALSE(screens.dark);
    EXPECT_FALSE(screens.listArrow->IsShowing());
    // The counter also catches a darkening that is taken back at once, which the flag alone would
    // miss.
    const int darkened = screens.darkened;
    screens.onHide.Raise();
    EXPECT_FALSE(screens.dark);
    EXPECT_EQ(screens.darkened, darkened);
    EXPECT_EQ(screens.onHide.Count(), 0u);
    // A later press of the task button leaves the arrows alone.
    screens.Press(screens.taskButton);
    EXPECT_FALSE(screens.listArrow->IsShowing());
}

TEST(TutorialStepsTest, AnotherStationReachingLevelThreeAfterTheTaskLeavesTheHomeLight) {
    TutorialGame game;
    game.Start();
    game.screens->CloseLevelStart();
    testing::RecordingScreens& screens = *game.screens;
    const std::vector<clientsystem::HandlerFactory*>& stations =
        game.CurrentRun()->GetHandlerFactories();
    ASSERT_GE(stations.size(), 2u);
    // Unlocking gives level 1 and two upgrades lead to 3, with the wallet filled first to cover
    // all three payments. A failed ASSERT in here leaves the lambda, not the test.
    auto toLevelThree = [&game](clientsystem::HandlerFactory* station) {
        game.SetCash(foundation::IdleNumber(1.0, 9));
        ASSERT_TRUE(station->Unlock());
        ASSERT_TRUE(station->Upgrade());
        ASSERT_TRUE(station->Upgrade());
    };
    toLevelThree(stations[0]);
    ASSERT_TRUE(screens.dark);
    screens.Press(screens.taskButton);
    EventSystemManager::InvokeEvent(EventId::ClickedOnTask);
    ASSERT_FALSE(screens.dark);
    const int step = game.tutorial->CurrentStep();

    // The second station posts the same event: the step is over and shows nothing.
    toLevelThree(stations[1]);
    EXPECT_FALSE(screens.dark);
    EXPECT_EQ(screens.darkened, 1);
    EXPECT_FALSE(screens.taskArrow->IsShowing());
    EXPECT_EQ(game.tutorial->CurrentStep(), step);
}

// Lowering the number shows the step the counter was at before the change: going from 3 to 2 shows
// step 3, the letter button with the renovate arrow, and stores 2.
TEST(TutorialStepsTest, AStoredStepSetLowerShowsTheStepItWasAt) {
    TutorialGame game;
    game.Store().SetInt(TutorialBaseSo::kCurrentStepKey, 3);
    game.Start();
    EXPECT_FALSE(Active(game.screens->letterButton));
    // The lot's skip rule of a pending task step.
    game.tutorial->SetCurrentStep(2);
    EXPECT_TRUE(Active(game.screens->letterButton));
    EXPECT_TRUE(game.screens->renovateArrow->IsShowing());
    EXPECT_EQ(game.Stored(TutorialBaseSo::kCurrentStepKey), 2);
    // Raising it again stores it without showing anything.
    game.screens->Press(game.screens->letterButton);
    // The press has put the arrow away, so an arrow seen after the next call would be a new
    // showing.
    EXPECT_FALSE(game.screens->renovateArrow->IsShowing());
    game.tutorial->SetCurrentStep(5);
    EXPECT_FALSE(game.screens->renovateArrow->IsShowing());
    EXPECT_EQ(game.Stored(TutorialBaseSo::kCurrentStepKey), 5);
}

// DeInit ends the steps' subscriptions, so the events that would reveal the booster and the letter
// button change neither the screens nor the counter.
TEST(TutorialStepsTest, LeavingTheFirstLotStopsListening) {
    TutorialGame game;
    game.Start();
    game.screens->CloseLevelStart();
    game.tutorial->DeInit();
    EventSystemManager::InvokeEvent(EventId::Arrived15);
    EventSystemManager::InvokeEvent(EventId::Arrived22);
    EXPECT_FALSE(game.screens->boosterShown);
    EXPECT_FALSE(Active(game.screens->letterButton));
    EXPECT_EQ(game.tutorial->CurrentStep(), 1);
}

// The stored flag runs opposite to its name: 1 means claimed. The first call writes it and ends
// the offer, and a second call does not toggle it back.
TEST(TutorialStepsTest, TheFreeInvestorOfferIsFreeUntilClaimedOnce) {
    TutorialGame game;
    game.Start();
    EXPECT_TRUE(TutorialBaseSo::FreeKingsOfferActive());
    TutorialBaseSo::SetFreeKingsOfferActive();
    EXPECT_FALSE(TutorialBaseSo::FreeKingsOfferActive());
    EXPECT_EQ(foundation::MeroPrefAdapter::GetInt("FreeKingsOfferActive", 0), 1);
    TutorialBaseSo::SetFreeKingsOfferActive();
    EXPECT_FALSE(TutorialBaseSo::FreeKingsOfferActive());
    EXPECT_FALSE(economy::InvestorOfferManager::IsFreeOfferAvailable());
}

TEST(TutorialArrowTest, BouncesFromItsRestingPlaceAndHides) {
    platform::Scene scene;
    ui::TutorialArrow* arrow = testing::MakeArrow(scene, "arrow", nullptr, 40.0f);
    scene.RunFrame(0.0f);
    ASSERT_NE(arrow->Child(), nullptr);
    EXPECT_FALSE(arrow->IsShowing());

    arrow->Animate();
    EXPECT_TRUE(arrow->IsShowing());
    // The start values give way to the samples: lowest begins at the resting height and can only
    // fall, highest begins far below it. Sampling once a frame may miss the exact turning points,
    // hence the tolerance of 3 below.
    float lowest = 40.0f;
    float highest = -100.0f;
    for (int i = 0; i < 60; ++i) {
        scene.RunFrame(1.0f / 60.0f);
        const float y = arrow->Child()->AnchoredPosition().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_NEAR(lowest, ui::TutorialArrow::kBounceY, 3.0f);
    EXPECT_NEAR(highest, 40.0f, 3.0f);

    arrow->Stop();
    EXPECT_FALSE(arrow->IsShowing());
    const float stopped = arrow->Child()->AnchoredPosition().y;
    scene.RunFrame(0.1f);
    EXPECT_EQ(arrow->Child()->AnchoredPosition().y, stopped);

    // Started again, it starts from its resting place.
    arrow->Animate();
    // Read before another frame runs, so Animate itself puts the graphic back to 40. Starting from
    // the height where Stop froze it would shift the whole bounce.
    EXPECT_FLOAT_EQ(arrow->Child()->AnchoredPosition().y, 40.0f);
}

}  // namespace
}  // namespace carlot::tutorial
