#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ad_network.h"
#include "platform/document_preference_store.h"
#include "platform/json.h"
#include "platform/render/renderer.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/geometry.h"
#include "platform/ui/pointer_input.h"
#include "platform/web/local_storage.h"

namespace carlot::platform {
class GlRenderBackend;
}
namespace carlot::platform::ui {
class FontLibrary;
class UiSystem;
}  // namespace carlot::platform::ui

namespace carlot::web {

/* What the page asks for in its address (`?seed=7&fill=1`). */
struct PageSettings {
    uint64_t seed = 1;
    /* Fill the lot before the first frame (every station unlocked, clients waiting): the page
       that measures a full lot's frame. */
    bool fullLot = false;
    /* The name the save is kept under in localStorage. */
    std::string storageName = "carlot";
    /* The test adverts: shown until the player closes them, unless the address says more
       (`ads-load-seconds=3`, `ads-fail-every=4`, `ads-banner`). */
    platform::TestAdNetwork::Settings ads = WatchedAdverts();
    /* The address's settings that were refused, for a notice. */
    std::vector<std::string> refused;

    static platform::TestAdNetwork::Settings WatchedAdverts() {
        platform::TestAdNetwork::Settings ads;
        ads.resultDelayFrames = platform::TestAdNetwork::kWaitForClose;
        return ads;
    }
};

/* Frame times of the last few seconds, in milliseconds. */
class FrameTimes {
public:
    void Add(double ms);
    double Median() const;
    double Percentile95() const;
    size_t Count() const { return _samples.size(); }

private:
    double At(double quantile) const;
    std::vector<double> _samples;
    size_t _next = 0;
};

/* The game in the page: the scene with the browser's services, the canvas and its WebGL 2
   context, and the page events fed to the game (touch and mouse as the pointer, resize,
   focus and visibility as application focus). */
class WebGame {
public:
    WebGame();
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    /* Creates the context and builds the game; false with `error` when it cannot run. */
    bool Start(const PageSettings& settings, std::string& error);
    /* One display refresh: the frame's input, the game's frame, drawing. */
    void Frame();

    platform::Scene& GetScene() { return *_scene; }
    platform::ui::UiSystem* Interface();
    /* Figures the page shows and tests read. */
    platform::Json Stats() const;
    /* A screen point (pixels from the lower left) in page pixels from the top left. */
    platform::Json PagePoint(glm::vec2 screen) const;
    /* A screen rectangle (pixels from the lower left) in page pixels from the top left. */
    platform::Json PageRect(const platform::ui::Rect& screen) const;

    /* Page events (the callbacks of html5.h). */
    void OnPointer(platform::ui::PointerInput::Phase phase, double pageX, double pageY, int id);
    void OnFocus(bool focused);
    void OnResize();

private:
    bool CreateContext(std::string& error);
    bool CreateRenderer(std::string& error);
    void InstallBrowserServices();
    void FitCanvas();
    void RegisterPageEvents();

    PageSettings _settings;
    platform::BrowserLocalStorage _storage;
    std::unique_ptr<platform::DocumentPreferenceStore> _store;
    std::unique_ptr<platform::Scene> _scene;
    std::optional<platform::Scene::Playing> _playing;
    std::shared_ptr<const platform::ui::FontLibrary> _fonts;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    /* Draws into the canvas through the context; owned by `_renderer`. */
    platform::GlRenderBackend* _backend = nullptr;
    std::unique_ptr<platform::Renderer> _renderer;
    platform::ui::ScreenSize _screen;
    /* The canvas's size on the page, in page pixels. */
    double _pageWidth = 0.0;
    double _pageHeight = 0.0;
    bool _focused = true;
    double _startMs = 0.0;
    double _lastFrameMs = 0.0;
    double _firstFrameMs = -1.0;
    /* Start-up phases, milliseconds from the start: fonts and art ready, scene built. */
    double _fontsMs = 0.0;
    double _sceneMs = 0.0;
    double _logicTotalMs = 0.0;
    int64_t _frames = 0;
    FrameTimes _logic;
    FrameTimes _draw;
};

}  // namespace carlot::web
