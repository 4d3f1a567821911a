/*
 * Builds one upgrade popup over an empty lot, rasterizes it without a graphics device and checks
 * the result in two ways: by sampling pixels and by querying the interface tree. The scene comes
 * first, then the station's state and the cash, then the popup, and the draw list is taken only
 * after a further frame. The rectangles that say where to sample come from the same system that
 * was drawn, so the checks follow the layout when it moves.
 */
#include <gtest/gtest.h>

#include <string>

#include "camera/camera_rig.h"
#include "economy/currency_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/software_raster.h"
#include "platform/ui/ui_query.h"
#include "platform_ui/font_fixture.h"
#include "ui/game_colors.h"
#include "ui/picture_fixture.h"
#include "ui/screen_fixture.h"
#include "ui/station_fixture.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/ui_particle_manager.h"
#include "ui/upgrade_popup.h"

namespace carlot::ui {
namespace {

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::RgbaImage;

using testing::CountNear;
using testing::Distance;

class PopupPictureTest : public testing::ScreenSceneTest {};

// The upgrade popup of an affordable station over the lot of a 1080 x 2340 phone (render size
// 810 x 1755), drawn on the processor by the draw list's rules; written to the build folder
// (ui_station_popup.png) for a look.
TEST_F(PopupPictureTest, TheUpgradePopupDrawsItsPanelButtonAndTexts) {
    system->SetFonts(platform::ui::testing::GameFonts());
    system->SetScreen(platform::ui::RenderSizeFor(1080, 2340));
    camera::BuildGameCamera(scene, camera::CameraRigData{});
    auto* currency =
        scene.CreateObject("CurrencyManager")->AddComponent<economy::CurrencyManager>();
    RegisterInterfaceEffectTemplates(scene.Templates());
    auto* popups = LoadScreen<StationPopupUiController>("ui/station_popups.json", true);
    // Seconds rounds to whole frames: kFrame / kFrame + 0.5 is 1.5, cut to 1, so exactly one frame
    // runs.
    Seconds(kFrame);
    testing::FakeStation station(*currency, 25);
    station.SetSeconds(2.75f);
    // The index counts from zero while the label counts from one, so index 6 is what the last
    // check reads as "Level 7".
    station.GetRuntimeUpgradableData()->SetInGameCurrentIndex(6);
    station.units = {2, 4};
    station.progress = 0.6f;
    currency->AddResource(foundation::IdleNumber(1.0, 4), CurrencyType::Cash, SourceType::Default);
    popups->ShowUpgradePopup(&station, glm::vec3(2.5f, 3.0f, 16.0f));
    Seconds(kFrame);

    // Pixels the draw list leaves untouched keep this green, which is far from both white and the
    // button's blue.
    RgbaImage image(system->Screen().width, system->Screen().height, {0.42f, 0.72f, 0.36f, 1});
    platform::ui::RasterizeDrawList(system->BuildDrawList(), system->Fonts()->Atlas(), image);
    stbi_write_png((std::string(CARLOT_BINARY_DIR) + "/ui_station_popup.png").c_str(), image.width,
                   image.height, 4, image.pixels.data(), image.width * 4);

    platform::ui::UiQuery query(*system);
    const Rect panel = query.Inspect("StationPopupUiController/m_upgradePopUp").screenRect;
    const Rect button =
        query.Inspect("StationPopupUiController/m_upgradePopUp/m_upgradeButton").screenRect;
    EXPECT_TRUE(query.Inspect("StationPopupUiController/m_upgradePopUp").visible);
    // The white panel, the active blue button with its white cost letters.
    EXPECT_LT(Distance(image.At(static_cast<int>(panel.x + 0.06f * panel.width),
                                static_cast<int>(panel.y + 0.4f * panel.height)),
                       {1, 1, 1, 1}),
              0.06f);
    EXPECT_LT(Distance(image.At(static_cast<int>(button.x + 0.05f * button.width),
                                static_cast<int>(button.y + 0.5f * button.height)),
                       GameColors::ButtonActive),
              0.03f);
    // CountNear accepts a difference below 0.08 in each channel, so only nearly white pixels count
    // towards the 150, not the faint edges of letters.
    EXPECT_GT(CountNear(image, button, {1, 1, 1, 1}), 150);
    EXPECT_EQ(query.Inspect("StationPopupUiController/m_upgradePopUp/m_levelText").text, "Level 7");
}

}  // namespace
}  // namespace carlot::ui
