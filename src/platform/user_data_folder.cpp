/*
 * Works out a per-application data folder from the environment, falling back to the user database
 * and then to the working directory, and creates it before returning its path.
 */
#include "platform/user_data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/log.h"

namespace carlot::platform {
namespace {

namespace fs = std::filesystem;

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    // The entry belongs to the C library and may be overwritten by a later lookup, so the path is
    // copied into the returned string.
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
        return user->pw_dir;
    }
    return ".";
}

}  // namespace

std::string UserDataFolder(const std::string& appName) {
    // Only absolute paths count: the XDG base directory rules say to ignore relative ones.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    fs::path folder = dataHome != nullptr && dataHome[0] == '/'
                          ? fs::path(dataHome)
                          : fs::path(HomeFolder()) / ".local" / "share";
    folder /= appName;
    std::error_code error;
    // The error_code overload reports failure without throwing; a folder that already exists is no
    // error.
    fs::create_directories(folder, error);
    if (error) {
        Log::Warning(FormatText("[PREFS] cannot create the folder {0}: {1}",
                                {folder.string(), error.message()}));
    }
    return folder.string();
}

}  // namespace carlot::platform
