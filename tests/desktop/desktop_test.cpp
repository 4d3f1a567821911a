#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>

#include <SDL.h>

#include "camera/camera_controller.h"
#include "camera/camera_rig.h"
#include "foundation/game_types.h"
#include "game/lot_presenter.h"
#include "game/vehicle_templates.h"
#include "gameplay/run_asset_data.h"
#include "parking/lot_layout.h"
#include "parking/vehicle.h"
#include "parking/vehicle_vfx_controller.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/mesh.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/sqlite_preference_store.h"
#include "platform/ui/font_library.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "support/temp_dir.h"
#include "traffic/traffic_manager.h"
#include "tutorial/tutorial_base_so.h"
#include "ui/game_fixture.h"
#include "ui/interface_components.h"
#include "vehicle_looks/vehicle_config.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

/* The desktop program in a real window (a virtual screen with Mesa's software GL in CI): what
   its pictures show, found through the camera's projection and the interface query. */
namespace carlot::desktop {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    /* The colours of an image read back from the GPU (RGBA), without its alpha. */
    void Take(const platform::Image& image) {
        width = image.width;
        height = image.height;
        rgb.clear();
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            rgb.insert(rgb.end(), {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]});
        }
    }
    glm::vec3 At(int x, int y) const {  // x, y from the top left
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return glm::vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.0f;
    }
    /* The mean colour of a square around a point given from the bottom left (screen space). */
    glm::vec3 Around(glm::vec2 screen, int half) const {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int dy = -half; dy <= half; ++dy) {
            for (int dx = -half; dx <= half; ++dx) {
                sum += At(static_cast<int>(screen.x) + dx,
                          height - 1 - static_cast<int>(screen.y) + dy);
                ++n;
            }
        }
        return sum / static_cast<float>(n);
    }
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display (scripts/test.sh gives one with xvfb-run)";
        }
    }

    /* Who plays: a fresh install (which opens on the first lot's level-start screen) or a
       returning player past the first lot's tutorial, whose clients come at once. */
    enum class Player { Fresh, Returning };

    /* Runs the program with `args`, writing a picture; false when it failed. */
    bool Shoot(const std::string& args, const std::string& name, Picture& out,
               Player player = Player::Returning) {
        const std::string png = dir.File(name);
        if (player == Player::Returning) {
            platform::SqlitePreferenceStore store(dir.File(name + ".sqlite"));
            ui::testing::PastTheTutorial(store);
            if (!store.Save()) {
                return false;
            }
        }
        // Leaks inside the GL driver and the windowing libraries are not the game's.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 " +
                                    std::string(CARLOT_BINARY_DIR) + "/carlot --prefs " +
                                    dir.File(name + ".sqlite") + " --screenshot " + png + " " +
                                    args + " 2>" + dir.File(name + ".log");
        if (std::system(command.c_str()) != 0) {
            return false;
        }
        int channels = 0;
        unsigned char* pixels = stbi_load(png.c_str(), &out.width, &out.height, &channels, 3);
        if (pixels == nullptr) {
            return false;
        }
        out.rgb.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height * 3);
        stbi_image_free(pixels);
        return true;
    }

    test::TempDir dir;
};

/* The game camera as the desktop has it on a fresh first run, headless, to place world points. */
struct FirstRunCamera {
    platform::Scene scene;
    platform::Resources resources;
    platform::Camera* camera = nullptr;
    FirstRunCamera() {
        auto* ui = scene.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
        ui->SetScreen({kWidth, kHeight});
        scene.Services().Set<platform::Resources>(&resources);
        platform::Scene::Playing playing(scene);
        platform::GameObject* rig = camera::BuildGameCamera(scene);
        camera = rig->GetComponent<platform::Camera>();
        std::string error;
        auto runs = resources.LoadJson(gameplay::RunBaseSo::kAssetName, &error);
        const auto table = runs->get<gameplay::RunBaseSo>();
        const auto& r0 = table.runDict.front().Value;
        rig->GetComponent<camera::CameraController>()->Init(r0.bounds, r0.startPoint);
        scene.RunFrame(1.0f / 60.0f);  // the visible width is set as the camera starts
    }
    glm::vec2 Screen(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }
};

