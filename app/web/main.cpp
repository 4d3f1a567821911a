// carlot-web: the game in a browser page (Emscripten, WebGL 2, localStorage saves).

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "page_api.h"
#include "platform/log.h"
#include "web_game.h"

namespace {

std::unique_ptr<carlot::web::WebGame> g_game;

void Frame() {
    if (g_game) {
        g_game->Frame();
    }
}

}  // namespace

int main() {
    carlot::platform::Log::SetStderr(true, carlot::platform::LogLevel::Error);
    auto game = std::make_unique<carlot::web::WebGame>();
    std::string error;
    if (!game->Start(carlot::web::ReadPageSettings(), error)) {
        carlot::web::ShowFatalError("The game cannot start: " + error);
        return 1;
    }
    g_game = std::move(game);
    carlot::web::SetPageGame(g_game.get());
    // The browser calls Frame at every display refresh; main returns and the page lives on.
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
