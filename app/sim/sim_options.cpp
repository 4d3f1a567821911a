#include "sim_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace carlot::sim {
namespace {

bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

bool ParseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size();
}

}  // namespace

std::string SimUsage() {
    return "usage: carlot-sim [--seed N] [--minutes M] [--policy idle|greedy] [--prefs PATH]\n"
           "                  [--data DIR] [--snapshot FILE.png] [--json] [--quiet]\n"
           "                  [--frame-ms MS]\n"
           "Plays the real game headless, faster than real time, with an autoplayer.\n"
           "  --seed N          random seed (default 1); same seed, data and policy, same output\n"
           "  --minutes M       simulated play time in minutes (default 10)\n"
           "  --policy P        idle: only collects; greedy: buys, taps and claims (default)\n"
           "  --prefs PATH      keep the save in this file (continues it if it exists)\n"
           "  --data DIR        design data folder (default: the shipped data)\n"
           "  --snapshot FILE   write a top-down picture of the lot at the end (PNG)\n"
           "  --json            print one JSON summary object instead of the timeline\n"
           "  --quiet           no timeline\n"
           "  --frame-ms MS     length of one simulated frame (default 33.3)\n";
}

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--json") {
            out.json = true;
        } else if (a == "--quiet") {
            out.quiet = true;
        } else if (a == "--seed") {
            if (!value(v) || !ParseUnsigned(v, out.seed)) {
                error = error.empty() ? "--seed needs a non-negative whole number, got '" + v + "'"
                                      : error;
                return false;
            }
        } else if (a == "--minutes") {
            double m = 0;
            if (!value(v) || !ParseNumber(v, m) || m <= 0.0 || m > 100000.0) {
                error = error.empty() ? "--minutes needs a number above 0, got '" + v + "'" : error;
                return false;
            }
            out.minutes = m;
        } else if (a == "--frame-ms") {
            double ms = 0;
            if (!value(v) || !ParseNumber(v, ms) || ms < 1.0 || ms > 250.0) {
                error = error.empty() ? "--frame-ms needs a number from 1 to 250, got '" + v + "'"
                                      : error;
                return false;
            }
            out.frameTime = static_cast<float>(ms / 1000.0);
        } else if (a == "--policy") {
            if (!value(v)) {
                return false;
            }
            if (v == "idle") {
                out.policy = Policy::Idle;
            } else if (v == "greedy") {
                out.policy = Policy::Greedy;
            } else {
                error = "unknown policy '" + v + "' (use idle or greedy)";
                return false;
            }
        } else if (a == "--prefs") {
            if (!value(v)) {
                return false;
            }
            out.prefsPath = v;
        } else if (a == "--data") {
            if (!value(v)) {
                return false;
            }
            out.dataPath = v;
        } else if (a == "--snapshot") {
            if (!value(v)) {
                return false;
            }
            out.snapshotPath = v;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    return true;
}

}  // namespace carlot::sim
