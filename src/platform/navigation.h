#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/json.h"
#include "platform/navigation_grid.h"
#include "platform/navigation_shape.h"

namespace carlot::platform {

/* Everything a navigation area is built from, with its defaults. */
struct NavigationAreaDef {
    /* Side of one navigation cell in metres. */
    float cellSize = 0.25f;
    /* Walkers keep this far from every border and obstacle. */
    float agentRadius = 0.3f;
    /* Height given to every point the area returns. */
    float surfaceY = 0.0f;
    /* How far CalculatePath looks for the surface around a start or end that is off it. */
    float snapRadius = 2.0f;
    /* The walkable ground: the union of these shapes. */
    std::vector<NavShape> walkable;
    /* Static obstacles cut out of the ground (grown by the agent radius). */
    std::vector<NavShape> obstacles;

    /* Empty when the definition can be built, else what is wrong with it. */
    std::string Validate() const;
};

/* Outcome of CalculatePartialPath. */
enum class NavPathStatus { None = 0, Partial = 1, Complete = 2 };

/* The walkable surface of a lot: snaps points to it, finds walking paths as corner points, and
   lets standing vehicles cut their footprint out while their carving is on.

   The ground plane is x/z; y is ignored on input and every returned point carries `surfaceY`.
   Internally the surface is a grid of cells: a cell is walkable when its centre lies in the
   walkable shapes, at least the agent radius away from their border (to within half a cell), and
   not within the agent radius of a static obstacle or of a carving obstacle's box.

   Queries keep scratch buffers inside the area, so they allocate nothing once warmed up beyond
   growing the caller's output vector; one area serves one thread. Results depend only on the
   inputs and the order of obstacle changes. */
class NavigationArea {
public:
    /* An empty area: nothing is walkable and every query fails. */
    NavigationArea() = default;
    /* Builds the area; an invalid definition (see Validate) logs a warning and gives an empty
       area. */
    explicit NavigationArea(const NavigationAreaDef& def);

    /* Reads a definition from JSON and builds it. Format (lengths in metres; optional keys
       show their defaults):
         {"cellSize": 0.25, "agentRadius": 0.3, "surfaceY": 0, "snapRadius": 2,
          "walkable": [{"rect": [minX, minZ, maxX, maxZ]} | {"polygon": [[x, z], ...]}
                       | {"circle": [x, z, r]}, ...],
          "obstacles": [same shapes, ...]}
       "walkable" needs at least one shape; "obstacles" may be left out. Unknown keys are
       errors. On bad input returns none and sets `error` to a text naming the element. */
    static std::optional<NavigationArea> FromJson(const Json& json, std::string& error);

    /* True if no cell of the ground is walkable (an empty or invalid area). */
    bool IsEmpty() const;
    /* True if the point lies in a walkable cell. */
    bool IsWalkable(glm::vec3 point) const;

    /* The nearest walkable point within `maxDistance` (measured on the ground plane) of
       `point`: the point itself when it is walkable. False when there is none. */
    bool SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& hit) const;

    /* A walking path from `from` to `to` as corner points: the first corner is the start, the
       last the end, each leg a straight walkable line, the whole as taut as the cells allow
       (a single leg when the direct line is free). A start or end off the surface is first
       snapped within `snapRadius`; a start that had to be snapped (a walker standing in a
       carved footprint) keeps its own position as the first corner and walks out to the
       snapped point first (pass the walker's own position, not a snapped one, to keep that
       step). Only complete paths count: false, with `corners` empty, when the end cannot be
       reached or either point is too far from the surface. */
    bool CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const;
    /* Like CalculatePath, but when the end cannot be reached the path leads to the reachable
       point nearest to `to` instead (Partial). None when the start is too far from the
       surface. */
    NavPathStatus CalculatePartialPath(glm::vec3 from, glm::vec3 to,
                                       std::vector<glm::vec3>& corners) const;