bool Greyish(glm::vec3 c) {
    return std::abs(c.x - c.y) < 0.08f && std::abs(c.y - c.z) < 0.1f && c.y > 0.15f && c.y < 0.7f;
}
bool Greenish(glm::vec3 c) {
    return c.y > c.x + 0.08f && c.y > c.z + 0.08f;
}

/* Where the interface query places an element of a layout on the test window (top-left origin). */
platform::ui::Rect PlaceOf(const std::string& layout, const std::string& path) {
    platform::Scene scene;
    auto* ui = scene.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
    ui->SetScreen({kWidth, kHeight});
    platform::Resources resources;
    ui->SetFonts(platform::ui::FontLibrary::Load(resources));
    platform::ui::LayoutComponents components;
    ui::RegisterInterfaceComponents(components);
    if (platform::ui::LayoutLoader(resources, components).Load(scene, layout, nullptr, nullptr) ==
        nullptr) {
        return {};
    }
    return platform::ui::UiQuery(*ui).Inspect(path).screenRect;
}

/* The window pixel (top-left origin) at the centre of a screen rectangle, as --click takes it. */
std::string WindowPointOf(const platform::ui::Rect& r) {
    const int x = static_cast<int>(r.x + r.width / 2.0f);
    const int y = kHeight - 1 - static_cast<int>(r.y + r.height / 2.0f);
    return std::to_string(x) + "," + std::to_string(y);
}

/* The white pixels of a window area (top-left origin), every other pixel. */
int WhiteIn(const Picture& p, int x0, int y0, int x1, int y1) {
    int white = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); y += 2) {
        for (int x = std::max(0, x0); x < std::min(p.width, x1); x += 2) {
            const glm::vec3 c = p.At(x, y);
            white += c.x > 0.95f && c.y > 0.95f && c.z > 0.95f ? 1 : 0;
        }
    }
    return white;
}

TEST_F(DesktopTest, AFreshInstallOpensOnTheNewLotCardAndItsStartButtonLetsTheGameIn) {
    const platform::ui::Rect start =
        PlaceOf("ui/level_start.json", "LevelStartUiController/Panel/m_chargeButton");
    ASSERT_GT(start.width, 0.0f);
    // The lot's asphalt beside the centre line (clear of its dashes and of the plots), under the
    // card while it shows: 20 x 40 samples.
    const glm::vec2 road = FirstRunCamera().Screen({1.2f, 0.03f, 19.0f});
    const int roadX = static_cast<int>(road.x);
    const int roadY = kHeight - 1 - static_cast<int>(road.y);
    auto whiteOnRoad = [&](const Picture& p) {
        return WhiteIn(p, roadX - 20, roadY - 40, roadX + 20, roadY + 40);
    };
    Picture card;
    ASSERT_TRUE(Shoot("--frames 40", "fresh.png", card, Player::Fresh));
    EXPECT_GT(whiteOnRoad(card), 600);
    Picture started;
    ASSERT_TRUE(Shoot("--skip 1 --frames 60 --click " + WindowPointOf(start), "started.png",
                      started, Player::Fresh));
    EXPECT_LT(whiteOnRoad(started), 40);
    EXPECT_TRUE(Greyish(started.Around(road, 3))) << glm::to_string(started.Around(road, 3));
}

TEST_F(DesktopTest, TheAutoplayerPlaysTheSecondsSkippedAheadToo) {
    // A fresh install waits on its level-start card: only a player who plays the skipped half
    // minute gets past it and into the tutorial's steps before the two drawn frames.
    Picture lot;
    ASSERT_TRUE(Shoot("--autoplay --skip 30 --frames 2", "autoplay.png", lot, Player::Fresh));
    platform::SqlitePreferenceStore store(dir.File("autoplay.png.sqlite"));
    ASSERT_TRUE(store.IsOpen()) << store.LastError();
    EXPECT_GE(store.GetInt(tutorial::TutorialBaseSo::kCurrentStepKey, 0), 2);
}

