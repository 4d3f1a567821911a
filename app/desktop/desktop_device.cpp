/*
 * Turns the game's screen-on request into SDL's screen saver switch, remembers it for
 * KeepsScreenOn, and hands addresses to SDL.
 */
#include "desktop_device.h"

#include <SDL.h>

namespace carlot::desktop {

void DesktopDevice::SetKeepScreenOn(bool keepOn) {
    _keepScreenOn = keepOn;
    if (keepOn) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void DesktopDevice::OpenUrl(const std::string& url) {
    SDL_OpenURL(url.c_str());
}

}  // namespace carlot::desktop
