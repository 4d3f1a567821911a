/*
 * Drives the settings screen the way a player does, with taps and frames, and checks what it
 * stores, draws and reports. The fixture registers in-memory services with the scene. Open then
 * loads the screen, shows it and runs frames before a test looks at it. Taps go through the UI
 * query by element path, and the results are read back from the same store, device, analytics and
 * sound objects. A test that needs a stored value writes it before calling Open.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/memory_preference_store.h"
#include "platform/ui/software_raster.h"
#include "platform/ui/ui_query.h"
#include "services/settings.h"
#include "ui/interface_fixture.h"
#include "ui/picture_fixture.h"
#include "ui/screen_loader.h"
#include "ui/settings_ui_controller.h"

namespace carlot::ui {
namespace {

using platform::ui::UiQuery;
using services::SettingsType;

/* The settings panel on a phone-sized screen with a store, a device and analytics. */
class SettingsPanel : public ::testing::Test {
protected:
    // The scene is given the addresses of the fixture's own members, so a test sees exactly what
    // the panel wrote to the store, opened on the device or logged.
    SettingsPanel() {
        ui.system->SetScreen(platform::ui::RenderSizeFor(1080, 2340));
        ui.scene.Services().Set<platform::IPreferenceStore>(&store);
        ui.scene.Services().Set<platform::IDeviceService>(&device);
        ui.scene.Services().Set<platform::IAnalyticsService>(&analytics);
    }

    // Returns void because ASSERT_NE may only stand in a function without a return value. The
    // panel is loaded unshown, gets its first frames, and then 30 more after Show before a test
    // taps or reads it.
    void Open() {
        panel = LoadScreen<SettingsUIController>(ui.scene, "ui/settings.json", nullptr);
        ASSERT_NE(panel, nullptr);
        panel->SetShownAtOnce(false);
        ui.Frames();
        panel->Show();
        ui.Frames(30);
    }
    bool Tap(const std::string& element) {
        // The result is taken before the three frames run, so it tells whether the tap was
        // delivered and not what it led to. The effect has to be checked separately.
        const bool tapped = UiQuery(*ui.system).Tap("SettingsUIController/" + element);
        ui.Frames(3);
        return tapped;
    }
    SettingsButtonComponent* Toggle(SettingsType kind) {
        switch (kind) {
            case SettingsType::Sound:
                return panel->m_soundButtonComponent.Get();
            case SettingsType::Music:
                return panel->m_musicButtonComponent.Get();
            case SettingsType::Haptic:
                return panel->m_hapticButtonComponent.Get();
        }
        // Reached for a kind outside the three cases, so a caller looping over kinds should check
        // for null first.
        return nullptr;
    }

    testing::InterfaceScene ui;
    // The test's own calls into the game reach this scene's services.
    platform::Scene::Playing playing{ui.scene};
    // Members are built in the order they are declared, so the scene in `ui` exists before
    // `playing` binds to it. Keep `playing` below `ui`.
    platform::MemoryPreferenceStore store;
    platform::HeadlessDevice device{"headless", "1.4.2"};
    platform::MemoryAnalytics analytics;
    SettingsUIController* panel = nullptr;
};

// Only Music is written beforehand. Sound and Haptic have no stored value and are still expected
// on, so a missing key has to read as on.
TEST_F(SettingsPanel, ShowsTheStoredSwitchesAndTheVersion) {
    store.SetInt("Music", 0);
    Open();
    EXPECT_EQ(panel->m_version->Text(), "v1.4.2");
    struct Case {
        SettingsType kind;
        bool on;
        const char* icon;
    };
    for (const Case& c : {Case{SettingsType::Sound, true, "ic_sound_on"},
                          Case{SettingsType::Music, false, "ic_music_off"},
                          Case{SettingsType::Haptic, true, "ic_vibration"}}) {
        SettingsButtonComponent* toggle = Toggle(c.kind);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->IsOn(), c.on);
        // One expected colour serves both the button image and the label, which must agree. For
        // Haptic the colour is the telling part, as its icon is ic_vibration both on and off.
        const auto& colour =
            c.on ? SettingsButtonComponent::kOnColor : SettingsButtonComponent::kOffColor;
        EXPECT_EQ(toggle->m_buttonImage->GetColor(), colour);
        EXPECT_EQ(toggle->m_text->Color(), colour);
        EXPECT_EQ(toggle->m_icon->Sprite(), c.icon);
        EXPECT_TRUE(toggle->m_button->IsInteractable());
    }
}

