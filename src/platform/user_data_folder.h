#pragma once

#include <string>

namespace carlot::platform {

/* The folder where `appName` keeps what it writes for the user (saves, analytics):
   $XDG_DATA_HOME/<appName>, or ~/.local/share/<appName>; created if missing (a failure is
   logged and the path is still returned). */
std::string UserDataFolder(const std::string& appName);

}  // namespace carlot::platform
