#include "traffic/road_network.h"

#include <cmath>
#include <set>

#include "platform/json_number.h"
#include "platform/resources.h"

namespace carlot::traffic {
namespace {

struct RoadFlag {
    const char* name;
    RoadType value;
};
// Used for both writing and reading, so the names agree in both directions. The order here is the
// order of the written names. "None" and "Gameplay" are not single flags, and RoadTypeFromJson
// handles them apart.
constexpr RoadFlag kRoadFlags[] = {{"Intersectional", RoadType::Intersectional},
                                   {"Exit", RoadType::Exit},
                                   {"Enter", RoadType::Enter},
                                   {"Animation", RoadType::Animation}};

/* Collects the first problem found while reading; later checks stop once one is known. */
class Reader {
public:
    explicit Reader(const std::string& source) : _source(source) {}

    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    // Calls after the first change nothing, so callers may go on reading after a failure without
    // losing the message about its cause.
    void Fail(const std::string& element, const std::string& problem) {
        if (_error.empty()) {
            _error = _source + ": " + element + ": " + problem;
        }
    }

    // Callers must stop when this returns false: the value may not be an object, and the key
    // lookups that follow rely on one.
    bool Keys(const platform::Json& object, const std::string& element,
              std::initializer_list<const char*> allowed) {
        if (!object.is_object()) {
            Fail(element, "expected an object");
            return false;
        }
        for (const auto& item : object.items()) {
            bool known = false;
            for (const char* key : allowed) {
                known = known || item.key() == key;
            }
            if (!known) {
                Fail(element, "unknown key \"" + item.key() + "\"");
                return false;
            }
        }
        return true;
    }

    // On failure the zero vector is only a filler; the caller learns of the problem through
    // Failed.
    glm::vec3 Vec3(const platform::Json& object, const char* key, const std::string& element) {
        std::string at = element + "." + key;
        if (!object.contains(key)) {
            Fail(at, "missing");
            return glm::vec3(0.0f);
        }
        const platform::Json& v = object.at(key);
        if (!v.is_array() || v.size() != 3) {
            Fail(at, "expected [x, y, z]");
            return glm::vec3(0.0f);
        }
        glm::vec3 out(0.0f);
        for (int i = 0; i < 3; ++i) {
            if (!v[static_cast<size_t>(i)].is_number()) {
                Fail(at, "expected [x, y, z]");
                return glm::vec3(0.0f);
            }
            out[i] = v[static_cast<size_t>(i)].get<float>();
            // Checked after the conversion to float, since a number such as 1e300 is valid JSON
            // but does not fit a float.
            if (!std::isfinite(out[i])) {
                Fail(at, "not a finite number");
            }
        }
        return out;
    }

    // A missing key quietly gives the fallback. A value of the wrong kind gives it too, but also
    // records an error.
    float Number(const platform::Json& object, const char* key, const std::string& element,
                 float fallback) {
        if (!object.contains(key)) {
            return fallback;
        }
        const platform::Json& v = object.at(key);
        if (!v.is_number() || !std::isfinite(v.get<float>())) {
            Fail(element + "." + key, "expected a number");
            return fallback;
        }
        return v.get<float>();
    }

