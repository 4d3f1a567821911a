/*
 * Checks what reaches the analytics service when the game reports an event: its name, its
 * parameters with the play time added, and the player's level. The events are sent through static
 * calls that take no scene, so the time, the stored level and the analytics service have to be
 * found at the moment of sending. The tests therefore set up those services first, send, and then
 * read the last recorded event. Missing services and a program restart are covered too.
 */
#include "services/halyard_event_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/mero_pref_adapter.h"
#include "platform/log.h"
#include "services/time_manager.h"
#include "support/game_scene.h"

namespace carlot::services {
namespace {

using foundation::MeroPrefAdapter;
using platform::Json;
using platform::LogCapture;
using platform::LogLevel;

class HalyardEventManagerTest : public test::GameSceneTest {
protected:
    // Not part of the fixture's set-up, because one test needs a scene without it. The returned
    // component belongs to its scene object.
    TimeManager* AddTimeManager() {
        return scene.CreateObject("time")->AddComponent<TimeManager>();
    }
};

TEST_F(HalyardEventManagerTest, AnEventWithoutParametersCarriesOnlyTheAppTime) {
    AddTimeManager();
    // A frame lasts 0.25 s here, so 8 frames give the 2 seconds expected below.
    Frames(8);  // 2 s
    HalyardEventManager::Event(EventKey::TipCollected);

    ASSERT_EQ(analytics.Events().size(), 1u);
    const platform::AnalyticsEvent& event = analytics.Events()[0];
    EXPECT_EQ(event.name, "TipCollected");
    ASSERT_EQ(event.parameters.size(), 1u);
    EXPECT_FLOAT_EQ(event.parameters.at("app_time").get<float>(), 2.0f);
    EXPECT_DOUBLE_EQ(event.time, 2.0);
}

TEST_F(HalyardEventManagerTest, EveryEventKeyIsSentUnderItsName) {
    AddTimeManager();
    // The names are what the analytics side receives, so renaming an enumerator must not change
    // them unnoticed. The last row is a value without a name: it is sent as its decimal digits and
    // not dropped.
    const std::vector<std::pair<EventKey, std::string>> names{
        {EventKey::Upgrade, "Upgrade"},
        {EventKey::UpgradeListCompleted, "UpgradeListCompleted"},
        {EventKey::GeneratorMaxLevel, "GeneratorMaxLevel"},
        {EventKey::BossKilled, "BossKilled"},
        {EventKey::TipCollected, "TipCollected"},
        {EventKey::InvestorOfferAppeared, "InvestorOfferAppeared"},
        {EventKey::InvestorOfferFreeCollect, "InvestorOfferFreeCollect"},
        {EventKey::InvestorOfferAccepted, "InvestorOfferAccepted"},
        {EventKey::LevelStart, "LevelStart"},
        {EventKey::LevelComplete, "LevelComplete"},
        {EventKey::StationUpgrade, "StationUpgrade"},
        {EventKey::StationsCompleted, "StationsCompleted"},
        {EventKey::AllCompleted, "AllCompleted"},
        {EventKey::OpenReddit, "OpenReddit"},
        {EventKey::TaskCsvVersion, "TaskCsvVersion"},
        {static_cast<EventKey>(14), "14"},
    };
    for (const auto& [key, name] : names) {
        HalyardEventManager::Event(key);
        ASSERT_FALSE(analytics.Events().empty());
        // Events pile up in the service over the loop, so only the newest one belongs to this key.
        EXPECT_EQ(analytics.Events().back().name, name);
    }
}

TEST_F(HalyardEventManagerTest, ParametersKeepTheirOrderAndAppTimeIsAddedLast) {
    AddTimeManager();
    // This JSON type keeps the order of insertion. Sorted keys would put "level" before "type" and
    // break the exact text compared below.
    Json parameters = Json::object();
    parameters["type"] = "Washing";
    parameters["level"] = 4;
    HalyardEventManager::Event(EventKey::StationUpgrade, parameters);

    const Json& sent = analytics.Events().back().parameters;
    // No frame has run yet, so the play time is 0.0, written as a floating-point number even when
    // it is whole.
    EXPECT_EQ(sent.dump(), R"({"type":"Washing","level":4,"app_time":0.0})");
    // A caller's own "app_time" is replaced by the play time.
    parameters["app_time"] = 99;
    // SendEvent takes a free name in place of an EventKey and adds the play time in the same way.
    HalyardEventManager::SendEvent("rw_ad_impression", parameters);
    EXPECT_EQ(analytics.Events().back().parameters.at("app_time").get<float>(), 0.0f);
    EXPECT_EQ(analytics.Events().back().name, "rw_ad_impression");
}

// The preference holds an index from 0, while events report a level from 1: a stored 4 is sent as
// 5.
TEST_F(HalyardEventManagerTest, EventsCarryTheStoredLevelIndexPlusOne) {
    AddTimeManager();
    // The largest int stays the largest: one more would wrap round.
    for (const auto& [stored, number] :
         std::vector<std::pair<int, int>>{{0, 1}, {4, 5}, {INT_MAX, INT_MAX}}) {
        MeroPrefAdapter::SetInt("level", stored);
        HalyardEventManager::Event(EventKey::LevelStart);
        EXPECT_EQ(analytics.Events().back().level, number);
    }
    // Without a stored level the index counts as 0, so the event reports level 1.
    MeroPrefAdapter::DeleteKey("level");
    HalyardEventManager::Event(EventKey::LevelStart);
    EXPECT_EQ(analytics.Events().back().level, 1);
}

// The two gaps are handled differently. Without a TimeManager the event still goes out, with play
// time 0 and an error in the log; without an analytics service it is dropped with a warning.
TEST_F(HalyardEventManagerTest, MissingServicesNeverStopTheGame) {
    {
        LogCapture log;  // no TimeManager: the play time reads 0
        HalyardEventManager::Event(EventKey::OpenReddit);
        EXPECT_TRUE(
            log.Contains("An instance of TimeManager is needed in the scene", LogLevel::Error));
        ASSERT_EQ(analytics.Events().size(), 1u);
        EXPECT_EQ(analytics.Events()[0].parameters.at("app_time").get<float>(), 0.0f);
    }
    scene.Services().Set<platform::IAnalyticsService>(nullptr);
    AddTimeManager();
    LogCapture log;
    HalyardEventManager::Event(EventKey::OpenReddit);
    EXPECT_TRUE(log.Contains("the event OpenReddit was dropped", LogLevel::Warning));
    // Still the one event from the block above: the second was not recorded.
    EXPECT_EQ(analytics.Events().size(), 1u);
}

TEST_F(HalyardEventManagerTest, AppTimeGoesOnFromTheStoredValueAfterARestart) {
    TimeManager* first = AddTimeManager();
    Frames(40);  // 10 s
    // Losing focus writes the play time to the store and saves it. Without this step the 10
    // seconds would not be in the saved copy used for the restart below.
    scene.SendApplicationFocus(false);
    HalyardEventManager::Event(EventKey::LevelStart);
    EXPECT_FLOAT_EQ(analytics.Events().back().parameters.at("app_time").get<float>(), 10.0f);
    scene.Destroy(&first->GetGameObject());  // the program ends
    Frames(1);

    // The next program run finds what the focus change flushed.
    platform::MemoryPreferenceStore restarted = store.LastSaved();
    // A second scene stands for the new program run. It shares the analytics recorder with the
    // first, so the newest event is still the last in the list.
    platform::Scene next;
    platform::Scene::Playing playingNext(next);
    next.Services().Set<platform::IPreferenceStore>(&restarted);
    next.Services().Set<platform::IAnalyticsService>(&analytics);
    next.CreateObject("time")->AddComponent<TimeManager>();
    for (int i = 0; i < 12; ++i) {
        next.RunFrame(0.25f);
    }
    HalyardEventManager::Event(EventKey::LevelStart);
    // 10 s from the saved store plus 12 frames of 0.25 s give 13. A clock that began again from
    // zero would report 3.
    EXPECT_FLOAT_EQ(analytics.Events().back().parameters.at("app_time").get<float>(), 13.0f);
}

}  // namespace
}  // namespace carlot::services