TEST_F(DesktopTest, TheFirstMomentsShowTheLotTheGrassAndTheTopBar) {
    Picture picture;
    // Two thirds of a second: the screens have faded in.
    ASSERT_TRUE(Shoot("--frames 40", "first.png", picture));
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    FirstRunCamera view;
    // The lot's asphalt between its stations, and the grass beside the lot.
    EXPECT_TRUE(Greyish(picture.Around(view.Screen({0.0f, 0.03f, 10.0f}), 3)))
        << glm::to_string(picture.Around(view.Screen({0.0f, 0.03f, 10.0f}), 3));
    // Grass below the lot's near edge (a tree may stand on one of these places).
    int grass = 0;
    for (float x : {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f}) {
        grass += Greenish(picture.Around(view.Screen({x, 0.0f, -4.5f}), 2)) ? 1 : 0;
    }
    EXPECT_GE(grass, 3);
    // Every station's plot is there from the start, paler than the asphalt around it (the first
    // run brings its stations in only once the first car is in line, but their plots show).
    std::string error;
    const auto layout = parking::LoadLotLayout(platform::Resources(), "r0", error);
    ASSERT_TRUE(layout) << error;
    // The road beside its centre line.
    const glm::vec3 asphalt = picture.Around(view.Screen({1.2f, 0.03f, 19.0f}), 3);
    EXPECT_TRUE(Greyish(asphalt)) << glm::to_string(asphalt);
    int plots = 0;
    for (const parking::LotStation& station : layout->stations) {
        const glm::vec3 plot =
            picture.Around(view.Screen(station.area.position + glm::vec3(0.0f, 0.0f, 1.0f)), 3);
        EXPECT_GT(plot.y, asphalt.y + 0.15f)
            << EnumName(station.requestType) << " " << glm::to_string(plot);
        ++plots;
    }
    EXPECT_EQ(plots, 4);
    // Not a flat picture: many different colours.
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.height; y += 7) {
        for (int x = 0; x < picture.width; x += 7) {
            const glm::vec3 c = picture.At(x, y) * 31.0f;
            colours.insert(static_cast<uint32_t>(c.x) << 10 | static_cast<uint32_t>(c.y) << 5 |
                           static_cast<uint32_t>(c.z));
        }
    }
    EXPECT_GT(colours.size(), 60u);

    // The top bar where the interface query places it: its cash text in white letters.
    const platform::ui::Rect cash = PlaceOf("ui/top_bar.json", "TopBarUiController/m_cashText");
    ASSERT_GT(cash.width, 0.0f);
    int white = 0;
    for (int y = static_cast<int>(cash.y); y < static_cast<int>(cash.y + cash.height); ++y) {
        for (int x = static_cast<int>(cash.x); x < static_cast<int>(cash.x + cash.width); ++x) {
            const glm::vec3 c = picture.At(x, picture.height - 1 - y);
            white += c.x > 0.92f && c.y > 0.92f && c.z > 0.92f ? 1 : 0;
        }
    }
    EXPECT_GT(white, 20);
}

TEST_F(DesktopTest, AClickOrATouchOnTheTasksButtonOpensTheTaskList) {
    const platform::ui::Rect button =
        PlaceOf("ui/home.json", "HomeUiController/RightColumn/m_taskButton");
    ASSERT_GT(button.width, 0.0f);
    Picture home;
    // A second of play first: the screens take presses once they have come in.
    ASSERT_TRUE(Shoot("--skip 1 --frames 60", "home.png", home));
    // The mouse, and a finger through SDL's touch events.
    for (const std::string input : {"--click", "--touch"}) {
        Picture tapped;
        ASSERT_TRUE(Shoot("--skip 1 --frames 60 " + input + " " + WindowPointOf(button),
                          "tapped" + input + ".png", tapped));
        // The list covers the middle of the screen, where the lot showed before.
        int differing = 0;
        for (int py = kHeight / 4; py < kHeight * 3 / 4; py += 4) {
            for (int px = kWidth / 8; px < kWidth * 5 / 8; px += 4) {
                differing += glm::length(home.At(px, py) - tapped.At(px, py)) > 0.2f ? 1 : 0;
            }
        }
        EXPECT_GT(differing, 1000) << input << " changed " << differing << " sampled pixels";
    }
}

