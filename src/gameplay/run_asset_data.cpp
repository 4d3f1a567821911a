/*
 * Turns the run table and each run's design data to and from JSON, and answers lookups in it by id
 * or by index. Reading works from the top down: the table's reader fills runDict, each entry's
 * Value goes through the RunAssetData reader, and that one reads the vehicle weights through the
 * two helpers. Missing asset fields fall back to defaults, while a missing Key or a weight out of
 * range throws out of the reader. The lookups hand out pointers into the two vectors, so these
 * hold only while the table is neither changed nor destroyed.
 */
#include "gameplay/run_asset_data.h"

#include "foundation/mero_pref_adapter.h"
#include "foundation/singletons.h"
#include "platform/json_number.h"
#include "platform/log.h"

namespace carlot::gameplay {

namespace {

/* The heaviest weight of a vehicle kind: the weights of a run are added up as ints. */
constexpr int kMaxVehicleWeight = 1000;

/* A vehicle kind by name or number; an unknown one is logged and read as a car. */
ClientType ReadClientType(const platform::Json& value) {
    ClientType type = ClientType::Car;
    if (value.is_string()) {
        if (!ParseEnum(value.get<std::string>(), type)) {
            platform::Log::Error("runs: unknown vehicle kind '" + value.get<std::string>() + "'");
        }
        return type;
    }
    value.get_to(type);
    // An empty name is what marks a number as no known kind.
    if (EnumName(type).empty()) {
        platform::Log::Error("runs: unknown vehicle kind " + value.dump());
        return ClientType::Car;
    }
    return type;
}

// A missing Value counts as weight 0, but one that is present must be in range: 1000 passes, 1001
// and -1 throw. With that limit a 32-bit sum has room for over two million entries.
int ReadVehicleWeight(const platform::Json& entry) {
    const auto it = entry.find("Value");
    if (it == entry.end()) {
        return 0;
    }
    const std::optional<int> weight = platform::JsonToInt(*it);
    if (!weight || *weight < 0 || *weight > kMaxVehicleWeight) {
        throw platform::Json::out_of_range::create(406,
                                                   "vehicle weight " + it->dump() +
                                                       " is not a whole number from 0 to " +
                                                       std::to_string(kMaxVehicleWeight),
                                                   &entry);
    }
    return *weight;
}

}  // namespace

void to_json(platform::Json& json, const RunAssetData& data) {
    json = platform::Json::object();
    json["levelTemplate"] = data.levelTemplate;
    json["environmentTemplate"] = data.environmentTemplate;
    json["icon"] = data.icon;
    json["illustration"] = data.illustration;
    json["title"] = data.title;
    // Two numbers in braces become a JSON array, the form from_json expects for bounds.
    json["bounds"] = {data.bounds.x, data.bounds.y};
    json["startPoint"] = data.startPoint;
    // Set to an array before the loop, so that an empty list is written as [] and not as null.
    json["VehicleWeights"] = platform::Json::array();
    for (const auto& pair : data.VehicleWeights) {
        // The braces hold two name-value pairs, which the JSON library turns into an object. The
        // kind is written by name, which ReadClientType accepts as well as a number.
        json["VehicleWeights"].push_back(
            {{"Key", std::string(EnumName(pair.Key))}, {"Value", pair.Value}});
    }
}

void from_json(const platform::Json& json, RunAssetData& data) {
    const RunAssetData defaults;
    data.levelTemplate = json.value("levelTemplate", defaults.levelTemplate);
    data.environmentTemplate = json.value("environmentTemplate", defaults.environmentTemplate);
    data.icon = json.value("icon", defaults.icon);
    data.illustration = json.value("illustration", defaults.illustration);
    data.title = json.value("title", defaults.title);
    // Anything but an array of two leaves data.bounds as it was, which is zero for a fresh object.
    if (auto it = json.find("bounds"); it != json.end() && it->is_array() && it->size() == 2) {
        data.bounds = glm::vec2((*it)[0].get<float>(), (*it)[1].get<float>());
    }
    data.startPoint = json.value("startPoint", defaults.startPoint);
    // Cleared first, so that reading into a used object replaces its weights instead of adding to
    // them.
    data.VehicleWeights.clear();
    if (auto it = json.find("VehicleWeights"); it != json.end() && it->is_array()) {
        for (const auto& entry : *it) {
            data.VehicleWeights.emplace_back(ReadClientType(entry.at("Key")),
                                             ReadVehicleWeight(entry));
        }
    }
}

const RunAssetData* RunBaseSo::GetRun(const std::string& runId) const {
    for (const auto& entry : runDict) {
        if (entry.Key == runId) {
            return &entry.Value;
        }
    }
    platform::Log::Error("The run asset table has no run '" + runId + "'.");
    return nullptr;
}

// Does not wrap as GetLevel does: with 3 runs, index 3 gives "" here but the first run there.
std::string RunBaseSo::GetRunId(int index) const {
    if (index < 0 || index >= static_cast<int>(runDict.size())) {
        return "";
    }
    return runDict[static_cast<size_t>(index)].Key;
}

// An unknown id is not logged here, unlike in GetRun.
const OuterRun* RunBaseSo::GetOuterRun(const std::string& outerRunId) const {
    for (const auto& entry : outerRunDict) {
        if (entry.Key == outerRunId) {
            return &entry.Value;
        }
    }
    return nullptr;
}

const RunAssetData* RunBaseSo::GetLevel(int i) const {
    if (runDict.empty()) {
        return nullptr;
    }
    const int count = static_cast<int>(runDict.size());
    // The second step lifts the negative remainder C++ gives for a negative i. With 3 runs, 7
    // gives 1, and -1 gives -1, then 2, the last run.
    const int index = ((i % count) + count) % count;
    return &runDict[static_cast<size_t>(index)].Value;
}

// The stored level may run past the end of the table, because GetLevel wraps it.
const RunAssetData* RunBaseSo::GetCurrentLevel() const {
    return GetLevel(foundation::MeroPrefAdapter::GetInt("level"));
}

const RunBaseSo* RunBaseSo::Instance(platform::Scene& scene) {
    return foundation::AssetSingleton<RunBaseSo>::Instance(scene);
}

const RunBaseSo* RunBaseSo::Instance() {
    return foundation::AssetSingleton<RunBaseSo>::Instance();
}

void to_json(platform::Json& json, const RunBaseSo& data) {
    json = platform::Json::object();
    json["runDict"] = data.runDict;
    json["outerRunDict"] = data.outerRunDict;
}

void from_json(const platform::Json& json, RunBaseSo& data) {
    data.runDict.clear();
    data.outerRunDict.clear();
    if (auto it = json.find("runDict"); it != json.end() && it->is_array()) {
        for (const auto& entry : *it) {
            // An entry without a Key throws; one without a Value still gets its place in the run
            // order, with default assets.
            data.runDict.emplace_back(entry.at("Key").get<std::string>(),
                                      entry.value("Value", RunAssetData{}));
        }
    }
    if (auto it = json.find("outerRunDict"); it != json.end() && it->is_array()) {
        for (const auto& entry : *it) {
            data.outerRunDict.emplace_back(entry.at("Key").get<std::string>(), OuterRun{});
        }
    }
}

}  // namespace carlot::gameplay
