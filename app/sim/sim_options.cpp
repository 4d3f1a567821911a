/*
 * Turns the command line into a SimOptions, or into an error text for the user. One pass from left
 * to right checks each value as it is met and stores it, so a repeated option takes its last
 * value. Rules that involve several options wait until the pass is over, which leaves the user
 * free to give them in any order. The small parsers accept a value only when the whole text fits.
 * After a failure the output may be partly filled and should not be used.
 */
#include "sim_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace carlot::sim {
namespace {

/* `text` in single quotes with its control characters as escapes ("\n", "\x1b"): an error
   that repeats an argument stays one line. */
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // Plain char may be signed, which would make the bytes of UTF-8 text negative and so less
        // than 0x20. As unsigned they are 0x80 or more and are copied unchanged.
        const auto code = static_cast<unsigned char>(c);
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (code < 0x20 || code == 0x7f) {
            // An escape takes four characters and the terminator, so 8 bytes are enough.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", code);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

/* The whole text is one decimal number: no blanks, no sign but a leading minus, no hex
   ("0x10"), no "inf" or "nan". */
bool ParseNumber(const std::string& text, double& out) {
    const char* last = text.data() + text.size();
    // from_chars stops at the first character that does not fit and ignores the locale. "0x10"
    // reads as 0 and stops at the x, so `end` is not `last` and the text is refused. Exponents are
    // accepted, which matters because ExactText in seed_pool.cpp may write 100000 as "1e+05".
    auto [end, ec] = std::from_chars(text.data(), last, out, std::chars_format::general);
    // from_chars itself accepts "inf" and "nan"; isfinite turns them away.
    return !text.empty() && ec == std::errc() && end == last && std::isfinite(out);
}

/* The whole text is decimal digits (" -1" is not a seed). */
bool ParseUnsigned(const std::string& text, uint64_t& out) {
    const char* last = text.data() + text.size();
    // For an unsigned type from_chars takes no minus sign, and a number too large is an error
    // instead of wrapping: 18446744073709551616, one above the maximum, is refused.
    auto [end, ec] = std::from_chars(text.data(), last, out, 10);
    return !text.empty() && ec == std::errc() && end == last;
}

/* An empty path would quietly mean "none" (play without a save, say); it is refused. */
bool NonEmptyPath(const std::string& option, const std::string& path, std::string& error) {
    if (path.empty()) {
        error = option + " needs a path, got ''";
        return false;
    }
    return true;
}

// "A..B" with A <= B, at most kMaxSeeds seeds.
bool ParseSeedRange(const std::string& text, uint64_t& first, uint64_t& last) {
    constexpr uint64_t kMaxSeeds = 1000;
    // The first ".." splits the text. "1...5" leaves ".5" as the second half, which is not all
    // digits and fails.
    const size_t dots = text.find("..");
    // The order of the tests matters: first <= last comes before the subtraction, which would
    // otherwise wrap. "1..1000" has a difference of 999 and passes as 1000 seeds; "0..1000" has
    // 1000 and is refused.
    return dots != std::string::npos && ParseUnsigned(text.substr(0, dots), first) &&
           ParseUnsigned(text.substr(dots + 2), last) && first <= last && last - first < kMaxSeeds;
}

// The options that name a file the simulator writes; null for any other.
std::string SimOptions::*OutputFileOption(const std::string& name) {
    // Returning a pointer to the member lets one branch of ParseSimOptions check and store all of
    // these paths. A new output file needs a line here, not a branch there.
    if (name == "--report") {
        return &SimOptions::reportPath;
    }
    if (name == "--report-json") {
        return &SimOptions::reportJsonPath;
    }
    if (name == "--series") {
        return &SimOptions::seriesPath;
    }
    if (name == "--timeline") {
        return &SimOptions::timelinePath;
    }
    return nullptr;
}

}  // namespace

// The defaults and limits are plain text, so a change to them in code has to be repeated here.
// Exit status 3 is more than documentation: Collect in seed_pool.cpp accepts it as a finished
// play.
std::string SimUsage() {
    return "usage: carlot-sim [--seed N] [--minutes M] [--policy idle|greedy] [--play "
           "screens|direct]\n"
           "                  [--prefs PATH]\n"
           "                  [--data DIR] [--snapshot FILE.png] [--json] [--quiet]\n"
           "                  [--timeline FILE]\n"
           "                  [--frame-ms MS] [--report FILE.html] [--report-json FILE]\n"
           "                  [--seeds A..B] [--jobs N]\n"
           "Plays the real game headless, faster than real time, with an autoplayer.\n"
           "  --seed N          random seed (default 1); same seed, data and policy, same output\n"
           "  --minutes M       simulated play time in minutes (default 10)\n"
           "  --policy P        idle: only collects; greedy: buys, taps and claims (default)\n"
           "  --play P          screens: taps what the screens show (default); direct: calls the\n"
           "                    game's operations\n"
           "  --prefs PATH      keep the save in this file (continues it if it exists)\n"
           "  --data DIR        design data folder (default: the shipped data)\n"
           "  --snapshot FILE   write a top-down picture of the lot at the end (PNG)\n"
           "  --json            print one JSON summary object instead of the timeline\n"
           "  --quiet           no timeline\n"
           "  --timeline FILE   write the timeline to this file (also with --json or --quiet)\n"
           "  --frame-ms MS     length of one simulated frame (default 33.3)\n"
           "Balance report (every seed plays a fresh game in its own process):\n"
           "  --report FILE     write a page of charts: cash, station levels, minutes per run,\n"
           "                    income by source, idle spells, invariants\n"
           "  --report-json F   write the report's figures as JSON\n"
           "  --seeds A..B      play the seeds A to B (default: the one of --seed)\n"
           "  --jobs N          plays at once (default: one per core)\n"
           "  --series FILE     write this play's record for a report (JSON lines)\n"
           "Exit status: 0 played; 1 bad data, prefs file or output; 2 bad options; 3 a game\n"
           "invariant broke; 4 the progress did not reach the --prefs file.\n";
}

// `args` must not include the program name, which would be refused as an unknown option. `error`
// should be empty on entry, because several branches keep a text they find there instead of
// writing their own.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the value of option `a` and moves `i` onto it, so the loop does not take the
        // value for an option.
        auto value = [&](std::string& v) {
            // "--report --data x" lacks the report's path: the next option is no value.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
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
                // When the value was missing, the lambda has already said so and that message is
                // kept. Otherwise the value was there but unfit, and it is quoted. The other
                // numeric options do the same.
                error = error.empty() ? "--seed needs a non-negative whole number, got " + Quoted(v)
                                      : error;
                return false;
            }
        } else if (a == "--minutes") {
            double m = 0;
            if (!value(v) || !ParseNumber(v, m) || m <= 0.0 || m > 100000.0) {
                error =
                    error.empty() ? "--minutes needs a number above 0, got " + Quoted(v) : error;
                return false;
            }
            out.minutes = m;
        } else if (a == "--frame-ms") {
            double ms = 0;
            if (!value(v) || !ParseNumber(v, ms) || ms < 1.0 || ms > 250.0) {
                error = error.empty() ? "--frame-ms needs a number from 1 to 250, got " + Quoted(v)
                                      : error;
                return false;
            }
            // Given in milliseconds, kept in seconds: 33.3 becomes 0.0333. A report multiplies it
            // by 1000 again for its children, and the limits survive that: the float nearest to
            // 0.001 lies slightly above it, so 1 still passes, and 0.25 is exact.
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
                error = "unknown policy " + Quoted(v) + " (use idle or greedy)";
                return false;
            }
        } else if (a == "--play") {
            if (!value(v)) {
                return false;
            }
            if (v != "screens" && v != "direct") {
                error = "unknown play " + Quoted(v) + " (use screens or direct)";
                return false;
            }
            // Just two values get this far, so one comparison decides.
            out.screens = v == "screens";
        } else if (a == "--prefs") {
            if (!value(v) || !NonEmptyPath(a, v, error)) {
                return false;
            }
            out.prefsPath = v;
        } else if (a == "--data") {
            if (!value(v) || !NonEmptyPath(a, v, error)) {
                return false;
            }
            out.dataPath = v;
        } else if (a == "--snapshot") {
            if (!value(v) || !NonEmptyPath(a, v, error)) {
                return false;
            }
            out.snapshotPath = v;
        } else if (std::string SimOptions::*file = OutputFileOption(a)) {
            if (!value(v) || !NonEmptyPath(a, v, error)) {
                return false;
            }
            out.*file = v;
        } else if (a == "--seeds") {
            if (!value(v) || !ParseSeedRange(v, out.firstSeed, out.lastSeed)) {
                error = error.empty() ? "--seeds needs A..B with 0 <= A <= B and at most 1000 "
                                        "seeds, got " +
                                            Quoted(v)
                                      : error;
                return false;
            }
            out.seedRange = true;
        } else if (a == "--jobs") {
            uint64_t jobs = 0;
            // 0 is refused here because in SimOptions it means that no number was given; PlaySeeds
            // then uses one job per core.
            if (!value(v) || !ParseUnsigned(v, jobs) || jobs < 1 || jobs > 256) {
                error =
                    error.empty() ? "--jobs needs a number from 1 to 256, got " + Quoted(v) : error;
                return false;
            }
            out.jobs = static_cast<int>(jobs);
        } else {
            error = "unknown option " + Quoted(a) + " (see --help)";
            return false;
        }
    }
    // Checked after the loop, since --report may follow --seeds or --jobs. If both were given
    // without a report, the message names --seeds.
    if (!out.Report() && (out.seedRange || out.jobs != 0)) {
        error =
            std::string(out.seedRange ? "--seeds" : "--jobs") + " needs --report or --report-json";
        return false;
    }
    // The children of a report are started with --json and --series but without a report option,
    // so this rule does not stop them.
    if (out.Report() && (!out.prefsPath.empty() || !out.snapshotPath.empty() ||
                         !out.seriesPath.empty() || !out.timelinePath.empty() || out.json)) {
        error =
            "--report plays fresh games of its own: it cannot be combined with --prefs, "
            "--snapshot, --series, --timeline or --json";
        return false;
    }
    // Without --seeds the range shrinks to the single seed: --seed 7 gives 7 to 7, and PlaySeeds
    // needs no special case. It has to follow the loop, when the final seed is known.
    if (!out.seedRange) {
        out.firstSeed = out.lastSeed = out.seed;
    }
    return true;
}

}  // namespace carlot::sim
