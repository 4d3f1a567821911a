/*
 * Drives the testers' console and camera tools as a tester would, through visible action names,
 * console variables and slider moves, then reads the resulting game state. The console tests build
 * the whole headless game; the camera tests build a small scene by hand. Panels switch when a
 * frame ends, so an action and the frame after it go together, and an action can be run only while
 * its panel is shown. Both fixtures register their services before the objects that look them up
 * are made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camera/camera_manager.h"
#include "camera/lunar_camera_settings_canvas_controller.h"
#include "economy/currency_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "game/game_scene.h"
#include "game/mero_debug_console.h"
#include "gameplay/game_manager.h"
#include "platform/clipboard.h"
#include "platform/debug_console.h"
#include "platform/headless_driver.h"
#include "platform/log.h"
#include "platform/publisher.h"
#include "platform/remote_settings.h"
#include "platform/render/render_components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "platform/virtual_camera.h"
#include "platform_ui/font_fixture.h"
#include "ui/interface_components.h"
#include "ui/screen_loader.h"
#include "ui/ui_manager.h"

/* The testers' tools: the console's action tree over the whole game, and the camera
   switchboard with its editor. */
namespace carlot::game {
namespace {

using platform::DebugConsole;

// Keeps the order in which the console lists its actions, so comparing the result with a literal
// list checks a whole panel, positions included. The names are copied and stay usable after the
// panel is swapped.
std::vector<std::string> ActionNames(const DebugConsole& console) {
    std::vector<std::string> names;
    for (const auto& action : console.Actions()) {
        names.push_back(action.name);
    }
    return names;
}

/* The headless game with the console, forced on as the desktop's `--console` does. */
class ConsoleGame : public ::testing::Test {
protected:
    // The order matters: the services come first, then the console, forced on before Load, so that
    // InstallDebugConsole already finds it enabled while the scene is being built.
    ConsoleGame() : driver({3, 1.0f / 30.0f}) {
        headless = InstallHeadlessServices(driver.GetScene(), {});
        console = driver.GetScene().Services().Own<DebugConsole>(std::make_unique<DebugConsole>());
        console->SetForced(true);
        driver.Load([this](platform::Scene& scene) {
            BuildGameScene(scene);
            debug = InstallDebugConsole(scene);
        });
        // Frames pass before the test body, so tests look at a running game and not at one that
        // has just been loaded.
        driver.RunFrames(2);
    }

    /* Runs an action of the shown panel and lets the frame end. */
    void Run(const std::string& name) {
        // A fatal assertion returns only from the function it stands in, which must return void. A
        // failed Run therefore ends this helper, and the calling test goes on with its next line.
        ASSERT_TRUE(console->RunAction(name)) << name;
        driver.RunFrames(1);
    }
    platform::Scene& Scene() { return driver.GetScene(); }

