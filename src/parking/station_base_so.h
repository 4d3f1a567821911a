#pragma once

#include <string>
#include <vector>

#include "foundation/game_types.h"
#include "platform/json.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::parking {

/* The look of one service kind: the unit header on each slot, the lot's header mesh and its
   service icon. */
struct StationData {
    RequestType m_requestType = RequestType::None;
    /* Template of the unit header shown on each slot. */
    std::string m_unitTemplate;
    /* Mesh of the lot's header board. */
    std::string m_header;
    /* The service icon's sprite. */
    std::string m_icon;

    RequestType GetRequestType() const { return m_requestType; }
    const std::string& UnitTemplate() const { return m_unitTemplate; }
    const std::string& Header() const { return m_header; }
    const std::string& Icon() const { return m_icon; }
};

void to_json(platform::Json& json, const StationData& data);
void from_json(const platform::Json& json, StationData& data);

/* The looks of every service kind. A data asset: "runs/stations.json". */
struct StationBaseSo {
    static constexpr const char* kAssetName = "runs/stations.json";

    std::vector<StationData> m_stationDataList;

    /* The first entry of that type, or nullptr. */
    const StationData* GetStationData(RequestType type) const;
    /* The loaded asset (of the running scene, or of `scene`), or nullptr (with an error) when
       it cannot be read. */
    static const StationBaseSo* Instance();
    static const StationBaseSo* Instance(platform::Scene& scene);
};

void to_json(platform::Json& json, const StationBaseSo& data);
void from_json(const platform::Json& json, StationBaseSo& data);

}  // namespace carlot::parking