TEST_F(DesktopTest, AClickOnAStationOpensItsPopupAboveIt) {
    // The first station of the first lot, shown once the first car is in line, still locked.
    std::string error;
    const auto layout = parking::LoadLotLayout(platform::Resources(), "r0", error);
    ASSERT_TRUE(layout) << error;
    const auto wash = std::find_if(
        layout->stations.begin(), layout->stations.end(),
        [](const parking::LotStation& s) { return s.requestType == RequestType::Washing; });
    ASSERT_NE(wash, layout->stations.end());
    const glm::vec2 at = FirstRunCamera().Screen(wash->area.position);
    const int x = static_cast<int>(at.x);
    const int y = kHeight - 1 - static_cast<int>(at.y);
    Picture lot;
    Picture tapped;
    ASSERT_TRUE(Shoot("--skip 25 --frames 30", "lot.png", lot));
    ASSERT_TRUE(
        Shoot("--skip 25 --frames 30 --click " + std::to_string(x) + "," + std::to_string(y),
              "station.png", tapped));
    // The popup's white card stands above the station.
    EXPECT_LT(WhiteIn(lot, x - 40, y - 320, x + 160, y - 150), 100);
    EXPECT_GT(WhiteIn(tapped, x - 40, y - 320, x + 160, y - 150), 2000);
}

TEST_F(DesktopTest, AMouseDragThroughTheWindowScrollsTheLot) {
    Picture still;
    Picture dragged;
    ASSERT_TRUE(Shoot("--frames 40", "still.png", still));
    // Up the screen: the camera moves up the lot, so what was at the top moves down.
    ASSERT_TRUE(Shoot("--frames 40 --drag 270,800,270,200", "dragged.png", dragged));
    int differing = 0;
    for (int y = 100; y < kHeight - 100; y += 10) {
        for (int x = 20; x < kWidth - 20; x += 10) {
            differing += glm::length(still.At(x, y) - dragged.At(x, y)) > 0.1f ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 300);
}

TEST_F(DesktopTest, TheTestBannerPushesTheButtonsUpAndARewardedAdvertPlays) {
    const platform::ui::Rect boost =
        PlaceOf("ui/home.json", "HomeUiController/m_profitRewardedButton/m_button");
    ASSERT_GT(boost.width, 0.0f);
    const int x = static_cast<int>(boost.x + boost.width / 2.0f);
    const int top = kHeight - static_cast<int>(boost.y + boost.height);
    const int bottom = kHeight - static_cast<int>(boost.y);
    // The banner's 120 reference units are 60 pixels of this window.
    constexpr int kBanner = 60;
    Picture banner;
    ASSERT_TRUE(Shoot("--skip 3 --frames 60 --ads-banner", "banner.png", banner));
    // The strip along the bottom, in the banner's dark blue.
    const glm::vec3 strip = banner.At(kWidth / 4, kHeight - 10);
    EXPECT_LT(glm::length(strip - glm::vec3(0x1E, 0x2A, 0x4A) / 255.0f), 0.08f)
        << glm::to_string(strip);
    // The white Boost button stands a banner higher: above its usual place, not at its foot.
    EXPECT_GT(WhiteIn(banner, x - 40, top - kBanner + 10, x + 40, top), 300);
    EXPECT_LT(WhiteIn(banner, x - 40, bottom - kBanner + 6, x + 40, bottom - 20), 20);

    // A click on it plays a rewarded test advert, which stays until closed; half way its card
    // covers the middle of the screen.
    Picture advert;
    ASSERT_TRUE(Shoot("--skip 3 --frames 150 --click " + std::to_string(x) + "," +
                          std::to_string((top + bottom) / 2),
                      "advert.png", advert));
    EXPECT_GT(WhiteIn(advert, kWidth / 8, kHeight / 3, kWidth * 7 / 8, kHeight * 2 / 3), 10000);
}

TEST_F(DesktopTest, F1OpensTheTestersConsoleWhenItIsOn) {
    Picture console;
    ASSERT_TRUE(Shoot("--skip 3 --frames 20 --console --key F1", "console.png", console));
    // The console darkens the whole lot: no bright grass or asphalt is left in the middle.
    int bright = 0;
    for (int y = kHeight / 3; y < kHeight * 2 / 3; y += 8) {
        for (int x = 0; x < kWidth; x += 8) {
            const glm::vec3 c = console.At(x, y);
            bright += c.x + c.y + c.z > 1.2f ? 1 : 0;
        }
    }
    EXPECT_LT(bright, 40);
}

/* A window with a GL context, for drawing a scene in this process with the GL backend. */
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlWindow() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window =
            SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    }
    // The context and SDL stay until the process ends: closing them unloads the GL driver,
    // and the leak checker could no longer tell the driver's own memory from the game's.
};