// Nothing is stored at the start, so the first tap must turn a switch off (0) and the second on
// again (1). Three switches tapped twice give the six clicks counted at the end.
TEST_F(SettingsPanel, EveryTapFlipsTheStoredSwitchAndRedrawsItAtOnce) {
    Open();
    struct Case {
        SettingsType kind;
        const char* element;
        const char* offIcon;
    };
    for (const Case& c :
         {Case{SettingsType::Sound, "m_soundButtonComponent/m_button", "ic_sound_off"},
          Case{SettingsType::Music, "m_musicButtonComponent/m_button", "ic_music_off"},
          Case{SettingsType::Haptic, "m_hapticButtonComponent/m_button", "ic_vibration"}}) {
        SCOPED_TRACE(c.element);
        const std::string key(services::SettingsKey(c.kind));
        SettingsButtonComponent* toggle = Toggle(c.kind);
        ASSERT_TRUE(Tap(c.element));
        // The fallback -1 is neither on nor off, so a key that was never written fails here
        // instead of passing as 0.
        EXPECT_EQ(store.GetInt(key, -1), 0);
        EXPECT_FALSE(toggle->IsOn());
        EXPECT_EQ(toggle->m_buttonImage->GetColor(), SettingsButtonComponent::kOffColor);
        EXPECT_EQ(toggle->m_icon->Sprite(), c.offIcon);
        // Set up again at once: the next tap works and turns it back on.
        EXPECT_TRUE(toggle->m_button->IsInteractable());
        ASSERT_TRUE(Tap(c.element));
        EXPECT_EQ(store.GetInt(key, -1), 1);
        EXPECT_TRUE(toggle->IsOn());
        EXPECT_EQ(toggle->m_text->Color(), SettingsButtonComponent::kOnColor);
    }
    // Music and sound went to the sound service, off then on.
    EXPECT_EQ(ui.sound.musicSwitches, (std::vector<bool>{false, true}));
    // The whole list is compared, so an extra call to the sound service, such as one made while
    // the panel opens, would fail as well.
    EXPECT_EQ(ui.sound.soundSwitches, (std::vector<bool>{false, true}));
    // Every tap sounded the button click.
    EXPECT_EQ(ui.sound.PlayCount(0), 6);
}

TEST_F(SettingsPanel, CloseButtonAndBackgroundCloseItAndTheLinkOpensTheCommunityPage) {
    // The close button, then the dark background outside the panel (its middle is under the
    // panel, which takes the tap).
    Open();
    ASSERT_TRUE(Tap("m_closeButton"));
    EXPECT_FALSE(panel->IsShown());
    // The first close left the panel hidden, so it is shown again and given its frames before the
    // next way of closing is tried.
    panel->Show();
    ui.Frames(30);
    ASSERT_TRUE(panel->IsShown());
    ASSERT_TRUE(Tap("Panel"));
    EXPECT_TRUE(panel->IsShown());
    // The background is hit by screen position, near the corner, because a tap aimed at the middle
    // would land on the panel as just shown.
    ui.system->Input().InjectTap({20.0f, 20.0f});
    ui.Frames(3);
    EXPECT_FALSE(panel->IsShown());
    panel->Show();
    ui.Frames(30);
    ASSERT_TRUE(Tap("m_redditButton"));
    // A fatal check, since the next line reads element 0.
    ASSERT_EQ(device.OpenedUrls().size(), 1u);
    EXPECT_EQ(device.OpenedUrls()[0].rfind("https://", 0), 0u);
    EXPECT_EQ(analytics.Count("OpenReddit"), 1);
    EXPECT_TRUE(panel->IsShown());
}

TEST_F(SettingsPanel, Picture) {
    // Sound is stored as off so that the picture holds a switch in each colour.
    store.SetInt("Sound", 0);
    Open();
    // The image has the size of the screen, so the rectangles from the query can be used as pixel
    // positions below. It starts filled with one plain colour for the panel to be drawn over.
    platform::ui::RgbaImage image(ui.system->Screen().width, ui.system->Screen().height,
                                  {0.42f, 0.72f, 0.36f, 1});
    platform::ui::RasterizeDrawList(ui.system->BuildDrawList(), ui.system->Fonts()->Atlas(), image);
    testing::WritePicture(image, "ui_settings.png");
    // The panel is drawn navy over the dimmed lot; every switch and the link are inside the
    // screen and at least 44 px of a 360 px wide screen.
    UiQuery query(*ui.system);
    // Scales 44 px from a 360 px wide screen to this one. An image 1080 px wide gives 44 × 1080 /
    // 360 = 132 px.
    const float minimum = 44.0f * static_cast<float>(image.width) / 360.0f;
    for (const char* element :
         {"m_soundButtonComponent/m_button", "m_musicButtonComponent/m_button",
          "m_hapticButtonComponent/m_button", "m_closeButton", "m_redditButton"}) {
        SCOPED_TRACE(element);
        const auto info = query.Inspect(std::string("SettingsUIController/") + element);
        ASSERT_TRUE(info.found);
        EXPECT_TRUE(info.visible);
        // The shorter side is compared, so a wide but flat button does not pass.
        EXPECT_GE(std::min(info.screenRect.width, info.screenRect.height), minimum);
        EXPECT_GE(info.screenRect.x, 0.0f);
        EXPECT_LE(info.screenRect.x + info.screenRect.width, static_cast<float>(image.width));
    }
    const auto panelRect = query.Inspect("SettingsUIController/Panel").screenRect;
    // The sample lies 20 px in from the panel's left edge at half its height, so despite its name
    // it is not the middle of the panel.
    const auto centre = image.At(static_cast<int>(panelRect.x + 20),
                                 static_cast<int>(panelRect.y + panelRect.height / 2));
    // Red 0x1E is 30 / 255 ≈ 0.118 and blue 0x4A is 74 / 255 ≈ 0.290. The tolerance of 0.03 allows
    // about 7 of 255 steps.
    EXPECT_NEAR(centre.x, 0x1E / 255.0f, 0.03f);
    EXPECT_NEAR(centre.z, 0x4A / 255.0f, 0.03f);
}

}  // namespace
}  // namespace carlot::ui