    // Declared first so that it is destroyed last: the pointers below refer to objects living in
    // its scene, and the fixture does not delete them itself.
    platform::HeadlessDriver driver;
    HeadlessServices headless;
    DebugConsole* console = nullptr;
    MeroDebugConsole* debug = nullptr;
};

// The two ways in are tested as a pure function, with no scene. The remote switch alone is enough,
// as the first row shows with an empty list and no identifier; otherwise an entry between
// semicolons must equal the device's identifier.
TEST(MeroDebugConsoleTest, RemoteSwitchOrTheDevicesIdentifierOnTheListEnablesIt) {
    struct Case {
        bool remote;
        const char* list;
        const char* device;
        bool enabled;
    };
    // "BBB" is part of the entry "BBB-2" and still fails, which rules out a substring search.
    // "CCC-3" passes as the last entry with no semicolon after it.
    const std::vector<Case> cases = {
        {true, "", "", true},
        {false, "AAA-1;BBB-2;CCC-3", "BBB-2", true},
        {false, "AAA-1;BBB-2;CCC-3", "CCC-3", true},
        {false, "AAA-1;BBB-2;CCC-3", "bbb-2", false},  // exact match only
        {false, "AAA-1;BBB-2;CCC-3", "BBB", false},
        {false, "", "BBB-2", false},
        {false, "  ;  ; ", "BBB-2", false},
        {false, "AAA-1;;CCC-3", "", false},  // no identifier never matches an empty entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.device);
        EXPECT_EQ(MeroDebugConsole::IsEnabledFor(c.remote, c.list, c.device), c.enabled);
    }
}

// A code needs the leading # and three, six or eight hex digits. A pair is divided by 255, so B1
// is 177 / 255, about 0.694. Without an alpha pair alpha is 1; with 80 it is 128 / 255, about
// 0.502.
TEST(MeroDebugConsoleTest, HtmlColourCodes) {
    struct Case {
        const char* text;
        bool valid;
        glm::vec4 colour;
    };
    const std::vector<Case> cases = {
        {"#00B140", true, {0.0f, 0xB1 / 255.0f, 0x40 / 255.0f, 1.0f}},
        {"#fff", true, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"#FF000080", true, {1.0f, 0.0f, 0.0f, 0x80 / 255.0f}},
        {"#FFFFF", false, {}},
        {"FFFFFF", false, {}},
        {"#GG0000", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = MeroDebugConsole::ParseHtmlColor(c.text);
        // Fatal on purpose: once validity is known to match the table, the guard below skips
        // exactly the rows that expect no colour, and the empty vectors in those rows are not
        // compared.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (parsed) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR((*parsed)[i], c.colour[i], 1e-6f);
            }
        }
    }
}

// Walks down into panels and back up, checking that a switch waits for the end of the frame and
// that going back leads to the panel one step above.
TEST_F(ConsoleGame, PanelsSwitchAtTheEndOfTheFrame) {
    ASSERT_TRUE(debug->IsEnabled());
    const std::vector<std::string> main = {"-> 1.Level",    "-> 2.Currency", "-> 3.Progression",
                                           "-> 4.Creative", "-> 5.Utility",  "-> 6.Monetization"};
    EXPECT_EQ(ActionNames(*console), main);

    // Calls the console directly and not through Run, because Run would step the frame and hide
    // the moment in between, when the old panel must still be listed.
    ASSERT_TRUE(console->RunAction("-> 2.Currency"));
    EXPECT_EQ(ActionNames(*console), main);  // not before the frame ends
    driver.RunFrames(1);
    EXPECT_EQ(ActionNames(*console),
              (std::vector<std::string>{"<- Back", "Add Currency 100", "Add Currency 10K",
                                        "Add Currency 100K", "Add Currency 1M", "Add Currency 1B",
                                        "Add Currency Infinity"}));
    Run("<- Back");
    EXPECT_EQ(ActionNames(*console), main);

    Run("-> 4.Creative");
    Run("-> Set Bg Color");
    EXPECT_EQ(debug->TopPanel()->Name(), "Set Bg Color");
    // Two steps back are needed because Set Bg Color was opened from Creative, which was opened
    // from the main panel.
    Run("<- Back");
    Run("<- Back");
    // Compares addresses, not names: the panel on top must be the same main panel object and not a
    // fresh one that looks alike.
    EXPECT_EQ(debug->TopPanel(), &debug->MainPanel());
}

TEST_F(ConsoleGame, CurrencyLevelAndBackgroundActions) {
    auto* currency = economy::CurrencyManager::Instance();
    // Balances are compared with what was there before the action, so the test does not depend on
    // how much the game hands out at the start.
    const foundation::IdleNumber before = currency->GetAmount(CurrencyType::Cash);
    Run("-> 2.Currency");
    Run("Add Currency 1M");
    // The second argument of IdleNumber is a power of ten: (1.0, 6) is one million, and (1.0, 2)
    // further down is one hundred.
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), before + foundation::IdleNumber(1.0, 6));
    // The add actions read this variable to choose the currency. Until it is set they pay Cash;
    // afterwards the same panel pays Gem, and the Cash balance must stay where the previous action
    // left it.
    ASSERT_TRUE(console->SetVariable(LunarVariables::ResourceType, "Gem"));
    const foundation::IdleNumber gems = currency->GetAmount(CurrencyType::Gem);
    Run("Add Currency 100");
    EXPECT_EQ(currency->GetAmount(CurrencyType::Gem), gems + foundation::IdleNumber(1.0, 2));
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), before + foundation::IdleNumber(1.0, 6));
    // Returns to the main panel, since the next entry, "-> 1.Level", is not on the currency panel.
    Run("<- Back");

    Run("-> 1.Level");
    // Skip and Previous are checked relative to this index, so they must cancel out whatever level
    // the game begins on.
    const int level = gameplay::MeroGameManager::GetLevelIndex();
    Run("Skip Level");
    EXPECT_EQ(gameplay::MeroGameManager::GetLevelIndex(), level + 1);
    Run("Previous Level");
    EXPECT_EQ(gameplay::MeroGameManager::GetLevelIndex(), level);
    // Variables are set as text, even numeric ones. The jump is checked through GetLevel, whereas
    // the two steps before it were checked through GetLevelIndex.
    ASSERT_TRUE(console->SetVariable(LunarVariables::Level, "7"));
    Run("Jump To Level");
    EXPECT_EQ(gameplay::MeroGameManager::GetLevel(), 7);
    Run("<- Back");

    auto* camera = Scene().FindObjectOfType<platform::Camera>();
    ASSERT_NE(camera, nullptr);
    // Kept for the last colour check, which proves that the background still differs from the
    // original after the refused colour code.
    const glm::vec4 sky = camera->backgroundColor;
    Run("-> 4.Creative");
    Run("-> Set Bg Color");
    Run("Green");
    // Green sets the same green channel as #00B140 in the colour code test: 177 / 255.
    EXPECT_NEAR(camera->backgroundColor.y, 0xB1 / 255.0f, 1e-6f);
    // The variable's default is no colour: a warning and no change.
    platform::LogCapture log;
    Run("With Color Code(ex:#FFFFFF)");
    EXPECT_TRUE(log.Contains("Not a colour code", platform::LogLevel::Warning));
    EXPECT_NEAR(camera->backgroundColor.y, 0xB1 / 255.0f, 1e-6f);
    EXPECT_NE(camera->backgroundColor, sky);
    Run("<- Back");
    Run("HideUis");
    EXPECT_FALSE(ui::UiManager::Of(Scene())->IsUiSystemEnabled());
}

