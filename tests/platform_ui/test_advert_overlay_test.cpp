/*
 * Drives the test advert overlay together with the test ad network, frame by frame and without
 * real time. A request to the network opens the overlay, the overlay counts down as frames run,
 * and closing it makes the network report the outcome to listeners that record it in the fixture.
 * Taps go through the interface system as a player's would, so they need frames to take effect.
 * Two further tests use the network without an overlay, for loading, failures and option parsing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ad_network.h"
#include "platform/audio_device.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/software_raster.h"
#include "platform/ui/test_advert_overlay.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "platform_ui/font_fixture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace carlot::platform::ui {
namespace {

// Seconds of scene time per frame; the waits below are turned into frame counts with it.
constexpr float kFrame = 1.0f / 30.0f;

/* A phone-sized interface with a button under the overlay, the test network waiting for the
   overlay to close its adverts, and a silent output. */
class AdvertOverlayTest : public ::testing::Test {
protected:
    // The services and listeners are in place before the overlay is installed and the network
    // initialized. The single frame at the end lets the new objects settle before a test begins.
    explicit AdvertOverlayTest(TestAdNetwork::Settings settings = Waiting())
        : network(&scene, settings) {
        system = scene.CreateObject("UiSystem")->AddComponent<UiSystem>();
        system->SetFonts(testing::GameFonts());
        system->SetScreen(RenderSizeFor(1080, 2340));
        scene.Services().Set<Resources>(&resources);
        scene.Services().Set<IAdNetwork>(&network);
        scene.Services().Set<IAudioDevice>(&audio);
        network.OnRewardedResult.Add(
            ListenerKey{this, 1},
            [this](RewardedPlacement, RewardedResult r) { results.push_back(r); });
        network.OnInterstitialShown.Add(ListenerKey{this, 2},
                                        [this](InterstitialPlacement) { ++interstitials; });
        // A button of the game under the overlay, covering the whole screen.
        GameObject* game = scene.CreateObject("Game");
        game->AddComponent<Canvas>();
        GameObject* below = scene.CreateObject("Below", game);
        EnsureRectTransform(*below).SetAnchors({0, 0}, {1, 1});
        below->AddComponent<Image>();
        below->AddComponent<Button>()->onClick.Add(ListenerKey{this, 3}, [this] { ++gameTaps; });
        overlay = InstallTestAdvertOverlay(scene);
        network.Initialize();
        Frames(1);
    }
    // With this delay setting the network gives no result by itself but waits until the overlay is
    // closed. The countdown of 3 seconds is what the waits of 3.1 seconds in the tests are meant
    // to outlast.
    static TestAdNetwork::Settings Waiting() {
        TestAdNetwork::Settings settings;
        settings.resultDelayFrames = TestAdNetwork::kWaitForClose;
        settings.countdownSeconds = 3.0f;
        return settings;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene.RunFrame(kFrame);
        }
    }
    // Rounds to the nearest frame, since truncation could lose one when the division lands just
    // under a whole number: 3.1 s gives 93 frames, 1.5 s gives 45.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
    bool CloseVisible() { return UiQuery(*system).Inspect("TestAdvert/Close").visible; }
    // The result says whether the tap could be made on the button. The frames after it let the tap
    // be handled, so callers can check the outcome straight away.
    bool TapClose() {
        const bool tapped = UiQuery(*system).Tap("TestAdvert/Close");
        Frames(2);
        return tapped;
    }

    // The scene is declared before the network, whose constructor takes a pointer to it.
    Scene scene;
    Resources resources;
    NullAudioDevice audio;
    TestAdNetwork network;
    UiSystem* system = nullptr;
    TestAdvertOverlay* overlay = nullptr;
    std::vector<RewardedResult> results;
    int interstitials = 0;
    int gameTaps = 0;
};

// Follows one advert through playing, completed and hidden. The sound is muted while it plays and
// must be back once it is closed.
TEST_F(AdvertOverlayTest, RewardedPlayedToTheEndGrantsOnce) {
    network.ShowRewarded(RewardedPlacement::Booster, "");
    Frames(1);
    ASSERT_EQ(overlay->GetState(), TestAdvertOverlay::State::Playing);
    EXPECT_TRUE(audio.IsMuted());
    EXPECT_EQ(UiQuery(*system).Inspect("TestAdvert/Title").text, "Test advert");
    Seconds(3.1f);
    EXPECT_EQ(overlay->GetState(), TestAdvertOverlay::State::Completed);
    ASSERT_TRUE(TapClose());
    EXPECT_EQ(results, std::vector<RewardedResult>{RewardedResult::Finished});
    EXPECT_EQ(overlay->GetState(), TestAdvertOverlay::State::Hidden);
    EXPECT_FALSE(audio.IsMuted());
    // The same advert cannot be closed twice.
    overlay->Close();
    EXPECT_EQ(results.size(), 1u);
}

