/*
 * Draws and wipes a one-line bar on stderr, going back to the start of the line each time to
 * overwrite what stands there.
 */
#include "progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace carlot::sim {

void DrawProgressBar(double fraction, const std::string& note) {
    const int width = 40;
    // Clamping keeps both string lengths from going negative; 0.5 fills 20 of 40.
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * width);
    std::fprintf(stderr, "\r[%s%s] %3d%%%s%s",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), '.').c_str(),
                 static_cast<int>(fraction * 100.0), note.empty() ? "" : "  ", note.c_str());
    std::fflush(stderr);
}

void ClearProgressBar() {
    std::fprintf(stderr, "\r%79s\r", "");
    std::fflush(stderr);
}

}  // namespace carlot::sim