    // A missing optional text reads as empty without an error. A required text must be present but
    // may still be empty, so a caller that needs content checks for it.
    std::string Text(const platform::Json& object, const char* key, const std::string& element,
                     bool required) {
        if (!object.contains(key)) {
            if (required) {
                Fail(element + "." + key, "missing");
            }
            return "";
        }
        const platform::Json& v = object.at(key);
        if (!v.is_string()) {
            Fail(element + "." + key, "expected a text");
            return "";
        }
        return v.get<std::string>();
    }

private:
    std::string _source;
    std::string _error;
};

platform::Json Vec3Json(const glm::vec3& v) {
    return platform::Json::array({v.x, v.y, v.z});
}

}  // namespace

platform::Json RoadTypeToJson(RoadType type) {
    platform::Json names = platform::Json::array();
    for (const RoadFlag& flag : kRoadFlags) {
        // Compares with the whole flag value, so a flag counts as set only when all its bits are.
        // A road that is both Enter and Exit is written as "Exit", "Enter", following the table.
        if ((type & flag.value) == flag.value) {
            names.push_back(flag.name);
        }
    }
    if (names.empty()) {
        names.push_back("None");
    }
    return names;
}

// Writes `out` only on success, so after a false return the caller's value is unchanged.
bool RoadTypeFromJson(const platform::Json& json, RoadType& out) {
    if (json.is_number_integer()) {
        const std::optional<int> value = platform::JsonToInt(json);
        // An integer that does not convert to int is refused along with those outside 0 to 15. A
        // number with a fraction part never gets here; it falls through to the name check and is
        // refused there.
        if (!value || *value < 0 || *value > 15) {
            return false;
        }
        out = static_cast<RoadType>(*value);
        return true;
    }
    // Adds the flags of one name to those gathered so far. "None" adds nothing, so "None" beside
    // "Exit" reads as Exit alone.
    auto one = [](const platform::Json& item, RoadType& flags) {
        if (!item.is_string()) {
            return false;
        }
        const std::string& name = item.get_ref<const std::string&>();
        if (name == "None") {
            return true;
        }
        if (name == "Gameplay") {
            flags = flags | RoadType::Gameplay;
            return true;
        }
        for (const RoadFlag& flag : kRoadFlags) {
            if (name == flag.name) {
                flags = flags | flag.value;
                return true;
            }
        }
        return false;
    };
    // Gathered in a local so that an unknown name late in the list cannot leave `out` half
    // changed. An empty list reads as None.
    RoadType flags = RoadType::None;
    if (json.is_array()) {
        for (const auto& item : json) {
            if (!one(item, flags)) {
                return false;
            }
        }
    } else if (!one(json, flags)) {
        return false;
    }
    out = flags;
    return true;
}

std::optional<RoadNetwork> ReadRoadNetwork(const platform::Json& json, const std::string& source,
                                           std::string& error) {
    Reader r(source);
    RoadNetwork network;
    // Returns at once, because the lookups below need an object.
    if (!r.Keys(json, "network", {"wayWidth", "ways", "intersectionPoints", "obstacles"})) {
        error = r.Error();
        return std::nullopt;
    }
    // The struct's own default of 3 serves as the fallback, so a missing width passes the check
    // below, while 0 or a negative width fails it.
    network.wayWidth = r.Number(json, "wayWidth", "network", network.wayWidth);
    if (network.wayWidth <= 0.0f) {
        r.Fail("network.wayWidth", "must be greater than 0");
    }
    if (!json.contains("ways") || !json.at("ways").is_array()) {
        r.Fail("ways", "expected a list of ways");
    }
    // Holds the ids of the ways read so far. It finds duplicates while reading the ways and
    // unknown references while reading the intersection points.
    std::set<std::string> ids;
    // Without this guard a missing "ways" key would be looked up below.
    if (!r.Failed()) {
        const platform::Json& ways = json.at("ways");
        for (size_t i = 0; i < ways.size() && !r.Failed(); ++i) {
            const platform::Json& w = ways[i];
            std::string at = "ways[" + std::to_string(i) + "]";
            if (!r.Keys(w, at,
                        {"m_name", "Id", "startPoint", "endPoint", "width", "roadType",
                         "clientType"})) {
                break;
            }
            auto way = std::make_shared<Way>();
            way->m_name = r.Text(w, "m_name", at, true);
            way->Id = r.Text(w, "Id", at, true);
            if (!r.Failed() && way->Id.empty()) {
                r.Fail(at + ".Id", "must not be empty");
            }
            // The insertion itself is the duplicate test: it reports false when the id is already
            // in the set.
            if (!r.Failed() && !ids.insert(way->Id).second) {
                r.Fail(at + ".Id", "\"" + way->Id + "\" is used by an earlier way");
            }
            way->startPoint = r.Vec3(w, "startPoint", at);
            way->endPoint = r.Vec3(w, "endPoint", at);
            // A way without its own width takes the network's, which is why wayWidth is read
            // before the ways.
            way->width = r.Number(w, "width", at, network.wayWidth);
            if (!w.contains("roadType")) {
                r.Fail(at + ".roadType", "missing");
            } else if (!RoadTypeFromJson(w.at("roadType"), way->roadType)) {
                r.Fail(at + ".roadType", "unknown road kind " + w.at("roadType").dump());
            }
            // When the key is absent the way keeps the kinds it was constructed with.
            if (w.contains("clientType")) {
                const platform::Json& c = w.at("clientType");
                const std::optional<int> flags =
                    c.is_number_integer() ? platform::JsonToInt(c) : std::nullopt;
                // The empty optional stands for both a value that is not an integer and one that
                // does not fit an int, so one message covers these and the range.
                if (!flags || *flags < 0 || *flags > 127) {
                    r.Fail(at + ".clientType", "expected vehicle kind flags 0 to 127");
                } else {
                    way->clientType = static_cast<ClientType>(*flags);
                }
            }
            if (!r.Failed()) {
                network.ways.push_back(std::move(way));
            }
        }
    }
    if (!r.Failed() && json.contains("intersectionPoints")) {
        const platform::Json& points = json.at("intersectionPoints");
        if (!points.is_array()) {
            r.Fail("intersectionPoints", "expected a list");
        }
        // Testing Failed before the size keeps the loop from indexing a value that was just found
        // not to be a list.
        for (size_t i = 0; !r.Failed() && i < points.size(); ++i) {
            const platform::Json& p = points[i];
            std::string at = "intersectionPoints[" + std::to_string(i) + "]";
            if (!r.Keys(p, at, {"name", "w1Id", "w2Id", "point"})) {
                break;
            }
            IntersectionPoint point;
            point.name = r.Text(p, "name", at, false);
            point.w1Id = r.Text(p, "w1Id", at, true);
            point.w2Id = r.Text(p, "w2Id", at, true);
            point.point = r.Vec3(p, "point", at);
            // Walks over pointers to the two fields so that the address tells which one to name in
            // the message. With w2Id unknown in the first point, the error is reported at
            // intersectionPoints[0].w2Id.
            for (const std::string* id : {&point.w1Id, &point.w2Id}) {
                if (!r.Failed() && ids.count(*id) == 0) {
                    r.Fail(at + (id == &point.w1Id ? ".w1Id" : ".w2Id"),
                           "no way has the id \"" + *id + "\"");
                }
            }
            // May add a point that failed its checks; the loop then ends and the whole network is
            // dropped below.
            network.intersectionPoints.push_back(std::move(point));
        }
    }
    if (!r.Failed() && json.contains("obstacles")) {
        const platform::Json& obstacles = json.at("obstacles");
        if (!obstacles.is_array()) {
            r.Fail("obstacles", "expected a list");
        }
        for (size_t i = 0; !r.Failed() && i < obstacles.size(); ++i) {
            const platform::Json& o = obstacles[i];
            std::string at = "obstacles[" + std::to_string(i) + "]";
            if (!r.Keys(o, at, {"startPoint", "endPoint", "width"})) {
                break;
            }
            Obstacle obstacle;
            obstacle.startPoint = r.Vec3(o, "startPoint", at);
            obstacle.endPoint = r.Vec3(o, "endPoint", at);
            // An obstacle without a width gets 0 and not the network's way width.
            obstacle.width = r.Number(o, "width", at, 0.0f);
            network.obstacles.push_back(obstacle);
        }
    }
    // Failures from all the sections end here, so a partly read network is never returned and
    // `error` is written only on failure.
    if (r.Failed()) {
        error = r.Error();
        return std::nullopt;
    }
    return network;
}

std::optional<RoadNetwork> LoadRoadNetwork(const platform::Resources& resources,
                                           const std::string& name, std::string& error) {
    std::string parseError;
    std::optional<platform::Json> json = resources.LoadJson(name, &parseError);
    if (!json) {
        // An empty parse message is taken to mean that the resource was not found; otherwise the
        // parser's own message is passed on.
        error = parseError.empty() ? name + ": no such data resource" : parseError;
        return std::nullopt;
    }
    return ReadRoadNetwork(*json, name, error);
}

// Writes the optional keys too, even when their lists are empty. A key added here must also be
// added to the reader's allowed keys, or the written network is refused when read back.
platform::Json WriteRoadNetwork(const RoadNetwork& network) {
    platform::Json json = platform::Json::object();
    json["wayWidth"] = network.wayWidth;
    platform::Json ways = platform::Json::array();
    for (const auto& way : network.ways) {
        platform::Json w = platform::Json::object();
        w["m_name"] = way->m_name;
        w["Id"] = way->Id;
        w["startPoint"] = Vec3Json(way->startPoint);
        w["endPoint"] = Vec3Json(way->endPoint);
        w["width"] = way->width;
        w["roadType"] = RoadTypeToJson(way->roadType);
        // Written as a plain integer, unlike the road kinds, because the reader accepts only a
        // number for this key.
        w["clientType"] = static_cast<int>(way->clientType);
        ways.push_back(std::move(w));
    }
    json["ways"] = std::move(ways);
    platform::Json points = platform::Json::array();
    for (const IntersectionPoint& point : network.intersectionPoints) {
        points.push_back(platform::Json{{"name", point.name},
                                        {"w1Id", point.w1Id},
                                        {"w2Id", point.w2Id},
                                        {"point", Vec3Json(point.point)}});
    }
    json["intersectionPoints"] = std::move(points);
    platform::Json obstacles = platform::Json::array();
    for (const Obstacle& obstacle : network.obstacles) {
        obstacles.push_back(platform::Json{{"startPoint", Vec3Json(obstacle.startPoint)},
                                           {"endPoint", Vec3Json(obstacle.endPoint)},
                                           {"width", obstacle.width}});
    }
    json["obstacles"] = std::move(obstacles);
    return json;
}

}  // namespace carlot::traffic