/* A rewarded advert half way, over the game, on a phone: written to the build folder
   (test_advert_rewarded.png) for a look. */
TEST_F(AdvertOverlayTest, PictureOfARewardedAdvertInProgress) {
    network.GetSettings().banner = true;
    network.ShowRewarded(RewardedPlacement::Booster, "");
    // Half of the 3 second countdown, so the bar should be filled to about its middle.
    Seconds(1.5f);
    // The picture has the size of the screen, so rectangles reported in screen coordinates can be
    // used as pixel positions.
    RgbaImage image(system->Screen().width, system->Screen().height, {0.42f, 0.72f, 0.36f, 1});
    RasterizeDrawList(system->BuildDrawList(), system->Fonts()->Atlas(), image);
    stbi_write_png((std::string(CARLOT_BINARY_DIR) + "/test_advert_rewarded.png").c_str(),
                   image.width, image.height, 4, image.pixels.data(), image.width * 4);
    // The card is white and the progress bar about half green.
    UiQuery query(*system);
    // The rectangle spans the whole bar, not only the part filled so far. Samples at 20% and 80%
    // of its width therefore fall on either side of the half-way mark: the left one must be green,
    // the right one clearly different.
    const Rect fill = query.Inspect("TestAdvert/Progress/Fill").screenRect;
    const Color green{0x38 / 255.0f, 0xC9 / 255.0f, 0x4A / 255.0f, 1.0f};
    const Color left = image.At(static_cast<int>(fill.x + fill.width * 0.2f),
                                static_cast<int>(fill.y + fill.height / 2));
    const Color right = image.At(static_cast<int>(fill.x + fill.width * 0.8f),
                                 static_cast<int>(fill.y + fill.height / 2));
    EXPECT_NEAR(left.y, green.y, 0.05f);
    EXPECT_GT(std::abs(right.y - green.y) + std::abs(right.x - green.x), 0.1f);
    // About 1.5 seconds are left, which the label shows as 2.
    EXPECT_EQ(query.Inspect("TestAdvert/Countdown").text, "Reward in 2 s");
}

// The same close button gives a different result depending on the countdown: after about 1 of 3
// seconds it is a skip, after the end a finish.
TEST_F(AdvertOverlayTest, RewardedClosedEarlyIsASkip) {
    network.ShowRewarded(RewardedPlacement::Income, "");
    Frames(1);
    EXPECT_TRUE(CloseVisible());  // a rewarded advert can be left at any time
    Seconds(1.0f);
    ASSERT_TRUE(TapClose());
    EXPECT_EQ(results, std::vector<RewardedResult>{RewardedResult::Skipped});
}

TEST_F(AdvertOverlayTest, InterstitialClosesOnlyAfterItsCountdown) {
    network.ShowInterstitial(InterstitialPlacement::Upgrade, "");
    Frames(1);
    EXPECT_FALSE(CloseVisible());
    // Calling the overlay directly goes around the hidden button, which shows that the overlay
    // itself refuses to close early. The listener's count stays at 0 here and rises only after the
    // later close.
    overlay->Close();
    EXPECT_EQ(interstitials, 0);
    Seconds(3.1f);
    EXPECT_TRUE(CloseVisible());
    ASSERT_TRUE(TapClose());
    EXPECT_EQ(interstitials, 1);
}

TEST_F(AdvertOverlayTest, NoTouchReachesTheGameBelowAnOpenAdvert) {
    // The first tap proves that this point reaches the game's button when no advert is open.
    // Without it, the unchanged count at the end would also hold for a point that never hit the
    // button.
    system->Input().InjectTap({400.0f, 300.0f});
    Frames(2);
    ASSERT_EQ(gameTaps, 1);
    network.ShowRewarded(RewardedPlacement::Booster, "");
    Frames(1);
    system->Input().InjectTap({400.0f, 300.0f});
    Frames(2);
    EXPECT_EQ(gameTaps, 1);
}

