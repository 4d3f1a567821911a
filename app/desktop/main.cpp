// carlot: the game in a desktop window (SDL2 with an OpenGL ES 3 context).

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "desktop_device.h"
#include "desktop_options.h"
#include "game/full_lot.h"
#include "game/game_scene.h"
#include "game/lot_player.h"
#include "game/lot_presenter.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "platform/ad_network.h"
#include "platform/analytics.h"
#include "platform/debug_console.h"
#include "platform/device_clock.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/openal/openal_audio.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/render/renderer.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/sqlite_preference_store.h"
#include "platform/ui/font_library.h"
#include "platform/ui/ui_system.h"

namespace carlot::desktop {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFixedFrame = 1.0f / 60.0f;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/* The window, its GL context and the pixels it draws. */
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~Window() {
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
    glm::ivec2 Drawable() const {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {w, h};
    }
    glm::ivec2 Points() const {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {w, h};
    }
    /* A finger's place (0..1 across the window from the top left) in drawable pixels from the
       bottom left. */
    glm::vec2 FingerToScreen(float x, float y) const {
        const glm::vec2 size(Drawable());
        return {x * size.x, (1.0f - y) * size.y};
    }
    /* A window point (from the top left) in drawable pixels from the bottom left. */
    glm::vec2 ToScreen(int x, int y) const {
        const glm::vec2 scale = glm::vec2(Drawable()) / glm::max(glm::vec2(Points()), glm::vec2(1));
        return {static_cast<float>(x) * scale.x, static_cast<float>(Points().y - y) * scale.y};
    }
};

platform::ui::PointerInput::Phase FingerPhase(Uint32 type) {
    using Phase = platform::ui::PointerInput::Phase;
    return type == SDL_FINGERDOWN ? Phase::Down : type == SDL_FINGERUP ? Phase::Up : Phase::Move;
}

/* The interface's pointer id of a finger: the mouse is 0, fingers count from 1. */
int FingerId(SDL_FingerID finger) {
    return 1 + static_cast<int>(static_cast<uint64_t>(finger) % 0x7ffffffe);
}

bool OpenWindow(const DesktopOptions& options, bool hidden, Window& out, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    out.window = SDL_CreateWindow("Car Lot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (out.window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    out.context = SDL_GL_CreateContext(out.window);
    if (out.context == nullptr) {
        error = std::string("no OpenGL ES 3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(out.window, out.context);
    return true;
}

/* Queues a press and its release at a window point, as the mouse or a finger makes them. */
void PushTap(const Window& window, const DesktopOptions::Tap& tap) {
    const glm::vec2 points(window.Points());
    for (const bool down : {true, false}) {
        SDL_Event e{};
        if (tap.finger) {
            e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 7;
            e.tfinger.x = static_cast<float>(tap.x) / std::max(points.x, 1.0f);
            e.tfinger.y = static_cast<float>(tap.y) / std::max(points.y, 1.0f);
            e.tfinger.pressure = down ? 1.0f : 0.0f;
        } else {
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = tap.x;
            e.button.y = tap.y;
            e.button.windowID = SDL_GetWindowID(window.window);
        }
        SDL_PushEvent(&e);
    }
}

/* The keys of the window: F1 or ` opens and closes the testers' console while it is on. */
void PressKey(platform::Scene& scene, SDL_Keycode key) {
    auto* console = scene.GetService<platform::DebugConsole>();
    if ((key == SDLK_F1 || key == SDLK_BACKQUOTE) && console != nullptr && console->IsEnabled()) {
        console->Toggle();
    }
}

gameplay::Run* CurrentRun() {
    auto* gameplay = gameplay::GameplayManager::TryInstance();
    return gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
}

/* Plays without drawing: `seconds` of game, the player (if any) after every frame. */
void Play(platform::Scene& scene, double seconds, game::LotPlayer* player) {
    const double end = scene.GetTime().unscaledTime + seconds;
    while (scene.GetTime().unscaledTime < end) {
        scene.RunFrame(kFixedFrame);
        if (player != nullptr) {
            player->Frame();
        }
    }
}

long PeakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/* The game without its window: data, save, scene, played up to its first drawn frame. */
struct LoadedGame {
    std::unique_ptr<platform::Resources> resources;
    std::unique_ptr<platform::SqlitePreferenceStore> store;
    std::unique_ptr<platform::FileAnalytics> analytics;
    std::shared_ptr<const platform::ui::FontLibrary> fonts;
    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<game::LotPlayer> player;  // --autoplay: plays the skipped part too
    std::string error;                        // what stopped it, for the player
};

/* Loads the art into `renderer`, opens the save and builds and starts the game on a screen of
   `screen` pixels; false with `out.error`. Touches neither the window nor the GL. */
bool LoadGame(const DesktopOptions& options, glm::ivec2 screen, platform::Renderer& renderer,
              LoadedGame& out) {
    const bool screenshot = !options.screenshotPath.empty();
    const bool bench = options.benchFrames > 0;
    std::string error;
    out.resources = std::make_unique<platform::Resources>(options.dataPath);
    if (!renderer.LoadArt(*out.resources, error)) {
        out.error = "bad art data: " + error;
        return false;
    }
    const std::string prefsPath = options.prefsPath.empty()
                                      ? platform::SqlitePreferenceStore::DefaultPath("carlot")
                                      : options.prefsPath;
    platform::Log::SetStderr(false);
    out.store = std::make_unique<platform::SqlitePreferenceStore>(prefsPath);
    platform::Log::SetStderr(true, platform::LogLevel::Error);
    if (!out.store->IsOpen()) {
        out.error = "cannot use prefs file '" + prefsPath + "': " + out.store->LastError();
        return false;
    }
    out.analytics =
        std::make_unique<platform::FileAnalytics>(platform::FileAnalytics::DefaultPath("carlot"));

    out.scene = std::make_unique<platform::Scene>(platform::Scene::Settings{.seed = options.seed});
    platform::Scene& scene = *out.scene;
    platform::Scene::Playing playing(scene);
    game::HeadlessServiceSettings settings;
    settings.dataRoot = options.dataPath;
    settings.store = out.store.get();
    settings.analytics = out.analytics.get();
    // While the game plays ahead without drawing (--full-lot, --skip) nobody is there to close
    // an advert: those end at once until the first drawn frame.
    settings.ads = options.ads;
    settings.ads.resultDelayFrames = 0;
    platform::TestAdNetwork* ads = game::InstallHeadlessServices(scene, settings).ads;
    if (options.console) {
        scene.Services()
            .Own<platform::DebugConsole>(std::make_unique<platform::DebugConsole>())
            ->SetForced(true);
    }
    // The machine's own services where the desktop has them.
    scene.Services().Own<platform::IDeviceService>(std::make_unique<DesktopDevice>());
    scene.Services().Own<platform::IDeviceClock>(std::make_unique<platform::SystemClock>());
    if (!screenshot && !bench) {
        scene.Services().Own<platform::IAudioDevice>(platform::CreateOpenAlAudio());
    }
    out.fonts = platform::ui::FontLibrary::Load(*scene.GetService<platform::Resources>(), &error);
    if (!out.fonts) {
        out.error = "bad font data: " + error;
        return false;
    }
    scene.SetEntryPoint([&](platform::Scene& s) {
        // The interface first: the camera reads the screen it is laid out on.
        auto* ui = s.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
        ui->SetScreen({screen.x, screen.y});
        ui->SetFonts(out.fonts);
        game::BuildGameSceneWithScreens(s);
        game::AttachPresentation(s, renderer);
    });
    scene.Load();
    scene.RunFrame(kFixedFrame);
    if (CurrentRun() == nullptr) {
        out.error = "the game did not start";
        return false;
    }
    if (options.fullLot && !game::FillLot(scene, kFixedFrame, error)) {
        out.error = "cannot fill the lot: " + error;
        return false;
    }
    // Through the screens, as the game shows them: a fresh install's level-start screen and
    // tutorial need taps.
    if (options.autoplay) {
        out.player = std::make_unique<game::LotPlayer>(scene, game::Policy::Greedy);
    }
    if (options.skipSeconds > 0.0) {
        Play(scene, options.skipSeconds, out.player.get());
    }
    if (!options.autoplay) {  // the simulator's player closes no advert either
        ads->GetSettings().resultDelayFrames = options.ads.resultDelayFrames;
    }
    // Batched once without drawing (no time passes), so that the meshes the lot shows are
    // built on this thread too.
    renderer.PrepareFrame(scene, 0.0f);
    return true;
}

int Run(const DesktopOptions& options) {
    const Clock::time_point started = Clock::now();
    platform::Log::SetStderr(true, platform::LogLevel::Error);
    const bool screenshot = !options.screenshotPath.empty();
    const bool bench = options.benchFrames > 0;

    // Opening the window loads the GL driver, the longest part of the start: the game loads on
    // a second thread meanwhile, on a screen of the window's size, and is handed over after.
    Window window;  // the last to go: the GL backend is deleted while its context lives
    platform::Renderer renderer(std::make_unique<platform::NullRenderBackend>());
    LoadedGame loaded;
    const glm::ivec2 screen(options.width, options.height);
    std::future<bool> loading = std::async(
        std::launch::async, [&]() { return LoadGame(options, screen, renderer, loaded); });

    std::string error;
    if (!OpenWindow(options, screenshot, window, error)) {
        std::cerr << "carlot: " << error << "\n";
        return 1;
    }
    SDL_GL_SetSwapInterval(screenshot || bench ? 0 : 1);
    auto backendOwned = std::make_unique<platform::GlRenderBackend>(
        platform::GlRenderBackend::Settings{.offscreen = screenshot});
    platform::GlRenderBackend* backend = backendOwned.get();
    if (!backend->Init(error)) {
        std::cerr << "carlot: the GPU cannot draw the game: " << error << "\n";
        return 1;
    }
    backend->Warm(window.Drawable());
    if (!loading.get()) {
        std::cerr << "carlot: " << loaded.error << "\n";
        return 1;
    }
    renderer.SetBackend(std::move(backendOwned));
    platform::Scene& scene = *loaded.scene;
    platform::Scene::Playing playing(scene);  // the input and presentation calls reach this game
    if (const glm::ivec2 drawable = window.Drawable(); drawable != screen) {
        // A window of more pixels than points: the interface is laid out again on them.
        scene.GetService<platform::ui::UiSystem>()->SetScreen({drawable.x, drawable.y});
    }

    std::vector<SDL_Keycode> keys;
    for (const std::string& name : options.keys) {
        keys.push_back(SDL_GetKeyFromName(name.c_str()));
        if (keys.back() == SDLK_UNKNOWN) {
            std::cerr << "carlot: --key: no key is called '" << name << "'\n";
            return 2;
        }
    }
    auto interface = [&]() { return scene.GetService<platform::ui::UiSystem>(); };
    size_t nextTap = 0;
    bool mouseHeld = false;
    bool quit = false;
    bool focused = true;
    double firstFrameMs = -1.0;
    std::vector<double> frameMs;
    std::vector<double> simulateMs;
    std::vector<double> buildMs;
    const int frameLimit = screenshot ? options.frames : (bench ? options.benchFrames : -1);
    std::unique_ptr<game::LotPlayer> player = std::move(loaded.player);
    Clock::time_point last = Clock::now();
    bool drawn = false;  // a frame was sent to the GPU and is not on screen yet
    for (int frame = 0; !quit && (frameLimit < 0 || frame < frameLimit); ++frame) {
        const Clock::time_point frameStart = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            platform::ui::UiSystem* ui = interface();
            switch (event.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_KEYDOWN:
                    if (event.key.repeat == 0) {
                        PressKey(scene, event.key.keysym.sym);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && ui != nullptr) {
                        const glm::ivec2 size = window.Drawable();
                        ui->SetScreen({size.x, size.y});
                    } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused) {
                        focused = true;
                        scene.SendApplicationFocus(true);
                    } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused) {
                        focused = false;
                        scene.SendApplicationFocus(false);  // play time is stored now
                    }
                    break;
                // Fingers on a touch screen: SDL also makes mouse events of them (marked as
                // the touch's), which are skipped below so that a touch counts once.
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    if (ui != nullptr) {
                        ui->Input().Inject(FingerPhase(event.type),
                                           window.FingerToScreen(event.tfinger.x, event.tfinger.y),
                                           FingerId(event.tfinger.fingerId));
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.which == SDL_TOUCH_MOUSEID) {
                        break;
                    }
                    if (event.button.button == SDL_BUTTON_LEFT && ui != nullptr) {
                        mouseHeld = true;
                        ui->Input().InjectDown(window.ToScreen(event.button.x, event.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseHeld && ui != nullptr && event.motion.which != SDL_TOUCH_MOUSEID) {
                        ui->Input().InjectMove(window.ToScreen(event.motion.x, event.motion.y));
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT && ui != nullptr &&
                        event.button.which != SDL_TOUCH_MOUSEID) {
                        mouseHeld = false;
                        ui->Input().InjectUp(window.ToScreen(event.button.x, event.button.y));
                    }
                    break;
                default:
                    break;
            }
        }
        // A scripted drag goes through SDL like the mouse: press, ten moves, release.
        if (options.drag && frame <= 11) {
            SDL_Event e{};
            const float t = static_cast<float>(std::max(0, frame - 1)) / 10.0f;
            const int x =
                options.dragFrom[0] +
                static_cast<int>(std::lround(t * (options.dragTo[0] - options.dragFrom[0])));
            const int y =
                options.dragFrom[1] +
                static_cast<int>(std::lround(t * (options.dragTo[1] - options.dragFrom[1])));
            if (frame == 0 || frame == 11) {
                e.type = frame == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = x;
                e.button.y = y;
            } else {
                e.type = SDL_MOUSEMOTION;
                e.motion.x = x;
                e.motion.y = y;
            }
            SDL_PushEvent(&e);
        }
        if (frame == 0) {
            for (SDL_Keycode key : keys) {
                SDL_Event press{};
                press.type = SDL_KEYDOWN;
                press.key.keysym.sym = key;
                press.key.windowID = SDL_GetWindowID(window.window);
                SDL_PushEvent(&press);
            }
        }
        // Scripted taps go through SDL like the mouse or a finger: a press now, its release
        // next frame.
        if (nextTap < options.taps.size() && (frame % 2) == 0) {
            PushTap(window, options.taps[nextTap++]);
        }
        const Clock::time_point now = Clock::now();
        const float dt =
            frameLimit >= 0
                ? kFixedFrame
                : std::clamp(static_cast<float>(std::chrono::duration<double>(now - last).count()),
                             0.0f, 0.25f);
        last = now;
        const Clock::time_point simulateStart = Clock::now();
        scene.RunFrame(dt);
        simulateMs.push_back(Milliseconds(Clock::now() - simulateStart));
        if (player) {
            player->Frame();
        }
        // This frame is batched while the GPU still draws the last one, which is shown only
        // then: a software GL's threads draw while the game steps and batches.
        Clock::time_point drawStart = Clock::now();
        renderer.PrepareFrame(scene, dt);
        double drawMs = Milliseconds(Clock::now() - drawStart);
        if (drawn) {
            SDL_GL_SwapWindow(window.window);
            drawn = false;
        }
        drawStart = Clock::now();
        renderer.SubmitFrame();
        buildMs.push_back(drawMs + Milliseconds(Clock::now() - drawStart));
        if (firstFrameMs < 0.0) {
            if (!screenshot) {
                SDL_GL_SwapWindow(window.window);
            }
            backend->Finish();
            firstFrameMs = Milliseconds(Clock::now() - started);
        } else {
            backend->Flush();
            drawn = !screenshot;
        }
        frameMs.push_back(Milliseconds(Clock::now() - frameStart));
    }
    if (drawn) {
        SDL_GL_SwapWindow(window.window);
    }

    if (screenshot) {
        platform::Image image;
        if (!backend->ReadPixels(image) || !image.WritePng(options.screenshotPath)) {
            std::cerr << "carlot: cannot write the screenshot to '" << options.screenshotPath
                      << "'\n";
            return 1;
        }
    }
    if (bench) {
        std::vector<double> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double q) {
            return sorted[std::min(sorted.size() - 1,
                                   static_cast<size_t>(q * static_cast<double>(sorted.size())))];
        };
        platform::Json out;
        out["frames"] = sorted.size();
        out["median_ms"] = at(0.5);
        out["p95_ms"] = at(0.95);
        out["first_frame_ms"] = firstFrameMs;
        out["draw_calls"] = renderer.Stats().drawCalls;
        out["scenery_triangles"] = renderer.LastFrame().staticIndices != nullptr
                                       ? renderer.LastFrame().staticIndices->size() / 3
                                       : 0;
        out["moving_triangles"] = renderer.LastFrame().litIndices.size() / 3;
        out["particles"] = renderer.LiveParticles();
        std::sort(simulateMs.begin(), simulateMs.end());
        std::sort(buildMs.begin(), buildMs.end());
        out["median_simulate_ms"] = simulateMs[simulateMs.size() / 2];
        out["median_draw_ms"] = buildMs[buildMs.size() / 2];
        out["triangles"] = renderer.Stats().triangles;
        gameplay::Run* run = CurrentRun();
        out["clients"] = run != nullptr ? run->CurrentClientCount() : 0;
        out["peak_rss_mb"] = static_cast<double>(PeakRssKilobytes()) / 1024.0;
        out["size"] = {window.Drawable().x, window.Drawable().y};
        out["gl"] = backend->DriverName();
        std::cout << out.dump(2) << "\n";
    }
    loaded.store->Save();
    return 0;
}

}  // namespace
}  // namespace carlot::desktop

int main(int argc, char** argv) {
    using namespace carlot::desktop;
    std::vector<std::string> args(argv + 1, argv + argc);
    DesktopOptions options;
    std::string error;
    if (!ParseDesktopOptions(args, options, error)) {
        std::cerr << "carlot: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << DesktopUsage();
        return 0;
    }
    return Run(options);
}
