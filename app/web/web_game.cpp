/*
 * Runs the game in a browser page: it opens a WebGL 2 context on the canvas, builds the scene over
 * browser services, and turns page events into pointer, focus and resize calls. Start must succeed
 * before Frame is called, since Frame uses the scene and renderer without testing them. Frame
 * advances the scene by the time since the last call, draws it and records both costs. Page pixels
 * count from the top left and render pixels from the lower left: OnPointer converts one way,
 * PagePoint and PageRect the other. Stats gathers timings and the lot's state as JSON.
 */
#include "web_game.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "camera/camera_controller.h"
#include "clientsystem/handler_factory.h"
#include "clientsystem/handler_parent.h"
#include "economy/currency_manager.h"
#include "game/full_lot.h"
#include "game/game_scene.h"
#include "game/lot_presenter.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/runtime_upgradable_data.h"
#include "page_api.h"
#include "platform/audio_device.h"
#include "platform/device_clock.h"
#include "platform/openal/openal_audio.h"
#include "platform/render/gl/gl_backend.h"
#include "platform/resources.h"
#include "platform/ui/font_library.h"
#include "platform/ui/ui_system.h"
#include "platform/web/browser_haptics.h"
#include "ui/lot_view.h"
#include "web_device.h"

namespace carlot::web {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataRoot = "/data";
/* Frames measured for the figures: the last few seconds at 60 frames a second. */
constexpr size_t kMeasuredFrames = 300;
/* A frame after a long pause (a hidden tab) advances the game by at most this. */
constexpr float kLongestFrame = 0.25f;
/* The frame time of the play that fills the lot. */
constexpr float kFillFrame = 1.0f / 60.0f;

using Phase = platform::ui::PointerInput::Phase;

// `user` is the WebGame given at registration. One event can list several touches, so only the
// changed ones are passed on. A cancelled touch falls into the last branch and counts as Up, so a
// finger the browser takes away does not stay pressed.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    auto* game = static_cast<WebGame*>(user);
    const Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Phase::Down
                        : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Phase::Move
                                                             : Phase::Up;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (touch.isChanged) {
            // Finger ids start at 1: 0 is the mouse.
            game->OnPointer(phase, static_cast<double>(touch.targetX),
                            static_cast<double>(touch.targetY), touch.identifier + 1);
        }
    }
    return EM_TRUE;  // no emulated mouse events, no page scroll or zoom
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    // A move event reports button 0 too, so this stops the other buttons' presses and releases but
    // lets moves through to the held test below.
    if (event->button != 0) {
        return EM_FALSE;
    }
    auto* game = static_cast<WebGame*>(user);
    // Bit 0 of `buttons` is the left button. A move without it is mere hovering: the game is not
    // told, and EM_FALSE leaves the event to the page.
    const bool held = (event->buttons & 1) != 0;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && !held) {
        return EM_FALSE;
    }
    const Phase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? Phase::Down
                        : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? Phase::Move
                                                             : Phase::Up;
    game->OnPointer(phase, static_cast<double>(event->targetX), static_cast<double>(event->targetY),
                    0);
    return EM_TRUE;
}

EM_BOOL OnFocusEvent(int type, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebGame*>(user)->OnFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

// Hiding a tab can raise both a blur and a visibility change; OnFocus drops the second report of
// the same state.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    static_cast<WebGame*>(user)->OnFocus(event->hidden == 0);
    return EM_FALSE;
}

EM_BOOL OnResizeEvent(int, const EmscriptenUiEvent*, void* user) {
    static_cast<WebGame*>(user)->OnResize();
    return EM_FALSE;
}

}  // namespace

// Fills the vector up to 300 samples, then treats it as a ring in which `_next` is the oldest
// sample. The 301st sample replaces index 0, the 302nd index 1.
void FrameTimes::Add(double ms) {
    if (_samples.size() < kMeasuredFrames) {
        _samples.push_back(ms);
    } else {
        _samples[_next] = ms;
        _next = (_next + 1) % kMeasuredFrames;
    }
}

