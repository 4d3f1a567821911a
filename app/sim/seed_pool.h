#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json.h"
#include "play_record.h"
#include "sim_options.h"

namespace carlot::sim {

/* One seed's play as its own simulator process left it. */
struct SeedPlay {
    uint64_t seed = 0;
    int exitCode = -1;
    platform::Json summary;  // the play's --json summary, as it printed it
    PlaySeries series;
};

/* Plays every seed of `options` in a simulator process of its own (this program, started
   again with --json and --series), `jobs` at once, with a progress bar on stderr when that is
   a terminal. False with `error` when a play could not be started, failed (a play whose
   invariants broke, exit code 3, is not a failure here) or left unreadable results. */
bool PlaySeeds(const SimOptions& options, std::vector<SeedPlay>& plays, std::string& error);

}  // namespace carlot::sim
