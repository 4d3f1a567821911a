/*
 * Exercises the silent audio device, whose players keep track of whether they would be sounding
 * without making any sound. Time comes from a clock function that the test moves by hand, or from
 * nowhere, in which case a clip has no end. The later tests cover the limit on players and the
 * separate lifetimes of device and player.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio_device.h"

namespace carlot::platform {
namespace {

// 1000 samples at 1000 Hz last one second. A new object comes back from each call, which lets a
// test tell a changed clip from the same one.
std::shared_ptr<const AudioClip> OneSecondClip(const char* name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = 1000;
    clip->samples.assign(1000, 0);
    return clip;
}

TEST(NullAudioDeviceTest, PlayersSoundForTheirClipsLengthOnTheClock) {
    double now = 10.0;
    // The clock captures `now` by reference, so assigning to it moves the device's time.
    NullAudioDevice device(NullAudioDevice::Settings{.clock = [&] { return now; }});
    std::unique_ptr<IAudioPlayer> player = device.CreatePlayer();
    player->Play();
    EXPECT_FALSE(player->IsPlaying());  // nothing to play yet

    auto clip = OneSecondClip("one");
    player->SetClip(clip);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    now = 10.99;
    EXPECT_TRUE(player->IsPlaying());
    // The end is exclusive: started at 10.0, a one-second clip has stopped at exactly 11.0.
    now = 11.0;
    EXPECT_FALSE(player->IsPlaying());

    player->SetPitch(2.0f);  // twice as fast: half a second
    // Started at 11.0 with 1 / 2 = 0.5 seconds to go, it ends at 11.5.
    player->Play();
    now = 11.4;
    EXPECT_TRUE(player->IsPlaying());
    now = 11.5;
    EXPECT_FALSE(player->IsPlaying());

    player->SetLoop(true);
    player->Play();
    // 88.5 seconds after the start, far beyond the clip's length, so the loop alone keeps it
    // sounding.
    now = 100.0;
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());

    player->Play();
    player->SetClip(clip);  // the same clip again changes nothing
    EXPECT_TRUE(player->IsPlaying());
    player->SetClip(OneSecondClip("two"));  // another one stops the old
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Clip()->name, "two");
}

TEST(NullAudioDeviceTest, WithoutAClockAClipPlaysUntilStopped) {
    NullAudioDevice device;
    auto player = device.CreatePlayer();
    player->SetClip(OneSecondClip("one"));
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
}

TEST(NullAudioDeviceTest, HasAsManyVoicesAsItIsGiven) {
    NullAudioDevice device(NullAudioDevice::Settings{.maxPlayers = 2});
    auto a = device.CreatePlayer();
    auto b = device.CreatePlayer();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    // With both voices taken the result is a null pointer, and the refused request does not raise
    // the count.
    EXPECT_EQ(device.CreatePlayer(), nullptr);
    EXPECT_EQ(device.PlayerCount(), 2);
    a.reset();  // a voice given back can be taken again
    EXPECT_EQ(device.PlayerCount(), 1);
    EXPECT_NE(device.CreatePlayer(), nullptr);
}

TEST(NullAudioDeviceTest, PlayersMayOutliveTheirDevice) {
    std::unique_ptr<IAudioPlayer> player;
    {
        NullAudioDevice device;
        player = device.CreatePlayer();
    }
    // The device is destroyed by now, so a player may not reach back into it for its state or its
    // clock.
    player->SetClip(OneSecondClip("one"));
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
}

}  // namespace
}  // namespace carlot::platform
