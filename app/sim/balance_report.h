#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/idle_number.h"
#include "platform/json.h"
#include "play_record.h"
#include "seed_pool.h"
#include "sim_options.h"

namespace carlot::sim {

/* The minutes a run of greedy play should last. */
constexpr double kRunMinutesLow = 15.0;
constexpr double kRunMinutesHigh = 40.0;

/* One seed's figures: its play's runs and their totals. */
struct SeedFigures {
    uint64_t seed = 0;
    platform::Json summary;  // the play's own --json summary, without its wall-clock figures
    PlaySeries series;
    int runsCompleted = 0;
    int clientsServed = 0;
    int tipsCollected = 0;
    int unlocks = 0;
    int upgrades = 0;
    int tasksCompleted = 0;
    std::map<std::string, foundation::IdleNumber> earned;  // by source name, over all runs
};

/* The first invariant that broke in any seed: earliest game second, then lowest seed. */
struct BrokenInvariant {
    uint64_t seed = 0;
    int at = 0;
    std::string what;
    int failures = 0;  // over all seeds
};

/* What a balance report shows, worked out from the seeds' plays. */
struct BalanceFigures {
    double minutes = 0.0;
    std::string policy;
    std::string data;  // data folder, empty: the shipped data
    std::vector<SeedFigures> seeds;
    std::optional<BrokenInvariant> broken;
    /* Run ids in play order, as far as the longest play got (runs wrap, so ids repeat). */
    std::vector<std::string> runOrder;
};

/* Sums up the plays (in seed order). */
BalanceFigures BuildBalanceFigures(const SimOptions& options, std::vector<SeedPlay> plays);

/* The figures as the JSON written by --report-json. */
platform::Json BalanceFiguresJson(const BalanceFigures& figures);

/* --report and --report-json: plays the seeds, writes the page and the figures. Exit code: 0,
   3 when an invariant broke in any seed, 1 when a play or a file failed. */
int PlayBalanceReport(const SimOptions& options);

}  // namespace carlot::sim
