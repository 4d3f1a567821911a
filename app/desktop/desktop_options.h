#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ad_network.h"

namespace carlot::desktop {

/* The desktop game's command line. */
struct DesktopOptions {
    std::string prefsPath;  // empty: the store in the user's data folder
    std::string dataPath;   // empty: the shipped data folder
    uint64_t seed = 1;
    int width = 540;
    int height = 960;
    /* Render this many frames off screen, write the last one as a PNG and exit. */
    std::string screenshotPath;
    int frames = 1;
    /* Draw this many frames as fast as possible and print the frame times as JSON. */
    int benchFrames = 0;
    /* Play this many seconds without drawing before the first frame is drawn. */
    double skipSeconds = 0.0;
    /* Fill the lot first: every station of the run unlocked by the greedy player, then room
       for 30 clients and a minute of play. */
    bool fullLot = false;
    /* Taps to make, one every other frame from the first drawn frame on, in window pixels from
       the top left: mouse clicks (--click) or touches of a finger (--touch). */
    struct Tap {
        int x = 0;
        int y = 0;
        bool finger = false;
    };
    std::vector<Tap> taps;
    /* A drag from the first drawn frame on: press at (x1, y1), move to (x2, y2) over ten frames,
       release (window pixels from the top left). */
    bool drag = false;
    int dragFrom[2] = {0, 0};
    int dragTo[2] = {0, 0};
    /* The greedy player of the simulator plays along, acting once a game second. */
    bool autoplay = false;
    /* Keys pressed at the first drawn frame, by SDL's names ("F1", "`"). */
    std::vector<std::string> keys;
    /* The testers' console is on whatever the remote settings say (F1 or ` opens it). */
    bool console = false;
    /* The test adverts: a player watches and closes them (the --ads-* options change the rest:
       load time, failures, the banner). */
    platform::TestAdNetwork::Settings ads = [] {
        platform::TestAdNetwork::Settings settings;
        settings.resultDelayFrames = platform::TestAdNetwork::kWaitForClose;
        return settings;
    }();
    bool help = false;
};

/* Parses the arguments; false with a one-line `error` on bad input. */
bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& out,
                         std::string& error);
std::string DesktopUsage();

}  // namespace carlot::desktop
