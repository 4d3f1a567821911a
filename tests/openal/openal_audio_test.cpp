#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/audio_clip.h"
#include "platform/openal/openal_audio.h"
#include "platform/resources.h"
#include "services/sound_manager.h"
#include "support/temp_dir.h"

namespace carlot::platform {
namespace {

/* OpenAL Soft writes its output into a WAV file instead of a sound card ("wave" driver), so
   these tests hear what was played on any machine. OpenAL reads its configuration once per
   process, before the first device opens. */
class WaveOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new test::TempDir("openal");
        const std::string config = dir->File("alsoft.conf");
        std::ofstream(config) << "[general]\ndrivers = wave\nchannels = mono\n"
                                 "sample-type = int16\nfrequency = 22050\n[wave]\nfile = "
                              << Output() << "\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static std::string Output() { return dir->File("out.wav"); }

    /* What the output received, once the device is closed. */
    static AudioClip Heard() {
        std::ifstream in(Output(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        auto clip = DecodeWav(bytes.str(), Output(), &error);
        EXPECT_TRUE(clip.has_value()) << error;
        return clip.value_or(AudioClip{});
    }

    static std::shared_ptr<const AudioClip> Tone(double seconds, double hertz) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = "tone";
        clip->sampleRate = 22050;
        const auto n = static_cast<size_t>(seconds * clip->sampleRate);
        for (size_t i = 0; i < n; ++i) {
            clip->samples.push_back(static_cast<int16_t>(
                12000.0 * std::sin(2.0 * M_PI * hertz * static_cast<double>(i) / 22050.0)));
        }
        return clip;
    }

    /* Waits (real time, as the output plays) until `done` or two seconds have passed. */
    template <class F>
    static bool WaitFor(F done) {
        for (int i = 0; i < 200; ++i) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    static inline test::TempDir* dir = nullptr;
};

double Rms(const AudioClip& clip) {
    double sum = 0.0;
    for (int16_t s : clip.samples) {
        sum += static_cast<double>(s) * s;
    }
    return clip.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(clip.samples.size()));
}

TEST_F(WaveOutput, APlayedClipIsHeardAndEnds) {
    {
        std::string error;
        std::unique_ptr<IAudioDevice> device = OpenOpenAlDevice(&error);
        ASSERT_NE(device, nullptr) << error;
        std::unique_ptr<IAudioPlayer> player = device->CreatePlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(player->IsPlaying());
        player->SetClip(Tone(0.15, 440.0));
        player->SetVolume(1.0f);
        player->Play();
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_TRUE(WaitFor([&] { return !player->IsPlaying(); }));
        // The device goes first: players keep the output open until they are gone.
        device.reset();
        EXPECT_FALSE(player->IsPlaying());
    }
    const AudioClip heard = Heard();
    EXPECT_EQ(heard.sampleRate, 22050);
    EXPECT_GT(Rms(heard), 500.0);
}

TEST_F(WaveOutput, LoopingPlaysOnUntilStoppedAndSilenceIsSilent) {
    {
        auto device = OpenOpenAlDevice();
        ASSERT_NE(device, nullptr);
        auto player = device->CreatePlayer();
        player->SetClip(Tone(0.05, 660.0));
        player->SetLoop(true);
        player->SetVolume(0.0f);
        player->Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // four times its length
        EXPECT_TRUE(player->IsPlaying());
        player->Stop();
        EXPECT_FALSE(player->IsPlaying());
    }
    EXPECT_LT(Rms(Heard()), 1.0);  // played at volume 0
}

TEST_F(WaveOutput, PlayersComeFromTheVoicesTheOutputHas) {
    auto device = OpenOpenAlDevice();
    ASSERT_NE(device, nullptr);
    std::vector<std::unique_ptr<IAudioPlayer>> players;
    while (players.size() < 1000) {
        auto player = device->CreatePlayer();
        if (player == nullptr) {
            break;
        }
        players.push_back(std::move(player));
    }
    EXPECT_GE(players.size(), 16u);
    EXPECT_LT(players.size(), 1000u);  // a limit, reported as no player
    players.pop_back();
    EXPECT_NE(device->CreatePlayer(), nullptr);  // a voice given back is there again
}

TEST_F(WaveOutput, TheGamesSoundsPlayThroughIt) {
    {
        auto device = OpenOpenAlDevice();
        ASSERT_NE(device, nullptr);
        Resources resources{CARLOT_SOURCE_DATA_DIR};
        services::SoundManager sound(device.get(), &resources, nullptr);
        sound.PlaySound(services::AudioType::Button);
        sound.PlaySound(services::AudioType::CarHorn2);
        const IAudioPlayer* horn = sound.PlayerOf(services::AudioType::CarHorn2);
        ASSERT_NE(horn, nullptr);
        EXPECT_EQ(sound.PoolSize(), 2u);
        EXPECT_TRUE(WaitFor([&] { return !horn->IsPlaying(); }));
    }
    EXPECT_GT(Rms(Heard()), 300.0);
}

}  // namespace
}  // namespace carlot::platform