// Covers three imports: with no document, with a document whose value does not fit its type, and
// with the game's own export. A preference written beforehand shows whether a failed import wiped
// the store.
TEST_F(ConsoleGame, ImportNeedsADocumentAndABadOneKeepsThePreferences) {
    foundation::MeroPrefAdapter::SetInt("kept_key", 5);
    Run("-> 5.Utility");
    {
        // The inner scope ends this capture before the later one starts, so the messages of the
        // first import are not mixed with those of the round trip.
        platform::LogCapture log;
        Run("Import Prefs");
        EXPECT_TRUE(log.Contains("No prefs to import", platform::LogLevel::Error));
    }
    // The entry says int but its value is "no", so it cannot be read as a number. The import must
    // leave kept_key at 5.
    ASSERT_TRUE(console->SetVariable(
        LunarVariables::PrefJson, R"({"data":[{"prefKey":"x","value":"no","prefType":"int"}]})"));
    Run("Import Prefs");
    EXPECT_EQ(foundation::MeroPrefAdapter::GetInt("kept_key", 0), 5);

    // Export goes to the clipboard; importing it back is accepted.
    Run("Export Prefs");
    const std::string exported = headless.clipboard->GetText();
    ASSERT_FALSE(exported.empty());
    ASSERT_TRUE(console->SetVariable(LunarVariables::PrefJson, exported));
    // Opened after the export, so it sees only the import below. That import is judged by the
    // missing refusal message, not by comparing stored values.
    platform::LogCapture log;
    Run("Import Prefs");
    EXPECT_FALSE(log.Contains("Import refused", platform::LogLevel::Error));
}

// Here no console is forced on and no remote settings are supplied. InstallDebugConsole still
// returns an object that can be asked about its state, but an action that exists on the main panel
// is refused.
TEST(MeroDebugConsoleTest, OffWithoutTheRemoteSwitchAndRunsNothing) {
    platform::HeadlessDriver driver({3, 1.0f / 30.0f});
    InstallHeadlessServices(driver.GetScene(), {});
    MeroDebugConsole* debug = nullptr;
    driver.Load([&](platform::Scene& scene) {
        BuildGameScene(scene);
        debug = InstallDebugConsole(scene);
    });
    driver.RunFrames(2);
    EXPECT_FALSE(debug->IsEnabled());
    EXPECT_FALSE(debug->Console()->IsEnabled());
    EXPECT_FALSE(debug->Console()->RunAction("-> 1.Level"));
}

