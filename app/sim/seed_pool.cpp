/*
 * Plays a range of seeds by starting this same executable once per seed, and gathers what the
 * children leave in a temporary folder. A child's stdout, stderr and series go to three files
 * there; while it runs, the series is also followed to count played seconds for the progress bar.
 * One thread does it all in a polling loop: fill the free slots, sleep, then look at the running
 * children and collect those that have exited. The first failure ends the loop, the remaining
 * children are stopped, and the folder goes last, once no child can write to it.
 */
#include "seed_pool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "progress_bar.h"

extern char** environ;

namespace carlot::sim {
namespace {

// Shortest text that reads back as the same double.
std::string ExactText(double value) {
    // The shortest form of a double needs at most 24 characters, so 32 cannot run out. No
    // terminator is written, hence the length comes from result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

// A file that cannot be opened gives an empty string. Callers cope with that: FailureLine answers
// "no message" and Collect finds no JSON.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/* One child process and where it leaves its results. */
struct Child {
    size_t play = 0;  // index into the plays
    pid_t pid = -1;
    std::string stdoutPath;
    std::string stderrPath;
    std::string seriesPath;
    // Stands just after a newline, or at 0.
    std::streamoff seriesRead = 0;  // bytes of the series already counted
    int secondsPlayed = 0;
};

/* Counts the game seconds the child's series file gained since the last look. */
void CountSeconds(Child& child) {
    // Opened afresh at each look. Until the child has created the file the seek fails and nothing
    // is counted.
    std::ifstream in(child.seriesPath, std::ios::binary);
    if (!in.seekg(child.seriesRead)) {
        return;
    }
    std::string fresh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The child may be halfway through a line, so the text after the last newline is left for the
    // next look. With 120 new bytes and the last newline at index 99, the offset moves on by 100
    // and the other 20 are read again.
    const size_t complete = fresh.rfind('\n');
    if (complete == std::string::npos) {
        return;
    }
    child.seriesRead += static_cast<std::streamoff>(complete + 1);
    const std::string_view lines(fresh.data(), complete + 1);
    // Records are recognised by their opening text without parsing, so "kind" has to stay the
    // first key and the line free of extra spaces.
    for (size_t at = lines.find("{\"kind\":\"second\""); at != std::string_view::npos;
         at = lines.find("{\"kind\":\"second\"", at + 1)) {
        ++child.secondsPlayed;
    }
}

// Needs the paths of `child` filled in and sets its pid. Output goes to files, not pipes, so a
// child never blocks on a parent that is slow to read.
bool Spawn(const std::vector<std::string>& args, Child& child, std::string& error) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, child.stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, child.stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The pointers borrow the text of `args`, which outlives the call. The list has to end with a
    // null.
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // This very program plays the seed: the same build, data defaults and rules.
    const int failed =
        posix_spawn(&child.pid, "/proc/self/exe", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (failed != 0) {
        error = std::string("cannot start a simulator process: ") + std::strerror(failed);
        return false;
    }
    return true;
}

/* The line of a play's stderr that says why it failed: the simulator's own message, else the
   last line (the game logs its errors there too). */
std::string FailureLine(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
        // The first line with this prefix wins over anything logged after it.
        if (line.rfind("carlot-sim:", 0) == 0) {
            return line;
        }
        last = line.empty() ? last : line;
    }
    return last.empty() ? "no message" : last;
}

/* Reads a finished child's summary and series into its play. */
bool Collect(const Child& child, int status, SeedPlay& play, std::string& error) {
    const std::string seed = "seed " + std::to_string(play.seed);
    // A child ended by a signal has no exit code and keeps -1, which the next test counts as a
    // failure.
    play.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (play.exitCode != 0 && play.exitCode != 3) {
        error = seed + " failed" +
                (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")"
                                     : " (exit " + std::to_string(play.exitCode) + ")") +
                ": " + FailureLine(Slurp(child.stderrPath));
        return false;
    }
    // With exceptions turned off, malformed or empty text comes back as a discarded value. A bare
    // number would parse, so the object test is needed too.
    play.summary = platform::Json::parse(Slurp(child.stdoutPath), nullptr, false);
    if (play.summary.is_discarded() || !play.summary.is_object()) {
        error = seed + " printed no JSON summary";
        return false;
    }
    std::ifstream series(child.seriesPath);
    std::string why;
    if (!ReadPlaySeries(series, play.series, why)) {
        error = seed + ": " + why;
        return false;
    }
    return true;
}

/* The arguments of the simulator process that plays `seed` for `options`, writing its series
   to `seriesPath` (the program name first). */
std::vector<std::string> SeedPlayArguments(const SimOptions& options, uint64_t seed,
                                           const std::string& seriesPath) {
    // No report option is passed on, so a child plays one seed and starts no children of its own.
    std::vector<std::string> args = {
        "carlot-sim",
        "--seed",
        std::to_string(seed),
        "--minutes",
        ExactText(options.minutes),
        "--policy",
        options.policy == Policy::Greedy ? "greedy" : "idle",
        // A float frame length times 1000 is exact in a double, so it reads back the same.
        "--frame-ms",
        ExactText(static_cast<double>(options.frameTime) * 1000.0),
    };
    // Left out when empty, because the option parser refuses an empty path.
    if (!options.dataPath.empty()) {
        args.insert(args.end(), {"--data", options.dataPath});
    }
    args.insert(args.end(), {"--json", "--quiet", "--series", seriesPath});
    return args;
}

}  // namespace

bool PlaySeeds(const SimOptions& options, std::vector<SeedPlay>& plays, std::string& error) {
    plays.clear();
    for (uint64_t seed = options.firstSeed; seed <= options.lastSeed; ++seed) {
        plays.push_back(SeedPlay{seed, -1, {}, {}});
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/carlot-report-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name from here on.
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a folder for the plays in '" + pattern + "'";
        return false;
    }
    const std::filesystem::path folder = pattern;

    // hardware_concurrency may return 0 when the count is unknown; at least one play has to run or
    // the loop would never finish.
    const size_t jobs = options.jobs > 0 ? static_cast<size_t>(options.jobs)
                                         : std::max<size_t>(1, std::thread::hardware_concurrency());
    const bool showBar = isatty(STDERR_FILENO) != 0;
    const double totalSeconds = static_cast<double>(plays.size()) * options.minutes * 60.0;
    std::vector<Child> running;
    // A failed play fails the report: the plays still under way are stopped, left unread.
    auto stopRunning = [&running] {
        // All are signalled before the first wait, so they shut down side by side. Waiting also
        // reaps them.
        for (const Child& child : running) {
            kill(child.pid, SIGTERM);
        }
        for (const Child& child : running) {
            int status = 0;
            waitpid(child.pid, &status, 0);
        }
        running.clear();
    };
    size_t next = 0;
    size_t done = 0;
    int finishedSeconds = 0;
    bool ok = true;
    while (ok && done < plays.size()) {
        while (ok && next < plays.size() && running.size() < jobs) {
            const std::string stem =
                (folder / ("seed_" + std::to_string(plays[next].seed))).string();
            Child child{next, -1, stem + ".json", stem + ".err", stem + ".series", 0, 0};
            ok =
                Spawn(SeedPlayArguments(options, plays[next].seed, child.seriesPath), child, error);
            if (ok) {
                running.push_back(child);
                ++next;
            }
        }
        if (!ok) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int playing = 0;
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            // WNOHANG makes this return 0 while the child is still playing.
            if (waitpid(it->pid, &status, WNOHANG) != it->pid) {
                CountSeconds(*it);
                playing += it->secondsPlayed;
                ++it;
                continue;
            }
            ++done;
            // A finished play counts with its full length, since its last lines may have come
            // after the last look.
            finishedSeconds += static_cast<int>(options.minutes * 60.0);
            // After one failure, other children that have exited are reaped but not read, so the
            // first error stays. Erasing the entry keeps stopRunning from signalling a pid the
            // system may have given away.
            ok = ok && Collect(*it, status, plays[it->play], error);
            it = running.erase(it);
        }
        if (showBar && ok) {
            // With 4 seeds of 10 minutes the total is 2400 seconds; one finished and one at 300
            // seconds give (600 + 300) / 2400 = 0.375.
            DrawProgressBar(
                (finishedSeconds + playing) / totalSeconds,
                std::to_string(done) + "/" + std::to_string(plays.size()) + " seeds played");
        }
    }
    // After a full success the list is already empty and this does nothing.
    stopRunning();
    if (showBar) {
        ClearProgressBar();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ok;
}

}  // namespace carlot::sim
