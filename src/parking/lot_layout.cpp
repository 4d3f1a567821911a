/*
 * Turns a lot's JSON layout into a LotLayout, or into one error text that names the place of the
 * first mistake. LoadLotLayout fetches the document and passes it to ReadLotLayout, which calls
 * the small readers from the top level down to stations, slots, points and numbers. Each reader
 * gets the path of its element and throws LayoutError with it. ReadLotLayout catches these errors,
 * so a bad layout reaches the caller as an empty result and a message.
 */
#include "parking/lot_layout.h"

#include <stdexcept>

#include "platform/json_number.h"
#include "platform/resources.h"

namespace carlot::parking {

namespace {

/* Thrown inside the reader with the element's path; turned into the error text. */
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/* Metres from the lot's origin (and degrees of yaw) beyond which a layout number is a mistake:
   a lot is tens of metres wide, and positions far out overflow once placed and turned. */
constexpr float kLayoutNumberBound = 100000.0f;

// Coordinates, yaw, sizes and scale all pass through here, so the one bound holds for each of
// them. The message quotes the rejected value as it stands in the JSON.
float ReadNumber(const platform::Json& json, const std::string& path) {
    const std::optional<float> value = platform::JsonToBoundedFloat(json, kLayoutNumberBound);
    if (!value) {
        throw LayoutError(path + ": expected a number between -100000 and 100000, got " +
                          json.dump());
    }
    return *value;
}

// Returns a reference into the given document, so the document must outlive its use. Optional keys
// are looked up with find instead, which leaves the default in place.
const platform::Json& Need(const platform::Json& json, const char* key, const std::string& path) {
    auto it = json.find(key);
    if (it == json.end()) {
        throw LayoutError(path + "." + key + ": missing");
    }
    return *it;
}

// The three numbers share the path of the vector: a bad y in tipPoint is reported under tipPoint,
// without its index.
glm::vec3 ReadVec3(const platform::Json& json, const std::string& path) {
    if (!json.is_array() || json.size() != 3) {
        throw LayoutError(path + ": expected [x, y, z]");
    }
    return glm::vec3(ReadNumber(json[0], path), ReadNumber(json[1], path),
                     ReadNumber(json[2], path));
}

LotPoint ReadPoint(const platform::Json& json, const std::string& path) {
    if (!json.is_object()) {
        throw LayoutError(path + ": expected {\"position\": [x, y, z], \"yaw\": degrees}");
    }
    LotPoint point;
    point.position = ReadVec3(Need(json, "position", path), path + ".position");
    // Without a yaw the point keeps the default of LotPoint.
    if (auto it = json.find("yaw"); it != json.end()) {
        point.yaw = ReadNumber(*it, path + ".yaw");
    }
    return point;
}

RequestType ReadRequestType(const platform::Json& json, const std::string& path) {
    RequestType type = RequestType::None;
    // The type test has to come first, since get<std::string> throws on a value that isn't a
    // string and the path would be lost from the message.
    if (!json.is_string() || !ParseEnum(json.get<std::string>(), type)) {
        throw LayoutError(path + ": unknown request type " + json.dump());
    }
    return type;
}

// Only vehicleTarget is required. The other points stay at their LotSlot defaults when absent, but
// once present they must be well formed.
LotSlot ReadSlot(const platform::Json& json, const std::string& path) {
    LotSlot slot;
    slot.vehicleTarget = ReadPoint(Need(json, "vehicleTarget", path), path + ".vehicleTarget");
    if (auto it = json.find("vehicleLook"); it != json.end()) {
        slot.vehicleLook = ReadVec3(*it, path + ".vehicleLook");
    }
    if (auto it = json.find("workerTarget"); it != json.end()) {
        slot.workerTarget = ReadPoint(*it, path + ".workerTarget");
    }
    if (auto it = json.find("tipPoint"); it != json.end()) {
        slot.tipPoint = ReadVec3(*it, path + ".tipPoint");
    }
    return slot;
}

LotStation ReadStation(const platform::Json& json, const std::string& path) {
    LotStation station;
    station.requestType = ReadRequestType(Need(json, "requestType", path), path + ".requestType");
    station.overrideOrder = json.value("overrideOrder", false);
    // The default depends on the request type, so that has to be read first: a Park station needs
    // no worker unless the file says so, and the other kinds need one unless it says otherwise.
    station.needWorker = json.value("needWorker", station.requestType != RequestType::Park);
    if (auto it = json.find("clientType"); it != json.end()) {
        if (!it->is_string() || !ParseEnum(it->get<std::string>(), station.clientType)) {
            throw LayoutError(path + ".clientType: unknown vehicle kind " + it->dump());
        }
    }
    const platform::Json& area = Need(json, "area", path);
    station.area = ReadPoint(area, path + ".area");
    // ReadPoint has already made sure that area is an object, so the optional size can be looked
    // up directly.
    if (auto it = area.find("size"); it != area.end()) {
        if (!it->is_array() || it->size() != 2) {
            throw LayoutError(path + ".area.size: expected [width, depth]");
        }
        station.size = glm::vec2(ReadNumber((*it)[0], path + ".area.size"),
                                 ReadNumber((*it)[1], path + ".area.size"));
    }
    const platform::Json& slots = Need(json, "slots", path);
    if (!slots.is_array()) {
        throw LayoutError(path + ".slots: expected a list");
    }
    // Slots keep their order in the file, and the index goes into the path, giving messages such
    // as "stations[2].slots[0].tipPoint: expected [x, y, z]".
    for (size_t i = 0; i < slots.size(); ++i) {
        station.slots.push_back(ReadSlot(slots[i], path + ".slots[" + std::to_string(i) + "]"));
    }
    return station;
}

}  // namespace

// The reader accepts several stations of one type; the first in file order is returned here. The
// pointer leads into stations and is valid only while that vector is unchanged.
const LotStation* LotLayout::FindStation(RequestType type) const {
    for (const LotStation& station : stations) {
        if (station.requestType == type) {
            return &station;
        }
    }
    return nullptr;
}

// The layout is built in a local and returned only when complete, so a caller never gets half of
// one. On success error is left as it was.
std::optional<LotLayout> ReadLotLayout(const platform::Json& json, const std::string& source,
                                       std::string& error) {
    try {
        if (!json.is_object()) {
            throw LayoutError("layout: expected an object");
        }
        LotLayout layout;
        layout.runId = json.value("runId", std::string());
        if (auto it = json.find("lotBounds"); it != json.end()) {
            if (!it->is_array() || it->size() != 4) {
                throw LayoutError("lotBounds: expected [minX, minZ, maxX, maxZ]");
            }
            // The components follow the file's order, not their own names: y holds minZ, z holds
            // maxX and w holds maxZ.
            layout.lotBounds =
                glm::vec4(ReadNumber((*it)[0], "lotBounds"), ReadNumber((*it)[1], "lotBounds"),
                          ReadNumber((*it)[2], "lotBounds"), ReadNumber((*it)[3], "lotBounds"));
        }
        layout.clientSpawnPoint =
            ReadPoint(Need(json, "clientSpawnPoint", "layout"), "clientSpawnPoint");
        layout.clientQueuePoint =
            ReadPoint(Need(json, "clientQueuePoint", "layout"), "clientQueuePoint");
        layout.clientExitPoint =
            ReadPoint(Need(json, "clientExitPoint", "layout"), "clientExitPoint");
        const platform::Json& gathering = Need(json, "gatheringPoint", "layout");
        layout.gatheringPoint = ReadPoint(gathering, "gatheringPoint");
        // The scale sits beside position and yaw in the same object but isn't part of a LotPoint,
        // so it is read separately.
        if (auto it = gathering.find("scale"); it != gathering.end()) {
            layout.gatheringScale = ReadNumber(*it, "gatheringPoint.scale");
        }
        const platform::Json& stations = Need(json, "stations", "layout");
        if (!stations.is_array()) {
            throw LayoutError("stations: expected a list");
        }
        for (size_t i = 0; i < stations.size(); ++i) {
            layout.stations.push_back(
                ReadStation(stations[i], "stations[" + std::to_string(i) + "]"));
        }
        // Copied without being checked here; an absent key becomes an empty object, so readers of
        // it needn't handle null.
        layout.navigation = json.value("navigation", platform::Json::object());
        return layout;
    } catch (const LayoutError& e) {
        // The source goes in front of the element's path, so the text names both the document and
        // the place in it.
        error = source + ": " + e.what();
    } catch (const platform::Json::exception& e) {
        // Raised by the JSON library itself, for example when runId or overrideOrder has the wrong
        // type; such a text carries the source but no element path.
        error = source + ": " + e.what();
    }
    return std::nullopt;
}

// The run id is inserted as it is: "downtown" gives "runs/downtown/layout.json".
std::string LotLayoutName(const std::string& runId) {
    return "runs/" + runId + "/layout.json";
}

std::optional<LotLayout> LoadLotLayout(const platform::Resources& resources,
                                       const std::string& runId, std::string& error) {
    const std::string name = LotLayoutName(runId);
    std::optional<platform::Json> json = resources.LoadJson(name, &error);
    if (!json) {
        // Text already in error is kept, so a more exact reason from LoadJson isn't overwritten by
        // the plain "missing".
        if (error.empty()) {
            error = name + ": missing";
        }
        return std::nullopt;
    }
    return ReadLotLayout(*json, name, error);
}

}  // namespace carlot::parking