// The whole path from remote settings and advertising identifier to a running action. The switch
// is sent as false, so the list alone decides the outcome.
TEST(MeroDebugConsoleTest, TheRemoteListOfIdentifiersSwitchesItOnForAListedDevice) {
    struct Case {
        const char* device;
        bool enabled;
    };
    for (const Case& c : {Case{"BBB-2", true}, Case{"DDD-4", false}, Case{"", false}}) {
        SCOPED_TRACE(c.device);
        // A new driver for each device, because the console is installed during Load and the
        // identifier has to be in place by then.
        platform::HeadlessDriver driver({3, 1.0f / 30.0f});
        HeadlessServices headless = InstallHeadlessServices(driver.GetScene(), {});
        headless.publisher->SetAdvertisingId(c.device);
        // Both keys end in the build's version, so the test joins in CARLOT_VERSION and does not
        // spell out a number that would go stale with the next release.
        driver.GetScene().Services().Own<platform::IRemoteSettingsProvider>(
            std::make_unique<platform::JsonRemoteSettings>(
                platform::Json{{std::string("lunar_console_enabled_v") + CARLOT_VERSION, false},
                               {std::string("lunar_console_enabled_idfa_list_v") + CARLOT_VERSION,
                                "AAA-1;BBB-2;CCC-3"}}));
        MeroDebugConsole* debug = nullptr;
        driver.Load([&](platform::Scene& scene) {
            BuildGameScene(scene);
            debug = InstallDebugConsole(scene);
        });
        driver.RunFrames(2);
        EXPECT_EQ(debug->IsEnabled(), c.enabled);
        EXPECT_EQ(debug->Console()->IsEnabled(), c.enabled);
        EXPECT_EQ(debug->Console()->RunAction("-> 1.Level"), c.enabled);
    }
}

/* The switchboard with two virtual cameras, and the editor over an interface with one other
   screen. */
class CameraEditorTest : public ::testing::Test {
protected:
    // Builds the scene from the bottom up: services, interface system with its fonts, main camera,
    // virtual cameras, switchboard, then the screens. The editor comes last, when all it works
    // with already exists.
    CameraEditorTest() {
        InstallHeadlessServices(scene, {});
        system = scene.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
        system->SetFonts(platform::ui::testing::GameFonts());
        mainCamera = scene.CreateObject("Main")->AddComponent<platform::Camera>();
        for (auto type : {camera::MeroCameraType::Start, camera::MeroCameraType::InGame}) {
            platform::GameObject* object = scene.CreateObject("vcam");
            auto* controller = object->AddComponent<camera::VirtualCameraController>();
            controller->m_cameraType = type;
            // Spreads the cameras along z by their type's number, so that the main camera's
            // position tells which one drives it. InGame stands at z = 5.
            object->SetPosition({0.0f, 10.0f, static_cast<float>(type) * 5.0f});
            cameras.push_back(controller);
        }
        platform::GameObject* manager = scene.CreateObject("CameraManager");
        // Created after its cameras: it takes the scene's virtual cameras.
        switchboard = manager->AddComponent<camera::CameraManager>();
        other = scene.CreateObject("HomeUiController")->AddComponent<platform::ui::Canvas>();
        editor = ui::LoadScreen<camera::LunarCameraSettingsCanvasController>(
            scene, "ui/camera_settings.json", nullptr);
        // A frame of zero seconds gives the new components their first update without moving time
        // forward.
        scene.RunFrame(0.0f);
    }
    // Must stay above playing, which is built from it: members are constructed in this order and
    // destroyed in reverse, so playing ends while the scene still exists.
    platform::Scene scene;
    // The test's own calls into the game reach this scene's services.
    platform::Scene::Playing playing{scene};
    platform::ui::UiSystem* system = nullptr;
    platform::Camera* mainCamera = nullptr;
    // Filled in creation order: index 0 is Start and index 1 is InGame. The tests rely on this.
    std::vector<camera::VirtualCameraController*> cameras;
    camera::CameraManager* switchboard = nullptr;
    platform::ui::Canvas* other = nullptr;
    camera::LunarCameraSettingsCanvasController* editor = nullptr;
};

