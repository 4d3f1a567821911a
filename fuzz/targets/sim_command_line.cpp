/* The simulator's command line: up to eight arguments cut from the input. */

#include <algorithm>

#include "fuzz_support.h"
#include "sim_options.h"

using namespace carlot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputParts input(data, size);
    std::vector<std::string> args;
    while (!input.Empty() && args.size() < 8) {
        args.push_back(input.TakeString(40));
    }
    sim::SimOptions options;
    std::string error;
    if (!sim::ParseSimOptions(args, options, error)) {
        // One clear line.
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    // Accepted options are in range.
    FUZZ_CHECK(options.minutes > 0.0 && options.minutes <= 100000.0);
    FUZZ_CHECK(options.frameTime >= 0.001f && options.frameTime <= 0.25f);
    FUZZ_CHECK(options.policy == sim::Policy::Idle || options.policy == sim::Policy::Greedy);
    FUZZ_CHECK(options.jobs >= 0 && options.jobs <= 256);
    FUZZ_CHECK(options.firstSeed <= options.lastSeed &&
               options.lastSeed - options.firstSeed < 1000);
    // A path option given is a path, never "none".
    auto given = [&](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    FUZZ_CHECK(!given("--prefs") || !options.prefsPath.empty());
    FUZZ_CHECK(!given("--data") || !options.dataPath.empty());
    FUZZ_CHECK(!given("--snapshot") || !options.snapshotPath.empty());
    FUZZ_CHECK(!given("--report") || !options.reportPath.empty());
    // A seed given is the decimal text of the seed read.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--seed" && !options.seedRange &&
            std::find(args.begin() + static_cast<std::ptrdiff_t>(i) + 2, args.end(), "--seed") ==
                args.end()) {
            FUZZ_CHECK(std::to_string(options.seed) == args[i + 1] ||
                       args[i + 1].find_first_not_of('0') != 0);
        }
    }
    return 0;
}
