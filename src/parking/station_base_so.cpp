/*
 * Reads and writes the station looks as JSON and finds the look for a request type. Reading the
 * asset runs the entry reader once per list element, and lookup then scans the list in file order,
 * so with two entries of one type the later one is not reached.
 */
#include "parking/station_base_so.h"

#include "foundation/singletons.h"
#include "platform/log.h"

namespace carlot::parking {

void to_json(platform::Json& json, const StationData& data) {
    json = platform::Json{{"m_requestType", std::string(EnumName(data.m_requestType))},
                          {"m_unitTemplate", data.m_unitTemplate},
                          {"m_header", data.m_header},
                          {"m_icon", data.m_icon}};
}

void from_json(const platform::Json& json, StationData& data) {
    // Starting from a fresh entry makes a missing "m_requestType" read as None, not as whatever
    // the target held before.
    data = StationData{};
    if (auto it = json.find("m_requestType"); it != json.end()) {
        if (it->is_string()) {
            // The type may be stored as a name or as a number. An unknown name is logged but does
            // not reject the entry: its texts are still read below.
            if (!ParseEnum(it->get<std::string>(), data.m_requestType)) {
                platform::Log::Error("stations: unknown request type '" + it->get<std::string>() +
                                     "'");
            }
        } else {
            it->get_to(data.m_requestType);
        }
    }
    data.m_unitTemplate = json.value("m_unitTemplate", std::string());
    data.m_header = json.value("m_header", std::string());
    data.m_icon = json.value("m_icon", std::string());
}

const StationData* StationBaseSo::GetStationData(RequestType type) const {
    for (const StationData& data : m_stationDataList) {
        if (data.m_requestType == type) {
            return &data;
        }
    }
    return nullptr;
}

const StationBaseSo* StationBaseSo::Instance() {
    return foundation::AssetSingleton<StationBaseSo>::Instance();
}

const StationBaseSo* StationBaseSo::Instance(platform::Scene& scene) {
    return foundation::AssetSingleton<StationBaseSo>::Instance(scene);
}

void to_json(platform::Json& json, const StationBaseSo& data) {
    json = platform::Json{{"m_stationDataList", data.m_stationDataList}};
}

void from_json(const platform::Json& json, StationBaseSo& data) {
    data.m_stationDataList = json.value("m_stationDataList", std::vector<StationData>{});
}

}  // namespace carlot::parking
