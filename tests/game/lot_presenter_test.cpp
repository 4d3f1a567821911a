#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "clientsystem/handler_factory.h"
#include "economy/currency_manager.h"
#include "foundation/idle_number.h"
#include "game/autoplayer.h"
#include "game/full_lot.h"
#include "game/game_scene.h"
#include "game/lot_presenter.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "parking/manufacturer.h"
#include "parking/vehicle.h"
#include "platform/headless_driver.h"
#include "platform/log.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/resources.h"
#include "platform/ui/font_library.h"
#include "platform/ui/ui_system.h"
#include "vehicle_looks/vfx_base.h"

/* The lot drawn by the renderer with the null backend: what a frame costs, and that drawing
   changes nothing in the game. */
namespace carlot::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/* The shipped game, headless, with or without the renderer attached, and with its screens laid
   out on a phone's screen where asked. */
class Game {
public:
    explicit Game(bool drawn, uint64_t seed = 3, bool screens = false) : driver({seed, kFrame}) {
        platform::Log::SetStderr(false);
        game::InstallHeadlessServices(driver.GetScene(), {});
        if (drawn) {
            std::string error;
            EXPECT_TRUE(
                renderer.LoadArt(*driver.GetScene().GetService<platform::Resources>(), error))
                << error;
        }
        std::shared_ptr<const platform::ui::FontLibrary> fonts;
        if (screens) {
            std::string error;
            fonts = platform::ui::FontLibrary::Load(
                *driver.GetScene().GetService<platform::Resources>(), &error);
            EXPECT_NE(fonts, nullptr) << error;
        }
        driver.Load([this, drawn, fonts](platform::Scene& scene) {
            if (fonts) {
                auto* ui = scene.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
                ui->SetScreen({1080, 1920});
                ui->SetFonts(fonts);
                game::BuildGameSceneWithScreens(scene);
            } else {
                game::BuildGameScene(scene);
            }
            if (drawn) {
                AttachPresentation(scene, renderer);
            }
        });
        driver.RunFrames(1);
        this->drawn = drawn;
    }
    ~Game() { platform::Log::SetStderr(true); }

    platform::Scene& Scene() { return driver.GetScene(); }
    gameplay::Run* Run() {
        auto* gameplay = gameplay::GameplayManager::TryInstance();
        return gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    }
    /* Plays `seconds` (or until `done`), the player acting each second and a frame drawn every
       `drawEvery`. */
    void Play(double seconds, game::Autoplayer& player, int drawEvery = 6,
              const std::function<bool()>& done = {}) {
        const double end = Scene().GetTime().unscaledTime + seconds;
        double next = Scene().GetTime().unscaledTime + 1.0;
        for (int frame = 0; Scene().GetTime().unscaledTime < end && !(done && done()); ++frame) {
            driver.RunFrames(1);
            if (drawn && frame % drawEvery == 0) {
                renderer.RenderFrame(Scene(), kFrame * static_cast<float>(drawEvery));
            }
            if (Scene().GetTime().unscaledTime >= next) {
                next += 1.0;
                player.Act(Scene());
            }
        }
    }
    platform::HeadlessDriver driver;
    platform::NullRenderBackend* backend = new platform::NullRenderBackend();
    platform::Renderer renderer{std::unique_ptr<platform::IRenderBackend>(backend)};
    bool drawn = false;
};

TEST(PresentationTest, AFullLotWithParticlesAndEveryStationStaysUnderAHundredDrawCalls) {
    Game game(true, 3, true);
    std::string error;
    ASSERT_TRUE(game::FillLot(game.Scene(), kFrame, error)) << error;
    game::Autoplayer idle(game::Policy::Idle);
    game.Play(2.0, idle);  // drawn: the services at work send out their particles
    gameplay::Run* run = game.Run();
    ASSERT_NE(run, nullptr);
    for (clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
        EXPECT_FALSE(station->IsLocked()) << EnumName(station->GetCorrespondedRequest());
    }
    EXPECT_GE(run->CurrentClientCount(), 20);
    game.renderer.RenderFrame(game.Scene(), kFrame);
    const platform::RenderStats& stats = game.backend->Stats();
    EXPECT_LT(stats.drawCalls, 100);
    EXPECT_GT(stats.triangles, 50000);  // the lot, its stations and every car are in it
    EXPECT_GT(game.renderer.LiveParticles(), 0u);
    EXPECT_GT(stats.interfaceQuads, 0);  // the screens are drawn over the lot, in the same calls
    EXPECT_EQ(game.renderer.LastFrame().calls.back().pass, platform::RenderPass::Interface);
    // Many cars, each of many parts, are still a handful of calls.
    EXPECT_LE(stats.drawCalls, 8);
}

