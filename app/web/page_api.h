#pragma once

#include <string>

namespace carlot::web {

class WebGame;
struct PageSettings;

/* The page around the game: its address's settings, the notices it shows and the small
   JavaScript object (`window.carlot`) through which tests read the interface. */
PageSettings ReadPageSettings();
/* The game the page's object reports on (null: none yet). */
void SetPageGame(WebGame* game);
/* Hides the loading bar: the first frame is on the canvas. */
void PageReady();
/* A notice over the game that does not stop it (a save that cannot be written). */
void ShowNotice(const std::string& text);
/* The message that replaces the game when it cannot run. */
void ShowFatalError(const std::string& text);
/* Reports the page's `pagehide` (a closed tab, a reload) to the game as a focus loss. */
void ListenForPageHide();

}  // namespace carlot::web