// Picks an existing sample by rank, rounding down, without interpolation. With 300 samples, 0.95 *
// 299 = 284.05 gives index 284 and 0.5 * 299 = 149.5 gives 149. `quantile` must stay within 0 and
// 1, or the index leaves the vector.
double FrameTimes::At(double quantile) const {
    if (_samples.empty()) {
        return 0.0;
    }
    // A copy is sorted because sorting `_samples` itself would lose which one is the oldest, and
    // Add relies on that.
    std::vector<double> sorted = _samples;
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<size_t>(quantile * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

double FrameTimes::Median() const {
    return At(0.5);
}

double FrameTimes::Percentile95() const {
    return At(0.95);
}

WebGame::WebGame() = default;

WebGame::~WebGame() {
    // The playing handle was made from the scene, so it goes before the scene does.
    _playing.reset();
    // The scene's presenters hold the renderer; the renderer's buffers need the context.
    _scene.reset();
    _renderer.reset();
    if (_context != 0) {
        emscripten_webgl_destroy_context(_context);
    }
}

// Null until the scene exists and its entry point has registered the interface, so callers have to
// test the result.
platform::ui::UiSystem* WebGame::Interface() {
    return _scene != nullptr ? _scene->GetService<platform::ui::UiSystem>() : nullptr;
}

bool WebGame::CreateContext(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_TRUE;
    // The browser may discard the drawing buffer once a frame is shown, so a frame cannot build on
    // the previous picture.
    attributes.preserveDrawingBuffer = EM_FALSE;
    _context = emscripten_webgl_create_context(kCanvas, &attributes);
    // A failed creation gives zero or a negative code. It is stored as 0 because the destructor
    // destroys a handle that is not 0.
    if (_context <= 0) {
        error = "this browser has no WebGL 2";
        _context = 0;
        return false;
    }
    // GL calls act on the current context, so this has to come before CreateRenderer initialises
    // the backend.
    emscripten_webgl_make_context_current(_context);
    return true;
}

bool WebGame::CreateRenderer(std::string& error) {
    auto backend =
        std::make_unique<platform::GlRenderBackend>(platform::GlRenderBackend::Settings{});
    if (!backend->Init(error)) {
        error = "the GPU cannot draw the game: " + error;
        return false;
    }
    // Taken before the move empties `backend`; the pointer is good only while `_renderer` lives.
    _backend = backend.get();
    _renderer = std::make_unique<platform::Renderer>(std::move(backend));
    return true;
}

// Updates the page size and the render size together, since the coordinate conversions divide one
// by the other. A canvas of 800 by 600 page pixels at ratio 1.5 passes 1200 by 900 to
// RenderSizeFor.
void WebGame::FitCanvas() {
    emscripten_get_element_css_size(kCanvas, &_pageWidth, &_pageHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // The device's own pixels, rounded (truncating would leave a strip unpainted), then the
    // game's render size below them.
    _screen = platform::ui::RenderSizeFor(static_cast<int>(std::lround(_pageWidth * ratio)),
                                          static_cast<int>(std::lround(_pageHeight * ratio)));
    // A collapsed canvas measures 0; at least one pixel each way keeps the drawing buffer from
    // being empty.
    _screen.width = std::max(1, _screen.width);
    _screen.height = std::max(1, _screen.height);
    emscripten_set_canvas_element_size(kCanvas, _screen.width, _screen.height);
    // The call from Start comes before the interface is built, and the entry point passes
    // `_screen` on itself; this branch serves later resizes.
    if (platform::ui::UiSystem* ui = Interface()) {
        ui->SetScreen(_screen);
    }
}

// Needs `_settings` and the new `_scene`. The services receive a raw pointer to the store, so
// `_store` must outlive the scene; the destructor resets the scene while the store still exists.
void WebGame::InstallBrowserServices() {
    _store = std::make_unique<platform::DocumentPreferenceStore>(_storage, _settings.storageName);
    _store->SetOnWriteFailure([](const std::string& reason) {
        ShowNotice("Progress cannot be saved in this browser (" + reason +
                   "). You can keep playing; it will be lost when the page closes.");
    });
    game::HeadlessServiceSettings settings;
    settings.dataRoot = kDataRoot;
    settings.store = _store.get();
    settings.ads = _settings.ads;
    game::InstallHeadlessServices(*_scene, settings);
    // The machine's own services where the browser has them.
    _scene->Services().Own<platform::IDeviceService>(std::make_unique<WebDevice>());
    _scene->Services().Own<platform::IDeviceClock>(std::make_unique<platform::SystemClock>());
    _scene->Services().Own<platform::IHapticsService>(std::make_unique<platform::BrowserHaptics>());
    // Emscripten's OpenAL on a Web Audio context; the page resumes it at the first touch.
    _scene->Services().Own<platform::IAudioDevice>(platform::CreateOpenAlAudio());
}

// Stops at the first step that fails, with `error` saying which. Page events are registered at the
// end because their handlers use the scene that the earlier steps build.
bool WebGame::Start(const PageSettings& settings, std::string& error) {
    _settings = settings;
    _startMs = emscripten_get_now();
    for (const std::string& refused : settings.refused) {
        ShowNotice("This address setting is not understood and is left out: " + refused);
    }
    if (!CreateContext(error) || !CreateRenderer(error)) {
        return false;
    }
    // The old handle belongs to the old scene, so it is dropped before that scene is replaced.
    _playing.reset();
    _scene = std::make_unique<platform::Scene>(platform::Scene::Settings{.seed = settings.seed});
    _playing.emplace(*_scene);  // the page's calls between frames reach this game
    InstallBrowserServices();
    // Resources is one of the scene's services, so fonts and art can load only after
    // InstallBrowserServices.
    _fonts = platform::ui::FontLibrary::Load(*_scene->GetService<platform::Resources>(), &error);
    if (!_fonts) {
        error = "bad font data: " + error;
        return false;
    }
    if (!_renderer->LoadArt(*_scene->GetService<platform::Resources>(), error)) {
        error = "bad art data: " + error;
        return false;
    }
    // Counted from `_startMs`, so it also includes creating the context, the renderer and the
    // services.
    _fontsMs = emscripten_get_now() - _startMs;
    // Has to precede Load: the entry point hands `_screen` to the new interface.
    FitCanvas();
    _scene->SetEntryPoint([this](platform::Scene& scene) {
        // The interface first: the camera reads the screen it is laid out on.
        auto* ui = scene.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
        // Registered at once: its Awake waits for the end of the loading batch, and the screens
        // built before that would otherwise make an interface of their own.
        scene.Services().Set<platform::ui::UiSystem>(ui);
        ui->SetScreen(_screen);
        ui->SetFonts(_fonts);
        game::BuildGameSceneWithScreens(scene);
        game::AttachPresentation(scene, *_renderer);
    });
    _scene->Load();
    // Also counted from the start: with `_fontsMs` at 400 and this at 900, sizing the canvas and
    // building the scene took 500 ms.
    _sceneMs = emscripten_get_now() - _startMs;
    if (settings.fullLot) {
        // The page that measures a full lot's frame: played there before the first frame.
        // The adverts the autoplayer asks for on the way end at once, as in a headless game;
        // then they wait for the player again.
        auto* ads =
            dynamic_cast<platform::TestAdNetwork*>(_scene->GetService<platform::IAdNetwork>());
        // The cast gives null when the scene's ad network is not the test one; both delay changes
        // are then skipped.
        if (ads != nullptr) {
            ads->SetResultDelayFrames(0);
        }
        _scene->RunFrame(kFillFrame);
        std::string fillError;
        // A failed fill only shows a notice, and the game still starts with the lot as far as it
        // got.
        if (!game::FillLot(*_scene, kFillFrame, fillError)) {
            ShowNotice("The lot could not be filled: " + fillError);
        }
        if (ads != nullptr) {
            ads->SetResultDelayFrames(_settings.ads.resultDelayFrames);
        }
    }
    RegisterPageEvents();
    // Loading and filling can take seconds. Setting the clock here keeps them out of the first
    // frame's `dt`.
    _lastFrameMs = emscripten_get_now();
    return true;
}

void WebGame::RegisterPageEvents() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
    // Moves and releases are heard on the window, while presses are heard on the canvas, so a drag
    // that leaves the canvas still continues and ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocusEvent);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocusEvent);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnResizeEvent);
    // A page being left (closed, reloaded, sent to the back on a phone) is a focus loss too.
    ListenForPageHide();
}

// Scales page pixels to render pixels and flips the vertical axis. On an 800 by 600 page with a
// 1600 by 1200 render size, (100, 150) becomes (200, 900). Events are dropped while there is no
// interface or the canvas has no size, which also avoids dividing by zero.
void WebGame::OnPointer(Phase phase, double pageX, double pageY, int id) {
    platform::ui::UiSystem* ui = Interface();
    if (ui == nullptr || _pageWidth <= 0.0 || _pageHeight <= 0.0) {
        return;
    }
    const double sx = static_cast<double>(_screen.width) / _pageWidth;
    const double sy = static_cast<double>(_screen.height) / _pageHeight;
    const glm::vec2 screen(static_cast<float>(pageX * sx),
                           static_cast<float>((_pageHeight - pageY) * sy));
    ui->Input().Inject(phase, screen, id);
}

// Blur, visibility and page hide can all report one departure. Only a change of state goes on to
// the scene, so it hears of each loss once.
void WebGame::OnFocus(bool focused) {
    if (focused == _focused) {
        return;
    }
    _focused = focused;
    // The game stores its play time and flushes the save when focus goes.
    _scene->SendApplicationFocus(focused);
}

void WebGame::OnResize() {
    FitCanvas();
}

void WebGame::Frame() {
    const double now = emscripten_get_now();
    // A 16 ms gap gives 0.016 and a 3 second pause is cut to 0.25, while a negative difference
    // becomes 0.
    const float dt =
        std::clamp(static_cast<float>((now - _lastFrameMs) / 1000.0), 0.0f, kLongestFrame);
    _lastFrameMs = now;

    _scene->RunFrame(dt);
    const double logicEnd = emscripten_get_now();
    _logic.Add(logicEnd - now);
    // This total covers the whole session for the mean, whereas `_logic` keeps just the last 300
    // frames.
    _logicTotalMs += logicEnd - now;

    _renderer->RenderFrame(*_scene, dt);
    _draw.Add(emscripten_get_now() - logicEnd);

    ++_frames;
    // The initial -1 means that nothing has been drawn yet, so PageReady runs once, after the
    // first RenderFrame.
    if (_firstFrameMs < 0.0) {
        _firstFrameMs = emscripten_get_now() - _startMs;
        PageReady();
    }
}

// The inverse of OnPointer: with the same sizes, (200, 900) returns to (100, 150). The lower bound
// of 1 avoids dividing by a zero render size.
platform::Json WebGame::PagePoint(glm::vec2 screen) const {
    const double sx = _pageWidth / std::max(1, _screen.width);
    const double sy = _pageHeight / std::max(1, _screen.height);
    return {{"x", screen.x * sx}, {"y", _pageHeight - screen.y * sy}};
}

// A rectangle's page `y` is its top edge, hence the added height before the flip. At half scale on
// a page 600 high, `y` 100 and height 200 give 600 - 300 * 0.5 = 450, with height 100.
platform::Json WebGame::PageRect(const platform::ui::Rect& screen) const {
    const double sx = _pageWidth / std::max(1, _screen.width);
    const double sy = _pageHeight / std::max(1, _screen.height);
    return {{"x", screen.x * sx},
            {"y", _pageHeight - (screen.y + screen.height) * sy},
            {"width", screen.width * sx},
            {"height", screen.height * sy}};
}

// Can be read before a run, camera or currency manager exists: the missing parts become null, an
// empty string, an empty list or 0.
platform::Json WebGame::Stats() const {
    platform::Json stations = platform::Json::array();
    auto* gameplay = gameplay::GameplayManager::TryInstance();
    gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    if (run != nullptr) {
        const auto areas =
            run->GetGameObject().GetComponentsInChildren<clientsystem::handlerParent>(true);
        for (clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
            // The level is reported as 0 both for a locked station and for one without upgrade
            // data.
            auto* data = station->GetRuntimeUpgradableData();
            platform::Json entry = {
                {"kind", std::string(EnumName(station->GetCorrespondedRequest()))},
                {"locked", station->IsLocked()},
                {"level", data != nullptr && !station->IsLocked() ? data->InGameCurrentLevel() : 0},
                {"unlockCost", station->GetUnlockCost().ToString()},
                {"shown", false},
                {"tap", nullptr}};
            // Where a finger opens the station's popup: a little above the middle of its area.
            for (const clientsystem::handlerParent* area : areas) {
                // The first area with the station's request type decides. Without a match `shown`
                // stays false and `tap` null; `tap` also stays null when the point has no place on
                // the screen.
                if (area->m_requestType != station->GetCorrespondedRequest()) {
                    continue;
                }
                const platform::GameObject& object = area->GetGameObject();
                entry["shown"] = object.IsActiveInHierarchy();
                const glm::vec3 world = object.GetPosition() + glm::vec3(0.0f, 1.5f, 0.0f);
                if (std::optional<glm::vec3> screen = ui::WorldToScreenPoint(*_scene, world)) {
                    entry["tap"] = PagePoint(glm::vec2(*screen));
                }
                break;
            }
            stations.push_back(std::move(entry));
        }
    }
    platform::Json camera = nullptr;
    // An existing but uninitialised rig is reported as null too, so a reader never gets limits
    // that are not set up.
    if (auto* rig = camera::CameraController::TryInstance();
        rig != nullptr && rig->IsInitialized()) {
        camera = {{"z", rig->GetGameObject().GetPosition().z},
                  {"min", rig->MinPos()},
                  {"max", rig->MaxPos()},
                  {"dragging", rig->IsDragActive()}};
    }
    auto* currency = economy::CurrencyManager::TryInstance();
    // `firstFrameMs` is -1 until a frame has been drawn. The medians and the 95th percentile
    // describe recent frames, the mean all frames since the start.
    return {{"camera", camera},
            {"cash", currency != nullptr ? currency->GetAmount(CurrencyType::Cash).ToString()
                                         : std::string()},
            {"run", gameplay != nullptr ? gameplay->GetRunId() : std::string()},
            {"stations", stations},
            {"clients", run != nullptr ? run->CurrentClientCount() : 0},
            {"frames", _frames},
            {"firstFrameMs", _firstFrameMs},
            {"startup", {{"fontsMs", _fontsMs}, {"sceneMs", _sceneMs}}},
            {"logicMedianMs", _logic.Median()},
            {"logicP95Ms", _logic.Percentile95()},
            {"logicMeanMs", _frames > 0 ? _logicTotalMs / static_cast<double>(_frames) : 0.0},
            {"drawMedianMs", _draw.Median()},
            {"drawCalls", _renderer != nullptr ? _renderer->Stats().drawCalls : 0},
            {"screen", {_screen.width, _screen.height}},
            {"page", {_pageWidth, _pageHeight}},
            {"focused", _focused},
            {"saveFailing", _store != nullptr && _store->WriteFailing()},
            {"gameTime", _scene != nullptr ? _scene->GetTime().unscaledTime : 0.0}};
}

}  // namespace carlot::web