    /* Adds a box obstacle (a standing vehicle's footprint) with its centre, half sizes (x and
       z used) and yaw (NavBox's convention). Its carving is on from the start. Returns its id,
       a positive number; 0 when the box is not finite. The id of a removed obstacle stops
       working (it comes back only after its slot has been reused 32767 times). */
    int AddObstacle(glm::vec3 center, glm::vec3 halfExtents, float yawRadians);
    /* Switches the cutting of the obstacle's footprint on or off; false for an unknown id. */
    bool SetObstacleCarving(int id, bool carving);
    /* Moves and turns the obstacle; its carving follows at once. False for an unknown id. */
    bool MoveObstacle(int id, glm::vec3 center, float yawRadians);
    /* Removes the obstacle and its carving; false for an unknown id. */
    bool RemoveObstacle(int id);
    /* True if the id names a live obstacle. */
    bool HasObstacle(int id) const;
    /* True if the obstacle exists and its carving is on. */
    bool IsObstacleCarving(int id) const;

    /* Picture of the cells for debug drawing, row-major from `origin` (the world x, z of the
       corner of cell 0), one byte per cell: 0 not walkable, 1 walkable, 2 walkable ground cut
       out by a carving obstacle. Row r covers z from origin.y + r * CellSize(). */
    std::vector<uint8_t> WalkableMask(int& width, int& height, glm::vec2& origin) const;

    /* The definition's values the area was built with. */
    float CellSize() const { return _def.cellSize; }
    float AgentRadius() const { return _def.agentRadius; }
    float SurfaceY() const { return _def.surfaceY; }

private:
    struct Obstacle {
        NavBox box;
        uint16_t generation = 0;
        bool alive = false;
        bool carving = false;
    };

    glm::dvec2 ToGrid(glm::vec3 point) const;
    glm::vec3 ToWorld(glm::dvec2 grid) const;
    glm::ivec2 CellOf(glm::dvec2 grid) const;
    bool CellWalkable(glm::dvec2 grid) const;
    /* Nearest walkable point within `maxCells` of `grid`, in cell units. */
    bool Snap(glm::dvec2 grid, double maxCells, glm::dvec2& hit) const;
    /* Shared body of the two path queries. */
    NavPathStatus FindCorners(glm::vec3 from, glm::vec3 to, bool allowPartial,
                              std::vector<glm::vec3>& corners) const;
    /* Appends the corners of the path from `start` to `goal` (both walkable, in cell units) to
       `corners`; false when the cells of the two are not connected. */
    bool Route(glm::dvec2 start, glm::dvec2 goal, std::vector<glm::dvec2>& corners) const;
    /* Pulls a polyline of free legs tight into as few straight legs as the cells allow and
       appends its corners to `corners`. */
    void PullTaut(const std::vector<glm::dvec2>& path, std::vector<glm::dvec2>& corners) const;
    /* One pass of string pulling along `path` from its start: each corner sees as far along the
       path as it can. */
    void CutCorners(const std::vector<glm::dvec2>& path, std::vector<glm::dvec2>& corners) const;
    Obstacle* FindObstacle(int id);
    const Obstacle* FindObstacle(int id) const;
    /* Adds `delta` to the carve count of every cell the box (grown by the agent radius)
       covers, and updates those cells. */
    void Carve(const NavBox& box, int delta);
    void RefreshCell(int x, int y);
    /* Calls visit(x, y, centre) for every cell whose centre lies in the box [lo, hi]. */
    template <class Visit>
    void ForCellCenters(glm::vec2 lo, glm::vec2 hi, Visit&& visit) const;

    NavigationAreaDef _def;
    glm::dvec2 _origin{0.0};
    std::vector<uint8_t> _ground;        // 1 where the static surface is walkable
    std::vector<uint16_t> _carveCounts;  // carving obstacles covering each cell
    std::vector<Obstacle> _obstacles;
    std::vector<int> _freeSlots;

    // The searches keep their scratch here; queries stay const for the caller.
    mutable NavigationGrid _grid;
    mutable std::vector<glm::ivec2> _jumpPoints;
    mutable std::vector<glm::dvec2> _polyline;
    mutable std::vector<glm::dvec2> _pulled;
    mutable std::vector<glm::dvec2> _taut;
    mutable std::vector<glm::dvec2> _corners;
    bool _hasGround = false;
};

}  // namespace carlot::platform
