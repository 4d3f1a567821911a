/*
 * Tests how SoundManager turns kinds of sound into players, in two settings. The first uses the
 * shipped data on a silent device with a clock set by the test, so playing, ending and looping can
 * be checked without waiting. The second uses recording doubles and a small in-memory data set, to
 * see which volume, pitch, loop flag and clip reach a player and what is logged when an asset is
 * bad. Throughout, the pool size and the identity of players show whether a player was reused or
 * newly made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/log.h"
#include "platform/memory_preference_store.h"
#include "platform/resources.h"
#include "services/sound_manager.h"

namespace carlot::services {
namespace {

/* The shipped sound list over a silent output whose clock the test moves. */
struct SoundFixture {
    // The clock captures `this` and reads `now` on each call, so a test moves time by assigning to
    // `now`, and a fixture must not be copied or moved. With maxPlayers left at 0, the pool test
    // below gets four players at once.
    explicit SoundFixture(int maxPlayers = 0)
        : device(platform::NullAudioDevice::Settings{.clock = [this] { return now; },
                                                     .maxPlayers = maxPlayers}) {}

    // Separate from the constructor so that a test can write preferences to the store before the
    // manager exists.
    SoundManager& Make() {
        manager = std::make_unique<SoundManager>(&device, &resources, &store);
        return *manager;
    }
    // Needs Make() to have been called. A kind that no player holds counts as not playing.
    bool Playing(AudioType kind) const {
        const platform::IAudioPlayer* player = manager->PlayerOf(kind);
        return player != nullptr && player->IsPlaying();
    }

    double now = 0.0;
    platform::NullAudioDevice device;
    platform::Resources resources{CARLOT_SOURCE_DATA_DIR};
    platform::MemoryPreferenceStore store;
    // Declared last and so destroyed first, while the device, resources and store it points to are
    // still alive.
    std::unique_ptr<SoundManager> manager;
};

TEST(SoundManagerTest, MusicOffAtStartPlaysNoThemeAndSwitchingItOnLoopsTheTheme) {
    SoundFixture f;
    f.store.SetInt("Music", 0);
    SoundManager& sound = f.Make();
    sound.Start();
    EXPECT_FALSE(f.Playing(AudioType::Theme));
    // With the music off, Start() does not even take a player for the theme.
    EXPECT_EQ(sound.PoolSize(), 0u);

    f.store.SetInt("Music", 1);
    sound.EnableAllMusic(true);
    EXPECT_TRUE(f.Playing(AudioType::Theme));
    // The shipped theme is held to 16 seconds at most by the tests of the clips, so a single pass
    // would have ended long before.
    f.now = 600.0;  // ten minutes later it still plays: the theme loops
    EXPECT_TRUE(f.Playing(AudioType::Theme));

    f.store.SetInt("Music", 0);
    sound.EnableAllMusic(false);
    EXPECT_FALSE(f.Playing(AudioType::Theme));
}

TEST(SoundManagerTest, MusicOnAtStartWhenNeverSet) {
    SoundFixture f;
    // The store is empty here, so a missing "Music" value has to count as on.
    f.Make().Start();
    EXPECT_TRUE(f.Playing(AudioType::Theme));
}

TEST(SoundManagerTest, SoundOffStopsTheSoundingHornAndSilencesLaterEffects) {
    SoundFixture f;
    SoundManager& sound = f.Make();
    sound.Start();
    sound.PlaySound(AudioType::CarHorn3);
    sound.PlaySound(AudioType::PopUp);
    ASSERT_TRUE(f.Playing(AudioType::CarHorn3));

    f.store.SetInt("Sound", 0);
    sound.EnableAllSounds(false);
    EXPECT_FALSE(f.Playing(AudioType::CarHorn3));
    EXPECT_TRUE(f.Playing(AudioType::PopUp));  // short effects are left to end
    EXPECT_TRUE(f.Playing(AudioType::Theme));  // music is its own switch

    // Compared before and after, to show that a silenced effect neither plays nor takes up a
    // player.
    const size_t pool = sound.PoolSize();
    sound.PlaySound(AudioType::Button);
    sound.PlaySound(AudioType::CarHorn1);
    EXPECT_EQ(sound.PlayerOf(AudioType::Button), nullptr);
    EXPECT_EQ(sound.PlayerOf(AudioType::CarHorn1), nullptr);
    EXPECT_EQ(sound.PoolSize(), pool);

    // Switching back on plays nothing by itself; the next effect sounds again.
    f.store.SetInt("Sound", 1);
    sound.EnableAllSounds(true);
    EXPECT_FALSE(f.Playing(AudioType::CarHorn3));
    sound.PlaySound(AudioType::Button);
    EXPECT_TRUE(f.Playing(AudioType::Button));
}

