/* Replays fuzz inputs without fuzzing: `carlot_fuzz_replay TARGET PATH...` gives every file
   under the folders (or the files) named, in name order, once to the target. CI runs it over
   each seed corpus and every kept crash input, so a mended fault stays mended; it needs no
   clang. */

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_targets.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using carlot::fuzz::ReplayTarget;
    const std::vector<ReplayTarget>& targets = carlot::fuzz::ReplayTargets();
    const auto target =
        argc < 2 ? targets.end()
                 : std::find_if(targets.begin(), targets.end(),
                                [&](const ReplayTarget& t) { return t.name == argv[1]; });
    if (target == targets.end()) {
        std::fprintf(stderr, "usage: carlot_fuzz_replay TARGET PATH...; the targets:");
        for (const ReplayTarget& t : targets) {
            std::fprintf(stderr, " %s", t.name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const fs::path path(argv[i]);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (const auto& entry : fs::recursive_directory_iterator(path)) {
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
                    inputs.push_back(entry.path());
                }
            }
        } else if (fs::is_regular_file(path, error)) {
            inputs.push_back(path);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no fuzz inputs found for %s: a target needs a seed corpus\n",
                     argv[1]);
        return 1;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
        // The name first: if the input breaks the target, the last line names it.
        std::fprintf(stderr, "%s\n", input.string().c_str());
        target->testOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%s: replayed %zu inputs\n", argv[1], inputs.size());
    return 0;
}