TEST_F(DesktopTest, AWashTakesTheGrimeOffTheCarsPixels) {
    GlWindow gl;
    ASSERT_NE(gl.context, nullptr) << SDL_GetError();
    auto backendOwned = std::make_unique<platform::GlRenderBackend>(
        platform::GlRenderBackend::Settings{.offscreen = true});
    platform::GlRenderBackend* backend = backendOwned.get();
    std::string error;
    ASSERT_TRUE(backend->Init(error)) << error;
    platform::Renderer renderer(std::move(backendOwned));
    platform::Resources resources;
    ASSERT_TRUE(renderer.LoadArt(resources, error)) << error;

    // A car on the lot, seen by the game camera, in the sun.
    platform::Scene scene;
    platform::Scene::Playing playing(scene);
    scene.Services().Set<platform::Resources>(&resources);
    scene.CreateObject("UiSystem")
        ->AddComponent<platform::ui::UiSystem>()
        ->SetScreen({kWidth, kHeight});
    platform::GameObject* rig = camera::BuildGameCamera(scene);
    game::AttachPresentation(scene, renderer);
    ASSERT_TRUE(game::RegisterVehicleTemplates(scene, resources));
    platform::GameObject* run = scene.CreateObject("run");
    run->AddComponent<traffic::TrafficManager>();
    scene.RunFrame(1.0f / 60.0f);
    rig->GetComponent<camera::CameraController>()->Init({-2.0f, 34.0f}, 6.0f);
    auto configs = vehicle_looks::LoadVehicleConfigs(resources, game::kVehicleLookFile, error);
    ASSERT_TRUE(configs) << error;
    platform::GameObject* car = scene.Instantiate(game::kVehicleTemplate, run, {0, 0, 16});
    car->GetComponent<parking::Vehicle>()->Init(configs->front());
    scene.RunFrame(1.0f / 60.0f);
    car->GetComponent<parking::VehicleVfxController>()->InitVfx(RequestType::Washing);

    const glm::vec2 roof = glm::vec2(rig->GetComponent<platform::Camera>()->WorldToScreenPoint(
        car->GetPosition() + glm::vec3(0, 1.1f, 0)));
    auto shot = [&](Picture& out) {
        renderer.RenderFrame(scene, 1.0f / 60.0f);
        platform::Image image;
        ASSERT_TRUE(backend->ReadPixels(image));
        out.Take(image);
    };
    Picture dirty;
    shot(dirty);
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(3.0f);
    for (int i = 0; i < 200; ++i) {  // past the 3 s service and its shine
        scene.RunFrame(1.0f / 60.0f);
    }
    Picture clean;
    shot(clean);

    const glm::vec3 before = dirty.Around(roof, 4);
    const glm::vec3 after = clean.Around(roof, 4);
    EXPECT_GT(glm::length(after - before), 0.08f)
        << glm::to_string(before) << " " << glm::to_string(after);
    // Clean paint is brighter than the grime over it.
    EXPECT_GT(after.x + after.y + after.z, before.x + before.y + before.z);
}