TEST(SoundManagerTest, TheSameKindReusesItsPlayerAndRestartsIt) {
    SoundFixture f;
    SoundManager& sound = f.Make();
    sound.PlaySound(AudioType::CoinCollect);  // half a second long
    const platform::IAudioPlayer* first = sound.PlayerOf(AudioType::CoinCollect);
    ASSERT_NE(first, nullptr);

    // The first play would end at 0.5 and the restarted one ends at 0.8. At 0.7 only a restart can
    // still be heard, and at 0.9 both would be over.
    f.now = 0.3;
    sound.PlaySound(AudioType::CoinCollect);
    EXPECT_EQ(sound.PlayerOf(AudioType::CoinCollect), first);
    EXPECT_EQ(sound.PoolSize(), 1u);
    f.now = 0.7;  // restarted at 0.3: still sounding
    EXPECT_TRUE(first->IsPlaying());
    f.now = 0.9;
    EXPECT_FALSE(first->IsPlaying());

    // A finished player keeps its clip and is taken again for its kind.
    sound.PlaySound(AudioType::CoinCollect);
    EXPECT_EQ(sound.PlayerOf(AudioType::CoinCollect), first);
    EXPECT_EQ(sound.PoolSize(), 1u);
}

TEST(SoundManagerTest, ThePoolGrowsOnlyWhileEveryPlayerIsSounding) {
    SoundFixture f;
    SoundManager& sound = f.Make();
    sound.PlaySound(AudioType::Button);
    sound.PlaySound(AudioType::PopUp);
    sound.PlaySound(AudioType::OrderComplete);
    EXPECT_EQ(sound.PoolSize(), 3u);
    EXPECT_EQ(f.device.PlayerCount(), 3);

    f.now = 0.1;  // the click (0.07 s) is over, the others still sound
    // Read before the horn plays, because the horn takes over this player and PlayerOf() then
    // finds none for the button.
    const platform::IAudioPlayer* clickPlayer = sound.PlayerOf(AudioType::Button);
    sound.PlaySound(AudioType::CarHorn2);
    EXPECT_EQ(sound.PoolSize(), 3u);
    EXPECT_EQ(sound.PlayerOf(AudioType::CarHorn2), clickPlayer);
    EXPECT_EQ(sound.PlayerOf(AudioType::Button), nullptr);

    // At 0.1 the pop-up, the order sound and the second horn are still sounding, so no player is
    // free and a fourth is made.
    sound.PlaySound(AudioType::CarHorn4);
    EXPECT_EQ(sound.PoolSize(), 4u);
    EXPECT_TRUE(f.Playing(AudioType::PopUp));
    EXPECT_TRUE(f.Playing(AudioType::CarHorn4));
}

TEST(SoundManagerTest, NoVoiceLeftIsLoggedAndPlaysNothing) {
    SoundFixture f(/*maxPlayers=*/1);
    SoundManager& sound = f.Make();
    // The theme takes the only voice the device has, which leaves none for the button.
    sound.Start();
    platform::LogCapture log;
    sound.PlaySound(AudioType::Button);
    // The text is matched letter for letter, its spelling included, so a change to the message
    // must be made here too.
    EXPECT_TRUE(
        log.Contains("Sound Manger PlaySound Audio Source NULL", platform::LogLevel::Error));
    EXPECT_EQ(sound.PoolSize(), 1u);
    EXPECT_TRUE(f.Playing(AudioType::Theme));
}

TEST(SoundManagerTest, WithoutAnOutputEveryPlayIsLogged) {
    platform::Resources resources{CARLOT_SOURCE_DATA_DIR};
    // The manager has to accept a null device and a null store; the missing output shows only as
    // an error when something is played.
    SoundManager sound(nullptr, &resources, nullptr);
    platform::LogCapture log;
    sound.PlaySound(AudioType::OrderComplete);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_EQ(sound.PoolSize(), 0u);
}

/* A player that remembers how it was set up. */
class RecordingPlayer final : public platform::IAudioPlayer {
public:
    // Keeps a share of the clip, so a test can compare clips by identity and not just by content.
    void SetClip(std::shared_ptr<const platform::AudioClip> c) override { clip = std::move(c); }
    const platform::AudioClip* Clip() const override { return clip.get(); }
    void SetVolume(float v) override { volume = v; }
    void SetPitch(float p) override { pitch = p; }
    void SetLoop(bool l) override { loop = l; }
    void Play() override { ++plays; }
    void Stop() override { ++stops; }
    bool IsPlaying() const override { return true; }

    std::shared_ptr<const platform::AudioClip> clip;
    // -1 marks a value that was never set, as the assets here use positive volumes and pitches.
    float volume = -1.0f;
    float pitch = -1.0f;
    bool loop = false;
    int plays = 0;
    int stops = 0;
};

class RecordingDevice final : public platform::IAudioDevice {
public:
    std::unique_ptr<platform::IAudioPlayer> CreatePlayer() override {
        auto player = std::make_unique<RecordingPlayer>();
        // The raw pointer is noted before ownership goes to the caller. It stays valid only as
        // long as the manager keeps the player, so tests read it while the manager is alive.
        players.push_back(player.get());
        return player;
    }
    void SetMuted(bool) override {}
    std::vector<RecordingPlayer*> players;
};

