#include "page_api.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/json.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "web_game.h"

namespace {

carlot::web::WebGame* g_pageGame = nullptr;
/* The last answer handed to the page (valid until the next call). */
std::string g_answer;

/* The address's query parameters as a JSON object of texts, malloc'ed. */
EM_JS(char*, carlot_page_parameters, (), {
    const out = {};
    new URLSearchParams(window.location.search).forEach(function(value, key) { out[key] = value; });
    return allocateUTF8(JSON.stringify(out));
});

EM_JS(void, carlot_page_ready, (), {
    if (typeof window.carlotPageReady == "function") {
        window.carlotPageReady();
    }
});

EM_JS(void, carlot_page_notice, (const char* text), {
    if (typeof window.carlotPageNotice == "function") {
        window.carlotPageNotice(UTF8ToString(text));
    }
});

EM_JS(void, carlot_page_fatal, (const char* text), {
    if (typeof window.carlotPageFatal == "function") {
        window.carlotPageFatal(UTF8ToString(text));
    }
});

EM_JS(void, carlot_listen_page_hide, (), {
    window.addEventListener(
        "pagehide", function() { Module._carlot_page_hidden(); });
});

const char* Answer(const carlot::platform::Json& value) {
    g_answer = value.dump(-1, ' ', false, carlot::platform::Json::error_handler_t::replace);
    return g_answer.c_str();
}

}  // namespace

namespace carlot::web {

PageSettings ReadPageSettings() {
    PageSettings settings;
    std::unique_ptr<char, decltype(&std::free)> text(carlot_page_parameters(), &std::free);
    const platform::Json parameters = platform::Json::parse(text.get(), nullptr, false);
    if (!parameters.is_object()) {
        return settings;
    }
    auto value = [&](const char* key) {
        auto it = parameters.find(key);
        return it != parameters.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (const std::string seed = value("seed"); !seed.empty()) {
        char* end = nullptr;
        const unsigned long long number = std::strtoull(seed.c_str(), &end, 10);
        if (end != nullptr && *end == '\0') {
            settings.seed = number;
        }
    }
    settings.fullLot = value("fill") == "1";
    // The test advert network's settings, as the desktop's command line options: a flag reads
    // `ads-banner` (or `ads-banner=1`).
    for (const auto& [key, entry] : parameters.items()) {
        if (key.rfind("ads-", 0) != 0 || !entry.is_string()) {
            continue;
        }
        const std::string text = entry.get<std::string>();
        if (carlot::platform::TestAdNetwork::ApplyOption(settings.ads, "--" + key + "=" + text)) {
            continue;
        }
        if ((text.empty() || text == "1") &&
            carlot::platform::TestAdNetwork::ApplyOption(settings.ads, "--" + key)) {
            continue;
        }
        settings.refused.push_back(key + "=" + text);
    }
    if (const std::string name = value("store"); !name.empty()) {
        settings.storageName = name;
    }
    return settings;
}

void SetPageGame(WebGame* game) {
    g_pageGame = game;
}

void PageReady() {
    carlot_page_ready();
}

void ShowNotice(const std::string& text) {
    carlot_page_notice(text.c_str());
}

void ShowFatalError(const std::string& text) {
    carlot_page_fatal(text.c_str());
}

void ListenForPageHide() {
    carlot_listen_page_hide();
}

}  // namespace carlot::web

// What the page's `window.carlot` object calls. Every answer is JSON text.
extern "C" {

/* One element by its path of object names: found, text, visibility, opacity, interactable, and
   its rectangle in page pixels from the top left (`rect`) and in screen pixels (`screenRect`). */
EMSCRIPTEN_KEEPALIVE const char* carlot_query(const char* path) {
    using carlot::platform::Json;
    carlot::platform::ui::UiSystem* ui = g_pageGame != nullptr ? g_pageGame->Interface() : nullptr;
    if (ui == nullptr) {
        return Answer(Json{{"found", false}, {"path", path}});
    }
    const carlot::platform::ui::ElementInfo info = carlot::platform::ui::UiQuery(*ui).Inspect(path);
    return Answer(Json{
        {"found", info.found},
        {"path", info.path},
        {"text", info.text},
        {"visible", info.visible},
        {"alpha", info.alpha},
        {"interactable", info.interactable},
        {"rect", g_pageGame->PageRect(info.screenRect)},
        {"screenRect",
         {info.screenRect.x, info.screenRect.y, info.screenRect.width, info.screenRect.height}}});
}

/* Every canvas with its tree of elements. */
EMSCRIPTEN_KEEPALIVE const char* carlot_tree() {
    carlot::platform::ui::UiSystem* ui = g_pageGame != nullptr ? g_pageGame->Interface() : nullptr;
    if (ui == nullptr) {
        return Answer(carlot::platform::Json::array());
    }
    return Answer(carlot::platform::ui::UiQuery(*ui).DumpTree());
}

/* The page's figures: frames, first frame and logic times, sizes, focus, save state. */
EMSCRIPTEN_KEEPALIVE const char* carlot_stats() {
    return Answer(g_pageGame != nullptr ? g_pageGame->Stats() : carlot::platform::Json::object());
}

EMSCRIPTEN_KEEPALIVE void carlot_page_hidden() {
    if (g_pageGame != nullptr) {
        g_pageGame->OnFocus(false);
    }
}

}  // extern "C"