TEST_F(DesktopTest, AWarmedUpBackendDrawsItsFirstFrameAsAColdOneDoes) {
    GlWindow gl;
    ASSERT_NE(gl.context, nullptr) << SDL_GetError();
    platform::Resources resources;
    std::shared_ptr<const platform::ui::FontLibrary> fonts =
        platform::ui::FontLibrary::Load(resources);
    ASSERT_NE(fonts, nullptr);
    // The top bar over a car on the lot, seen by the game camera, with or without a warm-up.
    auto draw = [&](bool warm, Picture& out, platform::RenderStats& stats) {
        auto owned = std::make_unique<platform::GlRenderBackend>(
            platform::GlRenderBackend::Settings{.offscreen = true});
        platform::GlRenderBackend* backend = owned.get();
        std::string error;
        ASSERT_TRUE(backend->Init(error)) << error;
        if (warm) {
            backend->Warm({kWidth, kHeight});
        }
        platform::Renderer renderer(std::move(owned));
        ASSERT_TRUE(renderer.LoadArt(resources, error)) << error;
        platform::Scene scene;
        platform::Scene::Playing playing(scene);
        scene.Services().Set<platform::Resources>(&resources);
        auto* ui = scene.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
        ui->SetScreen({kWidth, kHeight});
        ui->SetFonts(fonts);
        platform::ui::LayoutComponents components;
        ui::RegisterInterfaceComponents(components);
        ASSERT_NE(platform::ui::LayoutLoader(resources, components)
                      .Load(scene, "ui/top_bar.json", nullptr, nullptr),
                  nullptr);
        platform::GameObject* rig = camera::BuildGameCamera(scene);
        scene.RunFrame(1.0f / 60.0f);
        rig->GetComponent<camera::CameraController>()->Init({-2.0f, 34.0f}, 6.0f);
        platform::GameObject* car = scene.CreateObject("car");
        car->SetPosition({0, 0, 16});
        car->AddComponent<platform::MeshFilter>("sedan");
        car->AddComponent<platform::MeshRenderer>();
        scene.RunFrame(1.0f / 60.0f);
        renderer.RenderFrame(scene, 1.0f / 60.0f);
        stats = renderer.Stats();
        platform::Image image;
        ASSERT_TRUE(backend->ReadPixels(image));
        out.Take(image);
    };
    Picture cold;
    Picture warm;
    platform::RenderStats coldStats;
    platform::RenderStats warmStats;
    draw(false, cold, coldStats);
    draw(true, warm, warmStats);
    ASSERT_FALSE(cold.rgb.empty());
    EXPECT_GT(coldStats.interfaceQuads, 0);
    EXPECT_GT(coldStats.triangles, 0);
    EXPECT_TRUE(cold.rgb == warm.rgb);
    EXPECT_EQ(warmStats.frames, 1);  // the throwaway frame counts nowhere
    EXPECT_EQ(warmStats.drawCalls, coldStats.drawCalls);
    EXPECT_EQ(warmStats.triangles, coldStats.triangles);
}

