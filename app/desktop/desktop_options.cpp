/*
 * Turns the command line into a DesktopOptions and holds the help text. ParseDesktopOptions walks
 * the arguments once from left to right, and an option that takes a separate value pulls in the
 * argument after it. Number text goes through two strict helpers that refuse anything left over
 * behind the number. The first bad argument ends the walk with a message in `error`, and main
 * prints either that or the help text before a window exists.
 */
#include "desktop_options.h"

#include <charconv>
#include <cmath>

namespace carlot::desktop {

namespace {

// T sets the range: for the unsigned seed "-1" fails, while an int takes it and the caller must
// check the sign.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character it cannot use, so "12x" gives 12 with `ptr` on the x
    // and is refused. Empty text, a leading space or a plus sign fails too.
    return ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars also reads "inf" and "nan" as doubles, hence the finite check. `out` is already
    // written when a negative number is refused here.
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0.0;
}

}  // namespace

// The limits and defaults in this text are typed by hand, so a change to the parser or to
// DesktopOptions has to be repeated here.
std::string DesktopUsage() {
    return "usage: carlot [--prefs FILE] [--data DIR] [--seed N] [--size WxH]\n"
           "              [--screenshot FILE.png --frames N] [--bench-frames N]\n"
           "              [--skip SECONDS] [--full-lot] [--autoplay] [--click X,Y]...\n"
           "              [--touch X,Y]... [--drag X1,Y1,X2,Y2] [--console] [--key NAME]...\n"
           "              [--ads-load-seconds=S] [--ads-fail-every=K] [--ads-banner]\n"
           "Plays Car Lot in a window (portrait, 540 x 960 unless --size says otherwise).\n"
           "  --prefs FILE        the save (SQLite); default: carlot/prefs.sqlite in the user's\n"
           "                      data folder\n"
           "  --data DIR          the design data folder (default: the shipped one)\n"
           "  --seed N            the game's random seed (default 1)\n"
           "  --screenshot FILE   draw --frames N frames off screen at 60 per game second, write\n"
           "                      the last one as a PNG, exit\n"
           "  --bench-frames N    draw N frames as fast as possible and print the median and 95th\n"
           "                      percentile frame times (ms) as JSON\n"
           "  --skip SECONDS      play that long without drawing first (with --autoplay, the\n"
           "                      player plays it too)\n"
           "  --full-lot          unlock every station of the run and fill the lot first\n"
           "  --autoplay          a greedy player plays along, tapping the screens\n"
           "  --click X,Y         click at window pixel X,Y (from the top left), one tap every\n"
           "                      other frame\n"
           "  --touch X,Y         the same with a finger (touch events)\n"
           "  --drag X1,Y1,X2,Y2  drag from one window pixel to another over ten frames\n"
           "  --console           the testers' console on (F1 or ` opens and closes it)\n"
           "  --key NAME          press a key (SDL's name, such as F1) at the first drawn frame\n"
           "Test adverts stay on screen until closed (a rewarded one pays once it has played):\n"
           "  --ads-load-seconds=S  an advert is ready S seconds after start and after each one\n"
           "  --ads-fail-every=K    every K-th advert request fails\n"
           "  --ads-banner          a test banner at the bottom; the screens make room for it\n";
}

