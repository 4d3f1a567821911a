#include "foundation/game_stats.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "foundation/mero_pref_adapter.h"
#include "support/game_scene.h"

namespace carlot::foundation {
namespace {

class GameStatsTest : public test::GameSceneTest {
protected:
    GameStats* AddStats() { return scene.CreateObject("stats")->AddComponent<GameStats>(); }
    // Runs frames of `dt` until the game clock reaches `seconds`.
    void PlayUntil(double seconds, float dt) {
        while (scene.GetTime().time < seconds) {
            scene.RunFrame(dt);
        }
    }
};

TEST_F(GameStatsTest, NinetySecondsOfPlayAddNinetySecondsWhateverTheFrameLength) {
    for (const float dt : {0.25f, 0.02f, 1.0f / 60.0f, 0.3f}) {
        SCOPED_TRACE(dt);
        platform::Scene local;
        platform::Scene::Playing entered(local);
        store.DeleteAll();
        local.Services().Set<platform::IPreferenceStore>(&store);
        store.SetInt("SessionTime", 10);
        store.SetInt("SessionCount", 4);
        auto* stats = local.CreateObject("stats")->AddComponent<GameStats>();

        while (local.GetTime().time < 89.5) {
            local.RunFrame(dt);
        }
        EXPECT_EQ(stats->LiveSessionTime(), 89);
        while (local.GetTime().time < 90.0) {
            local.RunFrame(dt);
        }
        EXPECT_EQ(stats->LiveSessionTime(), 90);
        EXPECT_EQ(store.GetInt("SessionTime"), 100);
        EXPECT_EQ(stats->GetTotalSessionTime(), 100);
        EXPECT_EQ(stats->GetSessionCount(), 5);
        EXPECT_EQ(store.SaveCount(), 0);  // counting never flushes
    }
}

TEST_F(GameStatsTest, SessionCountsAtStartAndTheFirstSecondComesOneSecondLater) {
    auto* stats = AddStats();
    EXPECT_EQ(store.GetInt("SessionCount"), 0);  // created, not started
    Frames(1);                                   // Start at time 0, then 0.25 s pass
    EXPECT_EQ(store.GetInt("SessionCount"), 1);
    Frames(2);  // 0.75 s
    EXPECT_EQ(stats->LiveSessionTime(), 0);
    EXPECT_FALSE(store.HasKey("SessionTime"));
    Frames(2);  // 1.25 s: the start frame's own 0.25 s counts
    EXPECT_EQ(stats->LiveSessionTime(), 1);
    EXPECT_EQ(store.GetInt("SessionTime"), 1);
    // Registered through the adapter, so the debug console exports them.
    EXPECT_NE(MeroPrefAdapter::ExportPrefs(true).find(R"("prefKey":"SessionTime")"),
              std::string::npos);
}

TEST_F(GameStatsTest, CountersAtTheEndOfTheIntRangeStayThere) {
    // A save edited to the largest int: adding one used to wrap it to the smallest.
    store.SetInt("SessionCount", INT_MAX);
    store.SetInt("SessionTime", INT_MAX);
    auto* stats = AddStats();
    Frames(8);  // 2 s
    EXPECT_EQ(stats->GetSessionCount(), INT_MAX);
    EXPECT_EQ(stats->GetTotalSessionTime(), INT_MAX);
    EXPECT_EQ(stats->LiveSessionTime(), 2);
}

TEST_F(GameStatsTest, PausedGameTimeCountsNothing) {
    auto* stats = AddStats();
    Frames(8);  // 2 s
    scene.SetTimeScale(0.0f);
    Frames(40);
    EXPECT_EQ(stats->LiveSessionTime(), 2);
    scene.SetTimeScale(4.0f);  // 1 s of game time per frame
    Frames(3);
    EXPECT_EQ(stats->LiveSessionTime(), 5);
}

TEST_F(GameStatsTest, EverySessionAddsOneToTheCount) {
    for (int session = 1; session <= 3; ++session) {
        platform::Scene run;
        platform::Scene::Playing entered(run);
        run.Services().Set<platform::IPreferenceStore>(&store);
        auto* stats = run.CreateObject("stats")->AddComponent<GameStats>();
        for (int frame = 0; frame < 5; ++frame) {
            run.RunFrame(0.25f);  // 1.25 s
        }
        EXPECT_EQ(stats->GetSessionCount(), session);
        EXPECT_EQ(stats->GetTotalSessionTime(), session);
    }
}

}  // namespace
}  // namespace carlot::foundation