TEST(PresentationTest, TheSimulatorDrawsNothingAndItsVehiclesCarryNoLooks) {
    Game game(false);
    game::Autoplayer player(game::Policy::Greedy);
    game.Play(60.0, player);
    EXPECT_EQ(game.Scene().GetService<platform::Renderer>(), nullptr);
    EXPECT_FALSE(game.Scene().FindObjectsOfType<parking::Vehicle>().empty());
    EXPECT_TRUE(game.Scene().FindObjectsOfType<platform::MeshRenderer>().empty());
    EXPECT_TRUE(game.Scene().FindObjectsOfType<vehicle_looks::VfxBase>().empty());
    EXPECT_EQ(game.backend->Stats().frames, 0);
}

/* Cash and where every vehicle and worker is. */
std::vector<float> GameState(Game& game) {
    std::vector<float> out;
    out.push_back(static_cast<float>(
        economy::CurrencyManager::TryInstance()->GetAmount(CurrencyType::Cash).Value()));
    for (auto* vehicle : game.Scene().FindObjectsOfType<parking::Vehicle>(false)) {
        const glm::vec3 p = vehicle->GetGameObject().GetPosition();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    for (auto* worker : game.Scene().FindObjectsOfType<parking::Manufacturer>(false)) {
        const glm::vec3 p = worker->GetGameObject().GetPosition();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

TEST(PresentationTest, DrawingTheLotChangesNothingInTheGame) {
    // One game after the other: a game keeps process-wide state while it runs.
    std::vector<float> plain;
    std::vector<float> drawn;
    {
        Game game(false, 5);
        game::Autoplayer player(game::Policy::Greedy);
        game.Play(90.0, player);
        plain = GameState(game);
    }
    {
        Game game(true, 5);
        game::Autoplayer player(game::Policy::Greedy);
        game.Play(90.0, player, 1);  // every frame drawn, effects and all
        drawn = GameState(game);
        EXPECT_GT(game.backend->Stats().frames, 5000);
    }
    EXPECT_GT(plain.size(), 4u);
    EXPECT_EQ(plain, drawn);
}

TEST(PresentationTest, TheSceneryIsBuiltForEachRunAndAgainOnlyWhenAStationUnlocks) {
    Game game(true);
    game::Autoplayer idle(game::Policy::Idle);
    game.Play(2.0, idle);
    auto* presenter = game.Scene().FindObjectOfType<LotPresenter>();
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->SceneryBuilds(), 1);
    // Every plot is drawn from the start: the stations the first run shows once the first car
    // is in line need no new scenery.
    const size_t firstTriangles = game.renderer.LastFrame().staticIndices->size();
    game.Play(30.0, idle);
    EXPECT_EQ(presenter->SceneryBuilds(), 1);
    EXPECT_EQ(game.renderer.LastFrame().staticIndices->size(), firstTriangles);
    economy::CurrencyManager::TryInstance()->AddResource(foundation::IdleNumber(1.0, 3),
                                                         CurrencyType::Cash, SourceType::Lunar);
    game::Autoplayer buyer(game::Policy::Greedy);
    game.Play(3.0, buyer);
    EXPECT_GE(presenter->SceneryBuilds(), 2);  // at least one unlock
    EXPECT_EQ(game.backend->StaticUploads(), presenter->SceneryBuilds());
}

}  // namespace
}  // namespace carlot::game