// `out` comes in with its defaults and only the options given change it. A repeated option
// overwrites the earlier one, except that taps and keys add up in order. On false, `out` may
// already hold the options before the bad one.
bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out,
                         std::string& error) {
    // Steps the caller's `i` onto the value, so the loop does not read it as an option. Whatever
    // follows is taken, even text that starts with dashes.
    auto value = [&](size_t& i, const std::string& name) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument later still wins over the help.
            out.help = true;
        } else if (arg == "--full-lot") {
            out.fullLot = true;
        } else if (arg == "--autoplay") {
            out.autoplay = true;
        } else if (arg == "--console") {
            out.console = true;
        } else if (arg.rfind("--ads-", 0) == 0) {
            if (!platform::TestAdNetwork::ApplyOption(out.ads, arg)) {
                error = "bad test advert option " + arg + " (see --help)";
                return false;
            }
        } else if (arg == "--drag") {
            const std::string* v = value(i, arg);
            if (v == nullptr) {
                return false;
            }
            int n[4] = {0, 0, 0, 0};
            size_t start = 0;
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) {
                // The last number runs to the end of the text: "10,20,30,40" is cut at 2, 5, 8 and
                // then 11, its length. With a fifth number the last piece would be "40,50", which
                // ParseWhole refuses.
                const size_t comma = k < 3 ? v->find(',', start) : v->size();
                ok = comma != std::string::npos &&
                     ParseWhole(v->substr(start, comma - start), n[k]) && n[k] >= 0;
                start = comma + 1;
            }
            if (!ok) {
                error = "--drag needs X1,Y1,X2,Y2 in window pixels";
                return false;
            }
            out.drag = true;
            out.dragFrom[0] = n[0];
            out.dragFrom[1] = n[1];
            out.dragTo[0] = n[2];
            out.dragTo[1] = n[3];
        } else if (arg == "--key") {
            const std::string* v = value(i, arg);
            if (v == nullptr || v->empty()) {
                // One message serves both a missing and an empty name. Whether SDL knows the key
                // is checked in Run, once the window is open.
                error = "--key needs a key name such as F1";
                return false;
            }
            out.keys.push_back(*v);
        } else if (arg == "--prefs" || arg == "--data" || arg == "--screenshot") {
            const std::string* v = value(i, arg);
            if (v == nullptr) {
                return false;
            }
            if (v->empty()) {
                error = arg + " needs a path";
                return false;
            }
            (arg == "--prefs"  ? out.prefsPath
             : arg == "--data" ? out.dataPath
                               : out.screenshotPath) = *v;
        } else if (arg == "--seed") {
            const std::string* v = value(i, arg);
            if (v == nullptr || !ParseWhole(*v, out.seed)) {
                // Keeps the message value() has set when nothing followed the option, which relies
                // on `error` being empty on entry.
                error = error.empty() ? "--seed needs a whole number of at least 0" : error;
                return false;
            }
        } else if (arg == "--frames" || arg == "--bench-frames") {
            const std::string* v = value(i, arg);
            // Read into a local first, so a refused count never reaches `out`.
            int n = 0;
            if (v == nullptr || !ParseWhole(*v, n) || n < 1 || n > 1000000) {
                error = error.empty() ? arg + " needs a whole number from 1 to 1000000" : error;
                return false;
            }
            (arg == "--frames" ? out.frames : out.benchFrames) = n;
        } else if (arg == "--skip") {
            const std::string* v = value(i, arg);
            if (v == nullptr || !ParseSeconds(*v, out.skipSeconds) || out.skipSeconds > 86400.0) {
                error = error.empty() ? "--skip needs seconds from 0 to 86400" : error;
                return false;
            }
        } else if (arg == "--size" || arg == "--click" || arg == "--touch") {
            const std::string* v = value(i, arg);
            if (v == nullptr) {
                return false;
            }
            const char separator = arg == "--size" ? 'x' : ',';
            // "540x960" splits at 3 into 540 and 960. A second separator stays in the right half
            // and fails there.
            const size_t at = v->find(separator);
            int a = 0;
            int b = 0;
            if (at == std::string::npos || !ParseWhole(v->substr(0, at), a) ||
                !ParseWhole(v->substr(at + 1), b) || a < 0 || b < 0 ||
                (arg == "--size" && (a < 120 || b < 120 || a > 8192 || b > 8192))) {
                error = arg == "--size" ? "--size needs WxH, each side from 120 to 8192 pixels"
                                        : arg + " needs X,Y in window pixels";
                return false;
            }
            if (arg == "--size") {
                out.width = a;
                out.height = b;
            } else {
                out.taps.push_back({a, b, arg == "--touch"});
            }
        } else {
            error = "unknown option " + arg + " (see --help)";
            return false;
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (!out.screenshotPath.empty() && out.benchFrames > 0) {
        error = "--screenshot and --bench-frames cannot be used together";
        return false;
    }
    return true;
}

}  // namespace carlot::desktop
