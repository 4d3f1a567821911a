/*
 * Turns JSON into VehicleConfig values and back, and looks up the meshes of a part in one paint.
 * Loading runs from LoadVehicleConfigs, which fetches the resource, through ReadVehicleConfigs to
 * ReadVehicleConfig for one entry at a time, and stops at the first bad entry. Within an entry the
 * helpers share a Problems value that keeps the first message; whether one is set decides if the
 * entry is returned or dropped. Writing uses the same keys but validates nothing.
 */
#include "vehicle_looks/vehicle_config.h"

#include "platform/resources.h"

namespace carlot::vehicle_looks {
namespace {

/* The first problem found while reading, with its place. */
struct Problems {
    std::string source;
    std::string error;
    // Returns false in every case, so a check can report and give up in one statement. Later calls
    // leave the first message alone, which lets callers go on without hiding the original cause.
    bool Fail(const std::string& element, const std::string& problem) {
        if (error.empty()) {
            error = source + ": " + element + ": " + problem;
        }
        return false;
    }
};

// Rejects unknown keys so that a misspelt optional key is an error instead of silently counting as
// left out. Missing keys are Required's business. A true result also tells the caller that
// `object` may be searched by key.
bool Keys(Problems& p, const platform::Json& object, const std::string& element,
          std::initializer_list<const char*> allowed) {
    if (!object.is_object()) {
        return p.Fail(element, "expected an object");
    }
    for (const auto& item : object.items()) {
        bool known = false;
        for (const char* key : allowed) {
            known = known || item.key() == key;
        }
        if (!known) {
            return p.Fail(element, "unknown key \"" + item.key() + "\"");
        }
    }
    return true;
}

template <class E>
bool ReadEnum(Problems& p, const platform::Json& json, const std::string& element, E& out) {
    // The type test has to come first: get_ref throws on a value that is not a string.
    if (!json.is_string() || !ParseEnum(json.get_ref<const std::string&>(), out)) {
        return p.Fail(element, "unknown name " + json.dump());
    }
    return true;
}

// The result points into `object` and lasts only as long as that JSON does. A key holding null
// counts as present, so the caller still has to check the type.
const platform::Json* Required(Problems& p, const platform::Json& object, const char* key,
                               const std::string& element) {
    auto it = object.find(key);
    if (it == object.end()) {
        p.Fail(element + "." + key, "missing");
        return nullptr;
    }
    return &*it;
}

}  // namespace

bool VehicleConfig::PartColorConfig::ColorExists(VehicleColor color) const {
    for (const auto& entry : m_colorMeshConfigList) {
        if (entry.m_color == color) {
            return true;
        }
    }
    return false;
}

const std::vector<Mesh>* VehicleConfig::GetPartColorMesh(CarPart part, VehicleColor color) const {
    for (const PartColorConfig& partConfig : m_partColorConfigList) {
        if (partConfig.m_part != part) {
            continue;
        }
        for (const ColorMeshConfig& entry : partConfig.m_colorMeshConfigList) {
            if (entry.m_color == color) {
                return &entry.m_meshList;
            }
        }
        // The first entry for the part settles the answer: if a part is listed twice and only the
        // second entry has the colour, the result is still nullptr.
        return nullptr;
    }
    return nullptr;
}

std::optional<VehicleConfig> ReadVehicleConfig(const platform::Json& json,
                                               const std::string& source,
                                               const std::string& element, std::string& error) {
    Problems p{source, ""};
    VehicleConfig config;
    // Every exit goes through here and only p.error is consulted, so each `break` or early return
    // below must have recorded a problem first; otherwise a half-read configuration would be
    // returned as good.
    auto done = [&]() -> std::optional<VehicleConfig> {
        if (!p.error.empty()) {
            error = p.error;
            return std::nullopt;
        }
        return config;
    };
    if (!Keys(p, json, element,
              {"m_clientType", "m_model", "m_colorList", "m_partColorConfigList",
               "m_partPlacementConfigList"})) {
        return done();
    }
    if (const platform::Json* type = Required(p, json, "m_clientType", element)) {
        if (!type->is_string() ||
            !carlot::ParseEnum(type->get_ref<const std::string&>(), config.m_clientType)) {
            p.Fail(element + ".m_clientType", "unknown vehicle kind " + type->dump());
        }
    }
    // Read even if m_clientType failed; with both wrong, only the m_clientType problem is
    // reported.
    if (const platform::Json* model = Required(p, json, "m_model", element)) {
        if (!model->is_string() || model->get_ref<const std::string&>().empty()) {
            p.Fail(element + ".m_model", "expected a template name");
        } else {
            config.m_model = model->get<std::string>();
        }
    }
    if (const platform::Json* colors = Required(p, json, "m_colorList", element)) {
        if (!colors->is_array() || colors->empty()) {
            p.Fail(element + ".m_colorList", "expected a non-empty list of colours");
        } else {
            for (size_t i = 0; i < colors->size() && p.error.empty(); ++i) {
                VehicleColor color{};
                if (ReadEnum(p, (*colors)[i], element + ".m_colorList[" + std::to_string(i) + "]",
                             color)) {
                    config.m_colorList.push_back(color);
                }
            }
        }
    }
    // The colour list has to be complete by now, because each part is checked against it. After an
    // earlier problem `parts` stays null and the loop below does not run. An empty list is
    // accepted.
    const platform::Json* parts =
        p.error.empty() ? Required(p, json, "m_partColorConfigList", element) : nullptr;
    if (parts != nullptr && !parts->is_array()) {
        p.Fail(element + ".m_partColorConfigList", "expected a list");
        parts = nullptr;
    }
    for (size_t i = 0; parts != nullptr && i < parts->size() && p.error.empty(); ++i) {
        const platform::Json& entry = (*parts)[i];
        std::string at = element + ".m_partColorConfigList[" + std::to_string(i) + "]";
        if (!Keys(p, entry, at, {"m_part", "m_colorMeshConfigList"})) {
            break;
        }
        VehicleConfig::PartColorConfig partConfig;
        const platform::Json* part = Required(p, entry, "m_part", at);
        if (part == nullptr || !ReadEnum(p, *part, at + ".m_part", partConfig.m_part)) {
            break;
        }
        const platform::Json* meshes = Required(p, entry, "m_colorMeshConfigList", at);
        if (meshes == nullptr || !meshes->is_array()) {
            // When the key is absent, Required has already recorded "missing" and this call
            // changes nothing; the text is used only for a value of the wrong type.
            p.Fail(at + ".m_colorMeshConfigList", "expected a list");
            break;
        }
        // An empty list gets past this loop but fails the colour check below, since m_colorList
        // has at least one colour here.
        for (size_t j = 0; j < meshes->size() && p.error.empty(); ++j) {
            const platform::Json& m = (*meshes)[j];
            std::string mat = at + ".m_colorMeshConfigList[" + std::to_string(j) + "]";
            if (!Keys(p, m, mat, {"m_color", "m_meshList"})) {
                break;
            }
            VehicleConfig::ColorMeshConfig colorMeshes;
            const platform::Json* color = Required(p, m, "m_color", mat);
            if (color == nullptr || !ReadEnum(p, *color, mat + ".m_color", colorMeshes.m_color)) {
                break;
            }
            const platform::Json* list = Required(p, m, "m_meshList", mat);
            if (list == nullptr || !list->is_array() || list->empty()) {
                p.Fail(mat + ".m_meshList", "expected a non-empty list of mesh names");
                break;
            }
            for (const auto& mesh : *list) {
                if (!mesh.is_string()) {
                    p.Fail(mat + ".m_meshList", "expected mesh names");
                    // Leaves only the mesh loop, so the incomplete set is still added below; the
                    // recorded problem then ends the outer loops and done() drops the whole
                    // configuration.
                    break;
                }
                colorMeshes.m_meshList.push_back(mesh.get<std::string>());
            }
            partConfig.AddPartConfig(std::move(colorMeshes));
        }
        // Guarantees that any colour of m_colorList finds meshes in each listed part. With Red and
        // White in the list, a part with only a Red set fails on White; a part may have sets for
        // further colours. This must run before partConfig is moved away.
        for (VehicleColor color : config.m_colorList) {
            if (p.error.empty() && !partConfig.ColorExists(color)) {
                p.Fail(at, "no meshes for the colour " + std::string(EnumName(color)) +
                               " of m_colorList");
            }
        }
        config.m_partColorConfigList.push_back(std::move(partConfig));
    }
    if (p.error.empty()) {
        // Looked up with find, not Required, because leaving the key out is allowed.
        if (auto it = json.find("m_partPlacementConfigList"); it != json.end()) {
            if (!it->is_array()) {
                p.Fail(element + ".m_partPlacementConfigList", "expected a list");
            }
            // The error test stands before size(), so a value that is not a list never gets
            // indexed.
            for (size_t i = 0; p.error.empty() && i < it->size(); ++i) {
                const platform::Json& entry = (*it)[i];
                std::string at = element + ".m_partPlacementConfigList[" + std::to_string(i) + "]";
                if (!Keys(p, entry, at, {"m_part", "record"})) {
                    break;
                }
                VehicleConfig::PartPlacementConfig placement;
                const platform::Json* part = Required(p, entry, "m_part", at);
                if (part == nullptr || !ReadEnum(p, *part, at + ".m_part", placement.m_part)) {
                    break;
                }
                // Without a "record" the placement keeps a default PlacementRecord.
                if (auto record = entry.find("record"); record != entry.end()) {
                    placement.SetPlacementRecord(record->get<PlacementRecord>());
                }
                config.m_partPlacementConfigList.push_back(std::move(placement));
            }
        }
    }
    return done();
}

// All or nothing: if configs[3] is bad, the three entries already read are discarded too. An empty
// list is no failure and gives an empty vector.
std::optional<std::vector<VehicleConfig>> ReadVehicleConfigs(const platform::Json& list,
                                                             const std::string& source,
                                                             std::string& error) {
    if (!list.is_array()) {
        error = source + ": configs: expected a list of vehicle configurations";
        return std::nullopt;
    }
    std::vector<VehicleConfig> configs;
    for (size_t i = 0; i < list.size(); ++i) {
        std::optional<VehicleConfig> config =
            ReadVehicleConfig(list[i], source, "configs[" + std::to_string(i) + "]", error);
        if (!config) {
            return std::nullopt;
        }
        configs.push_back(std::move(*config));
    }
    return configs;
}

std::optional<std::vector<VehicleConfig>> LoadVehicleConfigs(const platform::Resources& resources,
                                                             const std::string& name,
                                                             std::string& error) {
    std::string parseError;
    std::optional<platform::Json> json = resources.LoadJson(name, &parseError);
    if (!json) {
        // An empty parseError is taken to mean that the resource does not exist; otherwise the
        // parser's own text is passed on unchanged.
        error = parseError.empty() ? name + ": no such data resource" : parseError;
        return std::nullopt;
    }
    // Both tests protect the at() below, which throws on a value that is not an object or lacks
    // the key.
    if (!json->is_object() || !json->contains("configs")) {
        error = name + ": configs: missing";
        return std::nullopt;
    }
    return ReadVehicleConfigs(json->at("configs"), name, error);
}

// Produces the layout ReadVehicleConfig accepts, but does not check the content: a configuration
// with an empty m_colorList is written without complaint and refused when read back.
platform::Json WriteVehicleConfig(const VehicleConfig& config) {
    platform::Json json = platform::Json::object();
    json["m_clientType"] = std::string(carlot::EnumName(config.m_clientType));
    json["m_model"] = config.m_model;
    platform::Json colors = platform::Json::array();
    for (VehicleColor color : config.m_colorList) {
        colors.push_back(std::string(EnumName(color)));
    }
    json["m_colorList"] = std::move(colors);
    platform::Json parts = platform::Json::array();
    for (const auto& part : config.m_partColorConfigList) {
        platform::Json meshes = platform::Json::array();
        for (const auto& entry : part.m_colorMeshConfigList) {
            // A braced list made up of pairs that start with a string becomes a JSON object, not
            // an array of arrays.
            meshes.push_back(platform::Json{{"m_color", std::string(EnumName(entry.m_color))},
                                            {"m_meshList", entry.m_meshList}});
        }
        parts.push_back(platform::Json{{"m_part", std::string(EnumName(part.m_part))},
                                       {"m_colorMeshConfigList", std::move(meshes)}});
    }
    json["m_partColorConfigList"] = std::move(parts);
    // Left out when empty, so a configuration read without placements is written without them.
    // Each placement written does carry a "record", even if it had none when read.
    if (!config.m_partPlacementConfigList.empty()) {
        platform::Json placements = platform::Json::array();
        for (const auto& placement : config.m_partPlacementConfigList) {
            placements.push_back(platform::Json{{"m_part", std::string(EnumName(placement.m_part))},
                                                {"record", placement.GetPlacementRecord()}});
        }
        json["m_partPlacementConfigList"] = std::move(placements);
    }
    return json;
}

}  // namespace carlot::vehicle_looks
