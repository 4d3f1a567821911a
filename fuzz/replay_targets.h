#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace carlot::fuzz {

/* A fuzz target built into the replay program: its name (its file under targets/) and its
   entry point, LLVMFuzzerTestOneInput renamed. */
struct ReplayTarget {
    std::string name;
    int (*testOneInput)(const uint8_t* data, size_t size);
};

/* Every target, in name order (the table is written by fuzz/CMakeLists.txt). */
const std::vector<ReplayTarget>& ReplayTargets();

}  // namespace carlot::fuzz
