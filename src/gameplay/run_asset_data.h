#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "foundation/game_types.h"
#include "foundation/pair.h"
#include "gameplay/game_pref.h"
#include "platform/json.h"

namespace carlot::gameplay {

/* The design data of one run's lot: its templates, pictures, title, camera bounds and the
   weights of its client vehicle kinds. */
struct RunAssetData {
    /* Template of the run's lot (a `Run` with its stations and generators). */
    std::string levelTemplate;
    /* Template of the scenery placed under the run object. */
    std::string environmentTemplate;
    std::string icon;
    /* Large picture shown in the run-change letter. */
    std::string illustration;
    std::string title;
    /* Camera scroll bounds. */
    glm::vec2 bounds{0.0f};
    /* Camera start position. */
    float startPoint = 0.0f;
    /* Relative weights of the client vehicle kinds. */
    std::vector<foundation::Pair<ClientType, int>> VehicleWeights;
};

void to_json(platform::Json& json, const RunAssetData& data);
void from_json(const platform::Json& json, RunAssetData& data);

/* The table of run assets by run id (in run order) and of outer runs by outer-run id. A data
   asset: "runs/run_base.json". */
struct RunBaseSo {
    static constexpr const char* kAssetName = "runs/run_base.json";

    std::vector<foundation::Pair<std::string, RunAssetData>> runDict;
    std::vector<foundation::Pair<std::string, OuterRun>> outerRunDict;

    /* The asset of the first entry with that run id; nullptr (with an error) when none. */
    const RunAssetData* GetRun(const std::string& runId) const;
    /* Key of runDict[index]; "" when out of range. */
    std::string GetRunId(int index) const;
    /* The outer run with that key; nullptr when none. */
    const OuterRun* GetOuterRun(const std::string& outerRunId) const;
    /* The asset of runDict[i mod count]; nullptr when the table is empty. */
    const RunAssetData* GetLevel(int i) const;
    /* GetLevel of the stored level index. */
    const RunAssetData* GetCurrentLevel() const;

    /* The loaded asset (cached), or nullptr with an error when it cannot be read. */
    static const RunBaseSo* Instance();
    static const RunBaseSo* Instance(platform::Scene& scene);
};

void to_json(platform::Json& json, const RunBaseSo& data);
void from_json(const platform::Json& json, RunBaseSo& data);

}  // namespace carlot::gameplay