TEST_F(DesktopTest, TheSceneryShadowsKeptBetweenFramesAreTheOnesDrawnAfresh) {
    GlWindow gl;
    ASSERT_NE(gl.context, nullptr) << SDL_GetError();
    platform::Resources resources;
    // Grass and a shed on it, a car beside the shed, seen by the game camera in the sun.
    struct Lot {
        platform::Scene scene;
        platform::GlRenderBackend* backend = nullptr;
        std::unique_ptr<platform::Renderer> renderer;
        platform::GameObject* rig = nullptr;
    };
    auto open = [&](Lot& lot) {
        auto owned = std::make_unique<platform::GlRenderBackend>(
            platform::GlRenderBackend::Settings{.offscreen = true});
        lot.backend = owned.get();
        std::string error;
        ASSERT_TRUE(lot.backend->Init(error)) << error;
        lot.renderer = std::make_unique<platform::Renderer>(std::move(owned));
        ASSERT_TRUE(lot.renderer->LoadArt(resources, error)) << error;
        platform::Scene::Playing playing(lot.scene);
        lot.scene.Services().Set<platform::Resources>(&resources);
        lot.scene.CreateObject("UiSystem")
            ->AddComponent<platform::ui::UiSystem>()
            ->SetScreen({kWidth, kHeight});
        lot.rig = camera::BuildGameCamera(lot.scene);
        game::AttachPresentation(lot.scene, *lot.renderer);
        lot.scene.RunFrame(1.0f / 60.0f);
        lot.rig->GetComponent<camera::CameraController>()->Init({-2.0f, 34.0f}, 6.0f);
        platform::GameObject* car = lot.scene.CreateObject("car");
        car->SetPosition({2, 0, 16});
        car->AddComponent<platform::MeshFilter>("sedan");
        car->AddComponent<platform::MeshRenderer>();
        lot.scene.RunFrame(1.0f / 60.0f);
    };
    auto scenery = [](Lot& lot, float shedX) {
        platform::MeshData ground;
        platform::MeshBuilder(ground).Plane(60, 80, glm::translate(glm::mat4(1.0f), {0, 0, 16}),
                                            platform::PackColor({0.4f, 0.7f, 0.3f, 1}));
        platform::MeshData casters;
        platform::MeshBuilder(casters).RoundedBox(
            {2, 3, 2}, 0.0f, glm::translate(glm::mat4(1.0f), {shedX, 1.5f, 14}),
            platform::PackColor({0.8f, 0.8f, 0.8f, 1}));
        lot.renderer->SetScenery(ground, casters);
    };
    auto shoot = [](Lot& lot, Picture& out) {
        platform::Scene::Playing playing(lot.scene);
        lot.renderer->RenderFrame(lot.scene, 0.0f);
        platform::Image image;
        ASSERT_TRUE(lot.backend->ReadPixels(image));
        out.Take(image);
    };
    Lot kept;
    open(kept);
    scenery(kept, -3.0f);
    Picture first;
    shoot(kept, first);
    const int calls = kept.renderer->Stats().drawCalls;
    Picture second;
    shoot(kept, second);
    EXPECT_EQ(kept.renderer->Stats().drawCalls, calls - 1);  // the scenery's shadows are kept
    EXPECT_TRUE(second.rgb == first.rgb);

    // The shed moves: its shadow is drawn again where a fresh renderer draws it.
    scenery(kept, 1.0f);
    Picture moved;
    shoot(kept, moved);
    EXPECT_EQ(kept.renderer->Stats().drawCalls, calls);
    EXPECT_FALSE(moved.rgb == first.rgb);
    Lot fresh;
    open(fresh);
    scenery(fresh, 1.0f);
    Picture afresh;
    shoot(fresh, afresh);
    EXPECT_TRUE(moved.rgb == afresh.rgb);

    // So does a camera that moves on.
    kept.rig->SetPosition(kept.rig->GetPosition() + glm::vec3(0, 0, 3));
    fresh.rig->SetPosition(fresh.rig->GetPosition() + glm::vec3(0, 0, 3));
    shoot(kept, moved);
    EXPECT_EQ(kept.renderer->Stats().drawCalls, calls);
    shoot(fresh, afresh);
    shoot(fresh, afresh);
    EXPECT_TRUE(moved.rgb == afresh.rgb);
}

}  // namespace
}  // namespace carlot::desktop
