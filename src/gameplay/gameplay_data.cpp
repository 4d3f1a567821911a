/*
 * Walks the tree of outer runs to find a run, its group or its successor, and converts the tree to
 * and from JSON. The lookups are linear searches in play order that stop at the first match, so
 * they depend on run ids being filled and unique across the whole tree, which the `Gameplay`
 * reader checks at load. The play order is a ring: past the last run it starts again at the first.
 * Station lists stay out of the JSON and are read per run from its upgrade table.
 */
#include "gameplay/gameplay_data.h"

#include <set>

#include "remote/invariant_text.h"
#include "tasks/upgrade_csv_reader.h"

namespace carlot::gameplay {

std::string Gameplay::GetOuterRunId(const std::string& runId) const {
    for (const OuterRunData& outerRun : outerRunList) {
        for (const RunData& run : outerRun.runDataList) {
            if (run.runId == runId) {
                return outerRun.outerRunId;
            }
        }
    }
    return {};
}

std::string Gameplay::GetNextRunId(const std::string& currentRunId) const {
    if (remote::IsBlank(currentRunId)) {
        return SetToDefault();
    }
    for (size_t o = 0; o < outerRunList.size(); ++o) {
        const std::vector<RunData>& runs = outerRunList[o].runDataList;
        for (size_t r = 0; r < runs.size(); ++r) {
            if (runs[r].runId != currentRunId) {
                continue;
            }
            if (r + 1 < runs.size()) {
                return runs[r + 1].runId;
            }
            // The last run of a group hands over to the next group that has runs. With groups [r0,
            // r1], [] and [r2], r1 leads to r2 because the empty group is skipped, and r2 leads
            // back to r0.
            for (size_t next = o + 1; next < outerRunList.size(); ++next) {
                if (!outerRunList[next].runDataList.empty()) {
                    return outerRunList[next].runDataList.front().runId;
                }
            }
            return SetToDefault();
        }
    }
    return SetToDefault();
}

RunData* Gameplay::FindRun(const std::string& runId) {
    // Both overloads share one search; casting the const away is allowed because this overload
    // runs on a non-const object.
    return const_cast<RunData*>(std::as_const(*this).FindRun(runId));
}

const RunData* Gameplay::FindRun(const std::string& runId) const {
    for (const OuterRunData& outerRun : outerRunList) {
        for (const RunData& run : outerRun.runDataList) {
            if (run.runId == runId) {
                // Points into the vector itself, so the pointer dangles once the runs or outer
                // runs are reallocated.
                return &run;
            }
        }
    }
    return nullptr;
}

std::string Gameplay::SetToDefault() const {
    for (const OuterRunData& outerRun : outerRunList) {
        if (!outerRun.runDataList.empty()) {
            return outerRun.runDataList.front().runId;
        }
    }
    return {};
}

void to_json(platform::Json& json, const RunData& run) {
    json = platform::Json::object();
    json["runId"] = run.runId;
    json["canRequestReceiverWork"] = run.canRequestReceiverWork;
    json["completeCost"] = run.completeCost;
}

void from_json(const platform::Json& json, RunData& run) {
    // Starting from a fresh value keeps an earlier station list from surviving in a reused object.
    // A missing id or cost throws, while a missing receiver flag reads as false.
    run = RunData{};
    json.at("runId").get_to(run.runId);
    run.canRequestReceiverWork = json.value("canRequestReceiverWork", false);
    json.at("completeCost").get_to(run.completeCost);
}

void to_json(platform::Json& json, const OuterRunData& outerRun) {
    json = platform::Json::object();
    json["outerRunId"] = outerRun.outerRunId;
    json["runDataList"] = outerRun.runDataList;
}

void from_json(const platform::Json& json, OuterRunData& outerRun) {
    json.at("outerRunId").get_to(outerRun.outerRunId);
    json.at("runDataList").get_to(outerRun.runDataList);
}

void to_json(platform::Json& json, const Gameplay& gameplay) {
    json = platform::Json::object();
    json["outerRunList"] = gameplay.outerRunList;
}

void from_json(const platform::Json& json, Gameplay& gameplay) {
    json.at("outerRunList").get_to(gameplay.outerRunList);
    // The run order finds a run by its id: a blank id reads as "no run yet", and of two runs
    // with one id the order would only ever reach the first, looping short of the start.
    std::set<std::string> ids;
    for (const OuterRunData& outerRun : gameplay.outerRunList) {
        for (size_t r = 0; r < outerRun.runDataList.size(); ++r) {
            const std::string& id = outerRun.runDataList[r].runId;
            if (remote::IsBlank(id)) {
                throw platform::Json::other_error::create(
                    501,
                    "run " + std::to_string(r + 1) + " of outer run '" + outerRun.outerRunId +
                        "' has a blank id",
                    &json);
            }
            // The set outlives both loops, so the same id in two different groups is caught as
            // well. `insert` reports false in `second` when the id was already there.
            if (!ids.insert(id).second) {
                throw platform::Json::other_error::create(501, "run id '" + id + "' appears twice",
                                                          &json);
            }
        }
    }
}

void from_json(const platform::Json& json, LocalGameplayData& data) {
    json.get_to(data._gameplay);
}

std::vector<UpgradableData> UpgradeDataInitializer::InitUpgradableDataList(
    const std::string& runId, const std::string& outerRunId) {
    return tasks::UpgradeCsvReader::Read(runId, outerRunId);
}

}  // namespace carlot::gameplay
