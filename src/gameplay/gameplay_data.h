#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clientsystem/station_levels.h"
#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "foundation/pair.h"
#include "foundation/singletons.h"
#include "platform/json.h"

namespace carlot::gameplay {

using clientsystem::EventUpgradeData;
using clientsystem::UpgradableData;
using clientsystem::UpgradeLevelData;

/* One run (level): its id, rules and the stations it offers. */
struct RunData {
    /* Key of the run's progress record and of its asset record. */
    std::string runId;
    /* Whether request receivers may also serve at stations in this run. */
    bool canRequestReceiverWork = false;
    /* Cash the player must hold before the move to the next run is offered (not deducted). */
    foundation::IdleNumber completeCost;
    /* Filled from the run's upgrade table when the run starts; empty in the shipped data. */
    std::vector<UpgradableData> upgradableDataList;
};

/* A group of runs played in order. */
struct OuterRunData {
    /* Also names the folder of its runs' upgrade tables. */
    std::string outerRunId;
    std::vector<RunData> runDataList;
};

/* The game data tree: the outer runs in play order. */
class Gameplay {
public:
    std::vector<OuterRunData> outerRunList;

    /* Id of the first outer run holding a run with that id; empty when none does. */
    std::string GetOuterRunId(const std::string& runId) const;
    /* The run after `currentRunId`: the next of its outer run, else the first run of the next
       outer run, else (after the very last run, for a blank id or an unknown id) the first run
       of all. Outer runs without runs are passed over. */
    std::string GetNextRunId(const std::string& currentRunId) const;
    /* The first run of the first outer run that has runs; empty when there are no runs. */
    std::string GetFirstRunId() const { return SetToDefault(); }
    /* The run with that id, searching the outer runs and their runs in order; nullptr if none. */
    RunData* FindRun(const std::string& runId);
    const RunData* FindRun(const std::string& runId) const;

private:
    std::string SetToDefault() const;
};

/* Shipped form of the tree (design data): outer runs with their runs. Station lists and
   upgrade levels are not part of it; they come from the upgrade tables. */
void to_json(platform::Json& json, const RunData& run);
void from_json(const platform::Json& json, RunData& run);
void to_json(platform::Json& json, const OuterRunData& outerRun);
void from_json(const platform::Json& json, OuterRunData& outerRun);
void to_json(platform::Json& json, const Gameplay& gameplay);
void from_json(const platform::Json& json, Gameplay& gameplay);

/* The shipped game data tree: the data asset "game_data.json" (the JSON form of `Gameplay`),
   loaded on first use. */
class LocalGameplayData : public foundation::AssetSingleton<LocalGameplayData> {
public:
    static constexpr const char* kAssetName = "game_data.json";

    /* The tree; the current run's station list is replaced in place at every run start. */
    Gameplay& GetGameplay() { return _gameplay; }
    const Gameplay& GetGameplay() const { return _gameplay; }

private:
    friend void from_json(const platform::Json& json, LocalGameplayData& data);
    Gameplay _gameplay;
};

void from_json(const platform::Json& json, LocalGameplayData& data);

/* Builds a run's station list from its shipped upgrade table. */
class UpgradeDataInitializer {
public:
    /* The stations of table "CSVs/<outerRunId>/<runId>_upgrades"; empty (with an error logged
       naming file, line and column) when the table is missing or malformed. */
    static std::vector<UpgradableData> InitUpgradableDataList(const std::string& runId,
                                                              const std::string& outerRunId);
};

}  // namespace carlot::gameplay