// Starts with no current camera, when the virtual cameras are switched off and a frame leaves the
// main camera where it was. Choosing one activates its object and switches off the previous one.
TEST_F(CameraEditorTest, OneVirtualCameraAtATimeDrivesTheMainCamera) {
    EXPECT_EQ(switchboard->GetCurrent(), nullptr);
    for (auto* c : cameras) {
        EXPECT_FALSE(c->GetGameObject().IsActiveSelf());
    }
    const glm::vec3 before = mainCamera->GetGameObject().GetPosition();
    scene.RunFrame(0.1f);
    EXPECT_EQ(mainCamera->GetGameObject().GetPosition(), before);

    switchboard->SetCamera(camera::MeroCameraType::InGame);
    EXPECT_EQ(switchboard->GetCurrent(), cameras[1]);
    scene.RunFrame(0.1f);
    // Exact equality after a single frame: the main camera has fully arrived by then, with no
    // blend still running.
    EXPECT_EQ(mainCamera->GetGameObject().GetPosition(), glm::vec3(0.0f, 10.0f, 5.0f));

    switchboard->ForceSetCamera(camera::MeroCameraType::Start);
    EXPECT_FALSE(cameras[1]->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(cameras[0]->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(switchboard->GetGameObject().IsActiveSelf());
    switchboard->SetCamera(camera::MeroCameraType::Camera_04);  // none of that type
    // Asking for a type that no camera has keeps the current one and does not clear it.
    EXPECT_EQ(switchboard->GetCurrent(), cameras[0]);
}

// Follows one editing session in order: open, move, save, move again, load, reset, close. Later
// steps depend on the pose left by the earlier ones.
TEST_F(CameraEditorTest, EditorMovesSavesLoadsAndResetsTheCurrentCamera) {
    ASSERT_NE(editor, nullptr);
    switchboard->SetCamera(camera::MeroCameraType::InGame);
    platform::GameObject* target = scene.CreateObject("target");
    cameras[1]->SetFollowTarget(target);
    // With a follow target the camera's place comes from this offset, so the editor shows and
    // edits the offset here and not a world position.
    cameras[1]->GetVirtualCamera()->followOffset = {0.0f, 8.0f, -6.0f};
    scene.RunFrame(0.1f);

    editor->Show();
    EXPECT_FALSE(other->IsEnabled());
    EXPECT_TRUE(editor->IsCanvasEnabled());
    EXPECT_EQ(editor->PositionValueText->Text(), "Position (0.00, 8.00, -6.00)");

    // The x handle moves along the camera's right axis: 100 px at 10 x 0.001 is one unit.
    platform::GameObject* camera = &cameras[1]->GetGameObject();
    // Read before the slider moves, since the expected offset is the old one plus this axis.
    const glm::vec3 right = camera->Right();
    editor->LeftSliderFunc(100.0f);
    EXPECT_NEAR(glm::length(cameras[1]->GetVirtualCamera()->followOffset -
                            (glm::vec3(0.0f, 8.0f, -6.0f) + right)),
                0.0f, 1e-4f);
    editor->Save();
    ASSERT_TRUE(editor->IsPoseSaved());
    const glm::vec3 saved = camera->GetPosition();
    editor->BotSliderFunc(200.0f);
    EXPECT_NE(camera->GetPosition(), saved);
    editor->Load();
    EXPECT_NEAR(glm::length(camera->GetPosition() - saved), 0.0f, 1e-4f);

    // Reset: the follow offset and the place it had when the editor first opened.
    editor->Reset();
    // Reset ignores the saved pose, which was one unit to the right, and restores the offset
    // exactly, so no tolerance is needed.
    EXPECT_EQ(cameras[1]->GetVirtualCamera()->followOffset, glm::vec3(0.0f, 8.0f, -6.0f));

    editor->Close();
    EXPECT_TRUE(other->IsEnabled());
    EXPECT_FALSE(editor->IsShown());
}

// No camera has been chosen, so the editor has nothing to edit. Sliders and Circle must do
// nothing, Save must not record a pose, and closing must still bring back the screen that was
// hidden.
TEST_F(CameraEditorTest, EditorWithoutACurrentCameraShowsNoValuesAndMovesNothing) {
    editor->Show();
    EXPECT_EQ(editor->PositionValueText->Text(), "Position -");
    editor->LeftSliderFunc(100.0f);
    editor->Circle({10.0f, 10.0f});
    editor->Save();
    EXPECT_FALSE(editor->IsPoseSaved());
    editor->Close();
    EXPECT_TRUE(other->IsEnabled());
}

}  // namespace
}  // namespace carlot::game
