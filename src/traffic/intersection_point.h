#pragma once

#include <optional>
#include <string>

#include <glm/vec3.hpp>

namespace carlot::traffic {

class Way;

/* Where two ways meet; routes turn from one to the other here. */
class IntersectionPoint {
public:
    IntersectionPoint() = default;
    IntersectionPoint(std::string label, std::string way1Id, std::string way2Id,
                      const glm::vec3& at)
        : name(std::move(label)), w1Id(std::move(way1Id)), w2Id(std::move(way2Id)), point(at) {}

    /* True when the point joins these two ways, in either order. */
    bool IsEqual(const Way& way1, const Way& way2) const;
    /* True when the point touches the way. */
    bool Any(const Way& way) const;
    /* The id of the other way of the point, or none when the point does not touch `way`. */
    std::optional<std::string> GetConnectedWay(const Way& way) const;

    std::string name;
    std::string w1Id;
    std::string w2Id;
    glm::vec3 point{0.0f};
};

}  // namespace carlot::traffic