TEST_F(AdvertOverlayTest, CountdownStandsStillWithoutFocus) {
    network.ShowRewarded(RewardedPlacement::Booster, "");
    Frames(1);
    scene.SendApplicationFocus(false);
    // Longer than the whole countdown: if time ran on without focus, the advert would be completed
    // by now. The small limit on elapsed time leaves room for the frame that ran before focus was
    // lost.
    Seconds(5.0f);
    EXPECT_EQ(overlay->GetState(), TestAdvertOverlay::State::Playing);
    EXPECT_LT(overlay->Elapsed(), 0.1f);
    scene.SendApplicationFocus(true);
    Seconds(3.1f);
    EXPECT_EQ(overlay->GetState(), TestAdvertOverlay::State::Completed);
}

TEST_F(AdvertOverlayTest, TheBannerShowsAtTheBottomWhenTheSettingAsksForIt) {
    EXPECT_FALSE(UiQuery(*system).Inspect("TestBanner/Label").visible);
    // The settings are changed on the running network, and one frame is enough for the banner to
    // follow them.
    network.GetSettings().banner = true;
    Frames(1);
    const ElementInfo label = UiQuery(*system).Inspect("TestBanner/Label");
    EXPECT_TRUE(label.visible);
    EXPECT_EQ(label.text, "Test banner");
    const ElementInfo strip = UiQuery(*system).Inspect("TestBanner/Strip");
    // Screen y grows upwards, so 0 is the bottom edge.
    EXPECT_FLOAT_EQ(strip.screenRect.y, 0.0f);
    EXPECT_FLOAT_EQ(strip.screenRect.width, static_cast<float>(system->Screen().width));
}

TEST(TestAdNetworkSettingsTest, LoadTimeAndFailingRequests) {
    Scene scene;
    TestAdNetwork::Settings settings;
    settings.loadSeconds = 2.0f;
    // Every third request fails; the first two below succeed.
    settings.failEvery = 3;
    TestAdNetwork network(&scene, settings);
    std::vector<RewardedResult> results;
    network.OnRewardedResult.Add(
        ListenerKey{&results, 0},
        [&](RewardedPlacement, RewardedResult r) { results.push_back(r); });
    network.Initialize();
    EXPECT_FALSE(network.IsRewardedAvailable());  // still loading
    // 61 frames are about 2.03 s. With exactly 60, the summed frame times might end just short of
    // the 2 second load time.
    for (int i = 0; i < 61; ++i) {
        scene.RunFrame(kFrame);
    }
    ASSERT_TRUE(network.IsRewardedAvailable());
    network.ShowRewarded(RewardedPlacement::Booster, "");  // request 1, ends at once
    EXPECT_FALSE(network.IsRewardedAvailable());           // the next one loads
    for (int i = 0; i < 61; ++i) {
        scene.RunFrame(kFrame);
    }
    network.ShowRewarded(RewardedPlacement::Booster, "");  // request 2
    for (int i = 0; i < 61; ++i) {
        scene.RunFrame(kFrame);
    }
    network.ShowRewarded(RewardedPlacement::Booster, "");  // request 3 fails
    // No frame runs after the third request, so its failure must be reported within the call
    // itself.
    EXPECT_EQ(results,
              (std::vector<RewardedResult>{RewardedResult::Finished, RewardedResult::Finished,
                                           RewardedResult::Failed}));
    // The failed request does not count as shown.
    EXPECT_EQ(network.RewardedShown(), 2);
}

TEST(TestAdNetworkSettingsTest, CommandLineOptions) {
    struct Case {
        const char* option;
        bool accepted;
    };
    // One settings object takes all the options in turn. The refused ones come after the accepted
    // ones, so the values checked at the end also prove that a refused option, such as "2b" with
    // its trailing letter, leaves the earlier value alone.
    TestAdNetwork::Settings settings;
    for (const Case& c : {Case{"--ads-load-seconds=2.5", true}, Case{"--ads-fail-every=4", true},
                          Case{"--ads-wait-for-close", true}, Case{"--ads-banner", true},
                          Case{"--ads-load-seconds=-1", false}, Case{"--ads-load-seconds=x", false},
                          Case{"--ads-fail-every=", false}, Case{"--ads-fail-every=2b", false},
                          Case{"--ads", false}}) {
        EXPECT_EQ(TestAdNetwork::ApplyOption(settings, c.option), c.accepted) << c.option;
    }
    EXPECT_FLOAT_EQ(settings.loadSeconds, 2.5f);
    EXPECT_EQ(settings.failEvery, 4);
    EXPECT_EQ(settings.resultDelayFrames, TestAdNetwork::kWaitForClose);
    EXPECT_TRUE(settings.banner);
}

}  // namespace
}  // namespace carlot::platform::ui
