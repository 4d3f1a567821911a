/*
 * Exercises an animator, a particle emitter and a headless audio service through plain calls, then
 * reads back what they recorded. The two components hang on objects of a Scene built anew in each
 * test. The audio service needs no scene: it is driven through IAudioService and inspected through
 * its concrete type.
 */
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/scene.h"

namespace carlot::platform {
namespace {

TEST(AnimatorTest, FlagsHoldTheirValueAndTriggersStaySetUntilConsumed) {
    Scene scene;
    auto* animator = scene.CreateObject("model")->AddComponent<Animator>();
    EXPECT_FALSE(animator->GetBool("IsDriving"));  // never set
    animator->SetBool("IsDriving", true);
    animator->SetBool("IsRunning", true);
    // IsRunning was set in between, so this also shows that clearing one flag leaves the others
    // alone.
    animator->SetBool("IsDriving", false);
    EXPECT_FALSE(animator->GetBool("IsDriving"));
    EXPECT_TRUE(animator->GetBool("IsRunning"));

    animator->SetTrigger("Accelerate");
    animator->SetTrigger("Accelerate");
    EXPECT_TRUE(animator->IsTriggerSet("Accelerate"));
    EXPECT_EQ(animator->TriggerCount("Accelerate"), 2);
    EXPECT_TRUE(animator->ConsumeTrigger("Accelerate"));
    EXPECT_FALSE(animator->ConsumeTrigger("Accelerate"));  // consumed once for both fires
    EXPECT_EQ(animator->TriggerCount("Accelerate"), 2);    // the count keeps every fire
    animator->SetTrigger("Decelerate");
    // A reset withdraws the pending trigger but not the fire itself, so the count below stays 1.
    animator->ResetTrigger("Decelerate");
    EXPECT_FALSE(animator->IsTriggerSet("Decelerate"));
    EXPECT_EQ(animator->TriggerCount("Decelerate"), 1);
    EXPECT_EQ(animator->TriggerCount("Unknown"), 0);
}

TEST(ParticleEmitterTest, PlaysOnAwakeWhenAskedAndCountsBursts) {
    Scene scene;
    GameObject* object = scene.CreateObject("exhaust");
    // The batch puts off waking the new emitters until EndBatch, so playOnAwake can still be set
    // after AddComponent.
    scene.BeginBatch();
    auto* quiet = object->AddComponent<ParticleEmitter>();
    auto* eager = object->AddComponent<ParticleEmitter>();
    eager->playOnAwake = true;
    scene.EndBatch();
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_TRUE(eager->IsPlaying());
    EXPECT_EQ(eager->BurstCount(), 1);
    quiet->SetRateOverTime(12.5f);
    quiet->Play();
    // Play on an emitter that is already playing counts as another burst, and Stop takes none
    // back.
    quiet->Play();
    quiet->Stop();
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_EQ(quiet->BurstCount(), 2);
    EXPECT_FLOAT_EQ(quiet->GetRateOverTime(), 12.5f);
}

TEST(HeadlessAudioServiceTest, RemembersWhatWasPlayedAndTheSwitches) {
    HeadlessAudioService audio;
    IAudioService& service = audio;
    service.PlaySound(4);
    service.PlaySound(9);
    service.PlaySound(4);
    service.StopSound(4);
    // The list keeps order and repeats; StopSound writes to its own list and removes nothing here.
    EXPECT_EQ(audio.played, (std::vector<int>{4, 9, 4}));
    EXPECT_EQ(audio.PlayCount(4), 2);
    EXPECT_EQ(audio.PlayCount(1), 0);
    EXPECT_EQ(audio.stopped, (std::vector<int>{4}));
    service.EnableAllMusic(false);
    service.EnableAllSounds(false);
    service.EnableAllMusic(true);
    EXPECT_EQ(audio.musicSwitches, (std::vector<bool>{false, true}));
    EXPECT_EQ(audio.soundSwitches, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace carlot::platform
