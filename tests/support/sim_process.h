#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace carlot::test {

/* How a run of the simulator binary ended. */
struct SimOutcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/* The whole content of a file; empty when it cannot be read. */
inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/* Runs the built simulator binary with `args` (shell words), capturing both streams. */
inline SimOutcome RunSim(const std::string& args) {
    TempDir dir("sim");
    const std::string out = dir.File("out.txt");
    const std::string err = dir.File("err.txt");
    const std::string command = std::string(CARLOT_BINARY_DIR) + "/carlot-sim " + args + " >" +
                                out + " 2>" + err + " </dev/null";
    const int status = std::system(command.c_str());
    SimOutcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadWholeFile(out);
    outcome.err = ReadWholeFile(err);
    return outcome;
}

}  // namespace carlot::test
