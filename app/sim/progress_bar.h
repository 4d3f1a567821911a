#pragma once

#include <string>

namespace carlot::sim {

/* Draws a one-line progress bar on stderr, over the previous one, with `note` after it. */
void DrawProgressBar(double fraction, const std::string& note = {});
/* Wipes the progress bar line. */
void ClearProgressBar();

}  // namespace carlot::sim
