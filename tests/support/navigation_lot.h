#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/navigation.h"

namespace carlot::test {

/* The largest lot the game ships: a 30 m x 50 m yard with a building, a fountain, a kiosk, an
   L-shaped planter and four rows of parking bays, 30 of them taken by standing (carving)
   vehicles. Header-only so benchmarks can use it too. */
struct NavigationLot {
    static constexpr float kCarHalfWidth = 0.95f;
    static constexpr float kCarHalfLength = 2.2f;

    platform::NavigationArea area;
    std::vector<int> vehicles;
    /* A walk from one corner of the yard to the opposite one, across every row. */
    glm::vec3 from{1.0f, 0.0f, 1.0f};
    glm::vec3 to{29.0f, 0.0f, 49.0f};

    NavigationLot() : area(Definition()) {
        const float rowZ[4] = {7.0f, 14.0f, 37.0f, 44.0f};
        const float rowYaw[4] = {0.0f, 0.0f, 0.3f, 0.3f};
        for (int row = 0; row < 4; ++row) {
            for (int bay = 0; bay < 10; ++bay) {
                if ((bay + 3 * row) % 4 == 0) {
                    continue;  // free bays leave gaps to walk through
                }
                vehicles.push_back(area.AddObstacle({1.5f + 3.0f * bay, 0.0f, rowZ[row]},
                                                    {kCarHalfWidth, 0.8f, kCarHalfLength},
                                                    rowYaw[row]));
            }
        }
    }

    static platform::NavigationAreaDef Definition() {
        using platform::NavShape;
        platform::NavigationAreaDef def;
        def.walkable = {NavShape::Rect({0.0f, 0.0f}, {30.0f, 50.0f})};
        def.obstacles = {
            NavShape::Rect({0.0f, 22.0f}, {9.0f, 30.0f}),  // building against the west fence
            NavShape::Rect({24.0f, 0.0f}, {30.0f, 3.0f}),  // kiosk
            NavShape::Circle({20.0f, 25.0f}, 1.0f),        // fountain
            NavShape::Polygon({{14.0f, 18.0f},             // planter
                               {18.0f, 18.0f},
                               {18.0f, 19.0f},
                               {15.0f, 19.0f},
                               {15.0f, 22.0f},
                               {14.0f, 22.0f}}),
        };
        return def;
    }
};

}  // namespace carlot::test