std::string Tick() {
    // A one-sample 16-bit mono WAV file.
    return std::string(
        "RIFF\x26\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0"
        "data\x02\0\0\0\x05\0",
        46);
}

/* A data folder of its own: the theme written without its loop flag, a horn with its own
   volume and pitch, a kind listed twice, a kind whose clip is missing. */
platform::Resources SmallData() {
    // Nothing is stored under this root, so only the overrides can be found.
    // sounds/other_horn.json and sounds/gone.wav are named but not supplied.
    platform::Resources resources{"/nonexistent-carlot-data"};
    resources.Override("sounds/sound_list.json", R"({"SoundsList": [
        {"AudioType": "Theme", "Path": "sounds/theme.json", "IsMusic": true},
        {"AudioType": "CarHorn1", "Path": "sounds/horn.json"},
        {"AudioType": "CarHorn1", "Path": "sounds/other_horn.json"},
        {"AudioType": "PopUp", "Path": "sounds/pop.json"}]})");
    resources.Override("sounds/theme.json", R"({"Type": "Theme", "Audio": "sounds/tick.wav",
        "Volume": 0.4, "IsLoop": false, "IsMusic": true})");
    resources.Override("sounds/horn.json", R"({"Type": "CarHorn1", "Audio": "sounds/tick.wav",
        "Volume": 0.5, "Pitch": 1.25})");
    resources.Override("sounds/pop.json", R"({"Type": "PopUp", "Audio": "sounds/gone.wav"})");
    resources.Override("sounds/tick.wav", Tick());
    return resources;
}

TEST(SoundManagerTest, PlaysWithTheAssetsVolumePitchAndLoop) {
    platform::Resources resources = SmallData();
    RecordingDevice device;
    SoundManager sound(&device, &resources, nullptr);
    sound.Start();
    sound.PlaySound(AudioType::CarHorn1);
    // Players are listed in the order of creation: the theme from Start(), then the horn.
    ASSERT_EQ(device.players.size(), 2u);
    const RecordingPlayer& theme = *device.players[0];
    EXPECT_FLOAT_EQ(theme.volume, 0.4f);
    // The theme's asset gives no pitch, so this is the default.
    EXPECT_FLOAT_EQ(theme.pitch, 1.0f);
    EXPECT_TRUE(theme.loop);  // the theme always loops
    const RecordingPlayer& horn = *device.players[1];
    // 0.5 comes from sounds/horn.json, which shows that the first of the two CarHorn1 entries is
    // the one used.
    EXPECT_FLOAT_EQ(horn.volume, 0.5f);
    EXPECT_FLOAT_EQ(horn.pitch, 1.25f);
    EXPECT_FALSE(horn.loop);
    EXPECT_EQ(horn.plays, 1);
    ASSERT_NE(horn.clip, nullptr);
    EXPECT_EQ(horn.clip->name, "sounds/tick.wav");
    // Two kinds with one file each have a clip of their own.
    EXPECT_NE(horn.clip, theme.clip);

    // Kinds that are not listed play nothing.
    sound.PlaySound(AudioType::OrderComplete);
    // A plain number is accepted as a kind too; 42 matches nothing in the list and has to be
    // ignored.
    sound.PlaySound(42);
    EXPECT_EQ(device.players.size(), 2u);
}

TEST(SoundManagerTest, ASoundThatCannotBeReadIsNamedOnceAndPlaysNothing) {
    platform::Resources resources = SmallData();
    RecordingDevice device;
    SoundManager sound(&device, &resources, nullptr);
    // Capturing starts after the manager is built, so the one error comes from the two plays. The
    // second play must not repeat it.
    platform::LogCapture log;
    sound.PlaySound(AudioType::PopUp);
    sound.PlaySound(AudioType::PopUp);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("PopUp sound cannot be played: sounds/gone.wav: not found"));
    EXPECT_TRUE(device.players.empty());
}

TEST(SoundManagerTest, ABrokenSoundListIsNamedAndLeavesTheGameSilent) {
    struct Case {
        const char* what;
        const char* list;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"SoundsList\": [", "sounds/sound_list.json:1:"},
        {"unknown kind", R"({"SoundsList": [{"AudioType": "Bell", "Path": "a.json"}]})",
         "sounds/sound_list.json: unknown sound kind \"Bell\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Resources resources{"/nonexistent-carlot-data"};
        resources.Override("sounds/sound_list.json", c.list);
        RecordingDevice device;
        // Here the capture has to exist before the manager, because the list is read, and its
        // error logged, in the constructor.
        platform::LogCapture log;
        SoundManager sound(&device, &resources, nullptr);
        // Only a part of the line is matched, which leaves the wording after "1:" in the first
        // case open.
        EXPECT_TRUE(log.Contains(c.reason, platform::LogLevel::Error));
        sound.Start();
        EXPECT_TRUE(device.players.empty());
    }
}

}  // namespace
}  // namespace carlot::services
