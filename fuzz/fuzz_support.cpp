/*
 * Shared helpers of the fuzz targets; the log switch and the shipped resources are function
 * statics, set up on first use and kept for later inputs.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>

#include "platform/log.h"
#include "platform/resources.h"

namespace carlot::fuzz {

void QuietLogs() {
    static const bool quiet = [] {
        platform::Log::SetStderr(false);
        return true;
    }();
    (void)quiet;
}

std::string ScratchFolder() {
    namespace fs = std::filesystem;
    // Memory-backed where the machine has it: the SQLite target writes two files per input.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps fuzzers running side by side out of each other's folder.
    const fs::path folder = base / ("carlot-fuzz-" + std::to_string(getpid()));
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    return folder.string();
}

std::string ShippedText(const std::string& name) {
    static const platform::Resources shipped;
    // A file that cannot be loaded reads as empty text.
    return shipped.LoadText(name).value_or(std::string());
}

}  // namespace carlot::fuzz
