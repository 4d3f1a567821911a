#include "services/time_manager.h"

#include <gtest/gtest.h>

#include "foundation/mero_pref_adapter.h"
#include "platform/memory_preference_store.h"
#include "platform/scene.h"

namespace carlot::services {
namespace {

using foundation::MeroPrefAdapter;

// One run of the program on a store: a fresh scene with a TimeManager.
class ProgramRun {
public:
    explicit ProgramRun(platform::IPreferenceStore& store) {
        scene.Services().Set<platform::IPreferenceStore>(&store);
        time = scene.CreateObject("time")->AddComponent<TimeManager>();
    }
    void Play(int frames, float dt) {
        for (int i = 0; i < frames; ++i) {
            scene.RunFrame(dt);
        }
    }

    platform::Scene scene;
    platform::Scene::Playing playing{scene};
    TimeManager* time = nullptr;
};

TEST(TimeManagerTest, PlayTimeAddsUpOverTwoProgramRunsOnOneStore) {
    platform::MemoryPreferenceStore disk;
    {
        ProgramRun first(disk);
        EXPECT_EQ(first.time->GetAppLifeTime(), 0.0f);  // fresh install
        first.Play(24, 0.25f);                          // 6 s
        first.scene.SendApplicationFocus(false);        // stored and flushed
        EXPECT_EQ(disk.SaveCount(), 1);
        first.Play(12, 0.25f);  // 3 s after the last store: lost with the run
        EXPECT_FLOAT_EQ(first.time->GetAppLifeTime(), 9.0f);
        EXPECT_EQ(disk.SaveCount(), 1);
    }
    platform::MemoryPreferenceStore afterKill = disk.LastSaved();
    EXPECT_FLOAT_EQ(afterKill.GetFloat("AppLifeTime"), 6.0f);
    {
        ProgramRun second(afterKill);
        EXPECT_FLOAT_EQ(second.time->GetAppLifeTime(), 6.0f);  // read at creation
        second.Play(20, 0.25f);
        second.scene.SendApplicationFocus(true);
        EXPECT_FLOAT_EQ(second.time->GetAppLifeTime(), 11.0f);
        EXPECT_FLOAT_EQ(afterKill.LastSaved().GetFloat("AppLifeTime"), 11.0f);
    }
}

// A program killed without ever losing focus keeps its play time and every write still waiting
// in the store, such as the balance an idle player earned, up to the last ten seconds.
TEST(TimeManagerTest, EveryTenSecondsOfPlayTheTimeAndWaitingWritesReachTheStore) {
    platform::MemoryPreferenceStore disk;
    ProgramRun run(disk);
    MeroPrefAdapter::Of(run.scene).SetInt("cash", 5);  // waits for a flush
    run.scene.SetTimeScale(0.0f);                      // real time counts, paused or not
    run.Play(39, 0.25f);
    EXPECT_EQ(disk.SaveCount(), 0);
    run.Play(1, 0.25f);  // 10 s
    ASSERT_EQ(disk.SaveCount(), 1);
    platform::MemoryPreferenceStore afterKill = disk.LastSaved();
    EXPECT_EQ(afterKill.GetInt("cash"), 5);
    EXPECT_FLOAT_EQ(afterKill.GetFloat("AppLifeTime"), 10.0f);
    run.scene.SendApplicationFocus(false);  // a focus change starts the ten seconds again
    run.Play(39, 0.25f);
    EXPECT_EQ(disk.SaveCount(), 2);
    run.Play(1, 0.25f);
    EXPECT_EQ(disk.SaveCount(), 3);
}

TEST(TimeManagerTest, CountsRealTimeEvenWhenTheGameIsPausedOrAFrameStalls) {
    platform::MemoryPreferenceStore disk;
    ProgramRun run(disk);
    run.scene.SetTimeScale(0.0f);
    run.Play(4, 0.25f);
    run.Play(1, 2.0f);  // a stall: game time is clamped, real time is not
    EXPECT_FLOAT_EQ(run.time->GetAppLifeTime(), 3.0f);
}

TEST(TimeManagerTest, FrameTimesStillCountAfterHundredsOfHours) {
    platform::MemoryPreferenceStore disk;
    disk.SetFloat("AppLifeTime", 600000.0f);  // about 167 hours
    ProgramRun run(disk);
    run.Play(600, 1.0f / 60.0f);  // 10 s
    EXPECT_NEAR(run.time->GetAppLifeTime(), 600010.0f, 0.07f);
    run.scene.SendApplicationFocus(false);
    EXPECT_NEAR(disk.GetFloat("AppLifeTime"), 600010.0f, 0.07f);
}

}  // namespace
}  // namespace carlot::services
