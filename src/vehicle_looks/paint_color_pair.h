#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/json.h"
#include "vehicle_looks/car_part.h"

namespace carlot::vehicle_looks {

/* Which paint shades (a range from a least to a greatest colour) go with each vehicle
   colour. */
class PaintColorPair {
public:
    struct ColorMatch {
        VehicleColor m_vehicleColor = VehicleColor::White;
        glm::vec4 m_paintColor{1.0f};
        glm::vec4 m_maxColor{1.0f};
        const glm::vec4& MinColor() const { return m_paintColor; }
        const glm::vec4& MaxColor() const { return m_maxColor; }
    };

    /* (least, greatest) colour of the first match for `color`; none when there is none. */
    std::optional<std::pair<glm::vec4, glm::vec4>> GetPaintColorRange(VehicleColor color) const;
    const std::vector<ColorMatch>& ColorPairList() const { return m_colorPairs; }

    std::vector<ColorMatch> m_colorPairs;
};

/* Reads {"m_colorPairs": [{"m_vehicleColor": "Red", "m_paintColor": [r, g, b, a],
   "m_maxColor": [r, g, b, a]}, ...]}; on bad input returns none and sets `error`. */
std::optional<PaintColorPair> ReadPaintColorPair(const platform::Json& json,
                                                 const std::string& source, std::string& error);

}  // namespace carlot::vehicle_looks
