/*
 * Looks up the range of paint shades for a vehicle colour and reads the table of those ranges from
 * JSON. The reader is strict: the first bad entry ends it with an error that names the source and
 * the element, and no partial table is returned.
 */
#include "vehicle_looks/paint_color_pair.h"

namespace carlot::vehicle_looks {

std::optional<std::pair<glm::vec4, glm::vec4>> PaintColorPair::GetPaintColorRange(
    VehicleColor color) const {
    // Matches are tried in list order, so a second entry for the same colour is never reached.
    for (const ColorMatch& match : m_colorPairs) {
        if (match.m_vehicleColor == color) {
            return std::make_pair(match.MinColor(), match.MaxColor());
        }
    }
    return std::nullopt;
}

std::optional<PaintColorPair> ReadPaintColorPair(const platform::Json& json,
                                                 const std::string& source, std::string& error) {
    auto fail = [&](const std::string& element, const std::string& problem) {
        error = source + ": " + element + ": " + problem;
        return std::nullopt;
    };
    auto it = json.is_object() ? json.find("m_colorPairs") : json.end();
    // The type check comes first so that the iterator is dereferenced only when the key was found.
    // An empty list passes, and each lookup then finds nothing.
    if (!json.is_object() || it == json.end() || !it->is_array()) {
        return fail("m_colorPairs", "expected a list of colour matches");
    }
    PaintColorPair pairs;
    for (size_t i = 0; i < it->size(); ++i) {
        const platform::Json& entry = (*it)[i];
        // The index counts from 0, so a bad third entry is reported as m_colorPairs[2].
        std::string at = "m_colorPairs[" + std::to_string(i) + "]";
        PaintColorPair::ColorMatch match;
        if (!entry.is_object() || !entry.contains("m_vehicleColor") ||
            !entry.at("m_vehicleColor").is_string() ||
            !ParseEnum(entry.at("m_vehicleColor").get<std::string>(), match.m_vehicleColor)) {
            return fail(at + ".m_vehicleColor", "expected a vehicle colour name");
        }
        // Both colours are required: the white defaults of ColorMatch never stand in for a missing
        // one. The pointers let one loop check and fill the two fields.
        for (auto [key, target] : {std::pair{"m_paintColor", &match.m_paintColor},
                                   std::pair{"m_maxColor", &match.m_maxColor}}) {
            auto c = entry.find(key);
            if (c == entry.end() || !c->is_array() || c->size() != 4) {
                return fail(at + "." + key, "expected [r, g, b, a]");
            }
            for (int k = 0; k < 4; ++k) {
                if (!(*c)[static_cast<size_t>(k)].is_number()) {
                    return fail(at + "." + key, "expected [r, g, b, a]");
                }
                (*target)[k] = (*c)[static_cast<size_t>(k)].get<float>();
            }
        }
        pairs.m_colorPairs.push_back(match);
    }
    return pairs;
}

}  // namespace carlot::vehicle_looks
