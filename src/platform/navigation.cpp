/*
 * Bakes flat shapes into a grid of walkable cells and answers point and path queries on it, while
 * box obstacles come and go at run time. A checked definition is baked once into `_ground`;
 * obstacles change `_carveCounts`, and `_grid` shows the ground cells whose count is zero. Queries
 * map world x and z to grid x and y, snap to walkable cells, search, and pull the cell path taut.
 * Path queries are const yet share scratch vectors such as `_corners` and `_taut`, so two must not
 * run at once on one area.
 */
#include "platform/navigation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/log.h"

namespace carlot::platform {
namespace {

// Largest grid an area may have (cells); keeps a mistyped size from eating the memory.
constexpr int64_t kMaxCells = int64_t{1} << 21;
/* The largest agent radius, in cells. */
constexpr int kMaxRadiusCells = 64;
// Points placed inside a cell keep this far (in cells) from its border, so that converting them
// to world floats and back lands in the same cell.
constexpr double kInset = 1e-3;
// Obstacle ids: slot + 1 in the low 16 bits, a generation 1..32767 above.
constexpr int kSlotBits = 16;
// Fills the low 16 bits exactly, so it also serves as the mask that cuts slot + 1 out of an id.
// Slot + 1 starts at 1, which leaves id 0 free to report failure.
constexpr int kMaxSlots = (1 << kSlotBits) - 1;
// Needs 15 bits, so a generation shifted up by 16 leaves the sign bit of a 32-bit int clear and
// ids stay positive.
constexpr int kMaxGeneration = 32767;

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

/* The same value to the bit (a zero's sign included). */
bool SameBits(float a, float b) {
    // Comparing bits rather than values makes 0.0 and -0.0 differ and a NaN equal to itself.
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

/* A cell centre at `distance` from a shape is covered by it when inside or nearer than the
   agent radius. */
bool Covers(float distance, float radius) {
    // The first test matters at radius 0, where a centre inside or on the edge must still count.
    // With radius 0.5, a centre 0.49 away is covered and one exactly 0.5 away is not.
    return distance <= 0.0f || distance < radius;
}

// Gives the reason a shape is refused, or an empty string. Finiteness is tested first because the
// corner comparison below is false for a NaN and would let it through.
std::string ShapeError(const NavShape& shape) {
    for (const glm::vec2 point : shape.points) {
        if (!Finite(point)) {
            return "coordinates must be finite numbers";
        }
    }
    switch (shape.kind) {
        case NavShape::Kind::Rect:
            if (shape.points.size() != 2) {
                return "a rect needs a min and a max corner";
            }
            if (shape.points[0].x > shape.points[1].x || shape.points[0].y > shape.points[1].y) {
                return "rect min must not exceed its max";
            }
            return {};
        case NavShape::Kind::Polygon:
            return shape.points.size() < 3 ? "a polygon needs at least 3 points" : std::string();
        case NavShape::Kind::Circle:
            if (shape.points.size() != 1) {
                return "a circle needs one centre";
            }
            return std::isfinite(shape.radius) && shape.radius > 0.0f
                       ? std::string()
                       : "circle radius must be a positive number";
    }
    return "unknown shape kind";
}

// Moves `p` to the nearest point of the cell's square, shrunk by `kInset` on each side: (7.3, 2.0)
// put into cell (4, 2) becomes (4.999, 2.001).
glm::dvec2 Clamp(glm::dvec2 p, glm::ivec2 cell) {
    return glm::clamp(p, glm::dvec2(cell) + kInset, glm::dvec2(cell) + (1.0 - kInset));
}

/* The cells, clamped to [0, count), whose centres lie in [lo, hi] (cell units). */
void CenterRange(double lo, double hi, int count, int& first, int& last) {
    // Cell i has its centre at i + 0.5, hence the half taken off. For lo 1.2 and hi 3.6, first is
    // ceil(0.7) = 1 and last is floor(3.1) = 3, the centres 1.5 to 3.5. A range beside the grid
    // ends with first = count or last = -1, so a loop from first to last does not run.
    first = static_cast<int>(std::clamp(std::ceil(lo - 0.5), 0.0, static_cast<double>(count)));
    last = static_cast<int>(std::clamp(std::floor(hi - 0.5), -1.0, count - 1.0));
}

double Length(glm::dvec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// --- JSON -------------------------------------------------------------------------------------

bool ReadNumber(const Json& value, float& out) {
    // `out` is written on success alone, so a refused value leaves the field as it was.
    if (!value.is_number()) {
        return false;
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

// The length must match exactly, and `out` must have room for `count` floats. On failure its
// leading elements may already be overwritten.
bool ReadNumbers(const Json& value, size_t count, float* out) {
    if (!value.is_array() || value.size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!ReadNumber(value[i], out[i])) {
            return false;
        }
    }
    return true;
}

// Checks the JSON form and leaves the geometry to `Validate`: a polygon of two points or a rect
// with swapped corners is read here without complaint. `where` is the place of the shape, such as
// "obstacles[2]", and starts each message.
bool ReadShape(const Json& value, const std::string& where, NavShape& shape, std::string& error) {
    if (!value.is_object() || value.size() != 1) {
        error = where + ": expected an object with one key, \"rect\", \"polygon\" or \"circle\"";
        return false;
    }
    const std::string& key = value.begin().key();
    const Json& data = value.begin().value();
    // Sized for the longest fixed list, the four numbers of a rect.
    float n[4];
    if (key == "rect") {
        if (!ReadNumbers(data, 4, n)) {
            error = where + ".rect: expected [minX, minZ, maxX, maxZ]";
            return false;
        }
        shape.kind = NavShape::Kind::Rect;
        shape.points = {{n[0], n[1]}, {n[2], n[3]}};
        return true;
    }
    if (key == "circle") {
        if (!ReadNumbers(data, 3, n)) {
            error = where + ".circle: expected [x, z, radius]";
            return false;
        }
        shape = NavShape::Circle({n[0], n[1]}, n[2]);
        return true;
    }
    if (key == "polygon") {
        if (!data.is_array()) {
            error = where + ".polygon: expected an array of [x, z] points";
            return false;
        }
        std::vector<glm::vec2> points;
        for (size_t i = 0; i < data.size(); ++i) {
            if (!ReadNumbers(data[i], 2, n)) {
                error = where + ".polygon[" + std::to_string(i) + "]: expected [x, z]";
                return false;
            }
            points.emplace_back(n[0], n[1]);
        }
        shape = NavShape::Polygon(std::move(points));
        return true;
    }
    error =
        where + ": unknown shape \"" + key + "\" (expected \"rect\", \"polygon\" or \"circle\")";
    return false;
}

// Stops at the first bad shape. Those read before it stay in `shapes`, so the caller must drop the
// whole definition on failure.
bool ReadShapes(const Json& value, const std::string& name, std::vector<NavShape>& shapes,
                std::string& error) {
    if (!value.is_array()) {
        error = name + ": expected an array of shapes";
        return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        NavShape shape;
        if (!ReadShape(value[i], name + "[" + std::to_string(i) + "]", shape, error)) {
            return false;
        }
        shapes.push_back(std::move(shape));
    }
    return true;
}

// An absent key leaves its field as `def` brought it in, so the defaults of the struct apply;
// "walkable" is the one key that must be present. Unknown keys are errors, so a misspelt
// "cellsize" is reported instead of silently giving the default.
bool ReadDef(const Json& json, NavigationAreaDef& def, std::string& error) {
    if (!json.is_object()) {
        error = "navigation area: expected a JSON object";
        return false;
    }
    bool hasWalkable = false;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        // The numeric keys resolve to the field they fill and share one read and one message. Null
        // means that the key is a shape list or unknown.
        float* number = key == "cellSize"      ? &def.cellSize
                        : key == "agentRadius" ? &def.agentRadius
                        : key == "surfaceY"    ? &def.surfaceY
                        : key == "snapRadius"  ? &def.snapRadius
                                               : nullptr;
        if (number != nullptr) {
            if (!ReadNumber(it.value(), *number)) {
                error = key + ": expected a number";
                return false;
            }
        } else if (key == "walkable") {
            hasWalkable = true;
            if (!ReadShapes(it.value(), key, def.walkable, error)) {
                return false;
            }
        } else if (key == "obstacles") {
            if (!ReadShapes(it.value(), key, def.obstacles, error)) {
                return false;
            }
        } else {
            error = "navigation area: unknown key \"" + key + "\"";
            return false;
        }
    }
    // Catches the missing key; an empty array gets past this point and is refused by `Validate`.
    if (!hasWalkable) {
        error = "walkable: missing (an array of shapes)";
        return false;
    }
    return true;
}

}  // namespace

// --- Definition -------------------------------------------------------------------------------

std::string NavigationAreaDef::Validate() const {
    // The first fault found is returned, and an empty string means valid. The cell size comes
    // first because the radius limit and the cell count below are computed from it.
    if (!std::isfinite(cellSize) || cellSize < 0.01f) {
        return "cellSize: must be a number of at least 0.01";
    }
    // The radius is kept from the ground's border by a stencil of cells around each one.
    const float maxRadius = static_cast<float>(kMaxRadiusCells) * cellSize;
    // The limit scales with the cells: at a cellSize of 0.25 the radius may be at most 64 * 0.25 =
    // 16.
    if (!std::isfinite(agentRadius) || agentRadius < 0.0f || agentRadius > maxRadius) {
        std::ostringstream error;
        error << "agentRadius: must be a number from 0 to " << maxRadius << " (" << kMaxRadiusCells
              << " cells)";
        return error.str();
    }
    if (!std::isfinite(surfaceY)) {
        return "surfaceY: must be a finite number";
    }
    if (!std::isfinite(snapRadius) || snapRadius < 0.0f) {
        return "snapRadius: must be a number of at least 0";
    }
    if (walkable.empty()) {
        return "walkable: needs at least one shape";
    }
    const auto check = [](const std::vector<NavShape>& shapes, const char* name) {
        for (size_t i = 0; i < shapes.size(); ++i) {
            const std::string error = ShapeError(shapes[i]);
            if (!error.empty()) {
                return std::string(name) + "[" + std::to_string(i) + "]: " + error;
            }
        }
        return std::string();
    };
    std::string error = check(walkable, "walkable");
    if (error.empty()) {
        error = check(obstacles, "obstacles");
    }
    if (!error.empty()) {
        return error;
    }
    // Starts as an inverted infinite box, so the first shape sets both corners. This relies on the
    // checks above: at least one shape, and finite coordinates in each.
    glm::vec2 min(std::numeric_limits<float>::infinity());
    glm::vec2 max = -min;
    for (const NavShape& shape : walkable) {
        glm::vec2 shapeMin;
        glm::vec2 shapeMax;
        shape.Bounds(shapeMin, shapeMax);
        min = glm::min(min, shapeMin);
        max = glm::max(max, shapeMax);
    }
    // Follows the constructor's sizing: extents rounded up to cells, plus one spare cell at either
    // end. Ground of 100 by 50 with cells of 0.5 needs 202 * 102 = 20604 cells. The product is a
    // double, so a huge extent cannot overflow an integer.
    const double cells = (std::ceil((max.x - min.x) / cellSize) + 2.0) *
                         (std::ceil((max.y - min.y) / cellSize) + 2.0);
    // Written as a negated `<=` so that a NaN count is refused too.
    if (!(cells <= static_cast<double>(kMaxCells))) {
        // Shown as a real number: the count may lie beyond every integer type.
        std::ostringstream error;
        error << "walkable: the area needs " << std::setprecision(3) << cells
              << " cells, more than " << kMaxCells << " (raise cellSize)";
        return error.str();
    }
    return {};
}

// --- Building ---------------------------------------------------------------------------------

template <class Visit>
void NavigationArea::ForCellCenters(glm::vec2 lo, glm::vec2 hi, Visit&& visit) const {
    // Visits, row by row, the cells whose centres lie in the world box [lo, hi]. Indices are
    // already clamped to the grid, which is why the visitors index their arrays without a check of
    // their own.
    const double cs = _def.cellSize;
    int x0, x1, y0, y1;
    CenterRange((lo.x - _origin.x) / cs, (hi.x - _origin.x) / cs, _grid.Width(), x0, x1);
    CenterRange((lo.y - _origin.y) / cs, (hi.y - _origin.y) / cs, _grid.Height(), y0, y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            visit(x, y, glm::vec2(_origin + (glm::dvec2(x, y) + 0.5) * cs));
        }
    }
}

// An invalid definition does not throw: it is logged and the area stays without ground. Queries
// then fail and `Carve` does nothing, while obstacles can still be added and get ids.
NavigationArea::NavigationArea(const NavigationAreaDef& def) : _def(def) {
    const std::string error = def.Validate();
    if (!error.empty()) {
        Log::Warning("[NAVIGATION] " + error + "; the area is left empty");
        _def.walkable.clear();
        _def.obstacles.clear();
        return;
    }
    const double cs = _def.cellSize;
    const float radius = _def.agentRadius;
    glm::vec2 min(std::numeric_limits<float>::infinity());
    glm::vec2 max = -min;
    for (const NavShape& shape : _def.walkable) {
        glm::vec2 shapeMin;
        glm::vec2 shapeMax;
        shape.Bounds(shapeMin, shapeMax);
        min = glm::min(min, shapeMin);
        max = glm::max(max, shapeMax);
    }
    // One spare cell around the ground keeps the border blocked.
    _origin = glm::dvec2(min) - cs;
    // Keep this in step with the cell count in `Validate`, which is what bounds width * height
    // before the arrays are allocated.
    const int width = static_cast<int>(std::ceil((max.x - min.x) / cs)) + 2;
    const int height = static_cast<int>(std::ceil((max.y - min.y) / cs)) + 2;
    const size_t count = static_cast<size_t>(width) * height;
    _grid.Reset(width, height);
    // Row-major, y * width + x, like `_carveCounts`. It is filled below and not changed
    // afterwards, so a cell can be restored when the last obstacle leaves it.
    _ground.assign(count, 0);
    _carveCounts.assign(count, 0);

    // Walkable shapes form a union: a cell is inside when its centre lies in at least one of them,
    // so overlaps do no harm.
    std::vector<uint8_t> inside(count, 0);
    for (const NavShape& shape : _def.walkable) {
        glm::vec2 lo;
        glm::vec2 hi;
        shape.Bounds(lo, hi);
        ForCellCenters(lo, hi, [&](int x, int y, glm::vec2 center) {
            const size_t cell = static_cast<size_t>(y) * width + x;
            if (shape.Contains(center)) {
                inside[cell] = 1;
            }
        });
    }
    std::vector<uint8_t> blocked(count, 0);
    for (const NavShape& shape : _def.obstacles) {
        glm::vec2 lo;
        glm::vec2 hi;
        shape.Bounds(lo, hi);
        // The search box is widened by the radius because a centre outside the shape is still
        // covered when it is nearer than that.
        ForCellCenters(lo - radius, hi + radius, [&](int x, int y, glm::vec2 center) {
            const size_t cell = static_cast<size_t>(y) * width + x;
            if (Covers(shape.Distance(center), radius)) {
                blocked[cell] = 1;
            }
        });
    }

    // Keep the agent radius from the ground's border: a cell goes when an outside cell's square
    // comes nearer to its centre than the radius.
    std::vector<glm::ivec2> stencil;
    // One cell more than the radius rounded up, so the window holds each offset that can pass the
    // test below. At the limit of 64 cells it is 2 * 65 + 1 = 131 cells wide.
    const int reach = static_cast<int>(std::ceil(radius / cs)) + 1;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            // The near side of a square dx cells away is |dx| - 0.5 cells off. With radius 0.5 and
            // cells of 0.25, dx = 2 gives 0.375 and is in, dx = 3 gives 0.625 and is out. A radius
            // of 0 leaves the stencil empty, so no cell is lost at the border.
            const double ex = std::max(std::abs(dx) - 0.5, 0.0) * cs;
            const double ey = std::max(std::abs(dy) - 0.5, 0.0) * cs;
            if ((dx != 0 || dy != 0) && ex * ex + ey * ey < static_cast<double>(radius) * radius) {
                stencil.emplace_back(dx, dy);
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t cell = static_cast<size_t>(y) * width + x;
            // The obstacles were already grown by the radius above, so the stencil test looks at
            // `inside` alone.
            if (inside[cell] == 0 || blocked[cell] != 0) {
                continue;
            }
            const bool nearBorder = std::any_of(stencil.begin(), stencil.end(), [&](glm::ivec2 d) {
                const int nx = x + d.x;
                const int ny = y + d.y;
                // A neighbour off the grid counts as outside; the test also keeps the index within
                // the array.
                return !_grid.Contains(nx, ny) || inside[static_cast<size_t>(ny) * width + nx] == 0;
            });
            if (!nearBorder) {
                _ground[cell] = 1;
                // Set by the bake alone. Carving does not clear it, even when obstacles cover all
                // the ground.
                _hasGround = true;
                _grid.SetWalkable(x, y, true);
            }
        }
    }
}

// Unlike the constructor, this reports a bad definition to the caller through `error` instead of
// logging it. The constructor validates again, but what reaches it here has already passed.
std::optional<NavigationArea> NavigationArea::FromJson(const Json& json, std::string& error) {
    error.clear();
    NavigationAreaDef def;
    try {
        if (!ReadDef(json, def, error)) {
            return std::nullopt;
        }
    } catch (const Json::exception& e) {
        // Exceptions of the JSON library end here and become an ordinary error text.
        error = std::string("navigation area: ") + e.what();
        return std::nullopt;
    }
    error = def.Validate();
    if (!error.empty()) {
        return std::nullopt;
    }
    return NavigationArea(def);
}

// --- Points -----------------------------------------------------------------------------------

glm::dvec2 NavigationArea::ToGrid(glm::vec3 point) const {
    // One grid unit is one cell, with (0, 0) at the low corner of the spare border cell. World z
    // becomes grid y and the height is dropped. With an origin of -0.5 and cells of 0.5, x = 1.0
    // maps to 3.0.
    return (glm::dvec2(point.x, point.z) - _origin) / static_cast<double>(_def.cellSize);
}

glm::vec3 NavigationArea::ToWorld(glm::dvec2 grid) const {
    const glm::dvec2 world = _origin + grid * static_cast<double>(_def.cellSize);
    return {static_cast<float>(world.x), _def.surfaceY, static_cast<float>(world.y)};
}

glm::ivec2 NavigationArea::CellOf(glm::dvec2 grid) const {
    if (!std::isfinite(grid.x) || !std::isfinite(grid.y)) {
        return {-1, -1};
    }
    // Clamped just outside the grid so the conversion stays defined; such cells are not walkable.
    const glm::dvec2 limit(_grid.Width() + 1.0, _grid.Height() + 1.0);
    // The floor matters for negative values: -0.3 must become cell -1, while a plain cast would
    // give 0, a cell of the grid.
    const glm::dvec2 cell = glm::clamp(glm::floor(grid), glm::dvec2(-1.0), limit);
    return {static_cast<int>(cell.x), static_cast<int>(cell.y)};
}

bool NavigationArea::CellWalkable(glm::dvec2 grid) const {
    if (!std::isfinite(grid.x) || !std::isfinite(grid.y)) {
        return false;
    }
    const glm::ivec2 cell = CellOf(grid);
    return _grid.Walkable(cell.x, cell.y);
}

bool NavigationArea::IsEmpty() const {
    // Speaks of the baked ground: an area whose ground is fully carved away is not empty.
    return !_hasGround;
}

bool NavigationArea::IsWalkable(glm::vec3 point) const {
    return CellWalkable(ToGrid(point));
}

// Finds the walkable point nearest to `grid` within `maxCells`. A point already on a walkable cell
// comes back bit for bit, and callers compare against it to learn whether it moved. The negated
// test refuses a NaN limit as well as a negative one. `hit` may have been written even when the
// result is false.
bool NavigationArea::Snap(glm::dvec2 grid, double maxCells, glm::dvec2& hit) const {
    if (!std::isfinite(grid.x) || !std::isfinite(grid.y) || !(maxCells >= 0.0)) {
        return false;
    }
    if (CellWalkable(grid)) {
        hit = grid;
        return true;
    }
    // Square rings of cells around the point's cell; a ring k + 1 lies at least k cells away.
    // A point off the grid starts from the nearest cell of the border ring, which every grid
    // cell is at least as near to as the point is.
    const int width = _grid.Width();
    const int height = _grid.Height();
    const glm::dvec2 base =
        glm::clamp(glm::floor(grid), glm::dvec2(-1.0), glm::dvec2(width, height));
    const int cx = static_cast<int>(base.x);
    const int cy = static_cast<int>(base.y);
    // Enough rings to reach the far side of the grid from the starting cell, in whichever
    // direction that is longest.
    const int farthest = std::max(std::max(cx + 1, width - cx), std::max(cy + 1, height - cy));
    // Ring k lies at least k - 1 cells away, so a limit of 2.5 needs no ring beyond ceil(2.5) + 1
    // = 4. The minimum is taken in doubles, so a huge limit is cut down before the cast to int.
    const int rings = static_cast<int>(std::min(std::ceil(maxCells) + 1.0, farthest + 1.0));
    double best = INFINITY;
    const auto consider = [&](int x, int y) {
        if (!_grid.Walkable(x, y)) {
            return;
        }
        const glm::dvec2 nearest = Clamp(grid, {x, y});
        const glm::dvec2 d = nearest - grid;
        const double distance = d.x * d.x + d.y * d.y;
        if (distance < best) {
            best = distance;
            hit = nearest;
        }
    };
    for (int k = 1; k <= rings; ++k) {
        const int y0 = std::max(cy - k, 0);
        const int y1 = std::min(cy + k, height - 1);
        for (int y = y0; y <= y1; ++y) {
            // The top and bottom rows of a ring are walked in full; the rows between add just
            // their two end cells, so no cell is looked at twice.
            if (y == cy - k || y == cy + k) {
                const int x1 = std::min(cx + k, width - 1);
                for (int x = std::max(cx - k, 0); x <= x1; ++x) {
                    consider(x, y);
                }
            } else {
                consider(cx - k, y);
                consider(cx + k, y);
            }
        }
        // The first hit need not be the nearest. A diagonal neighbour in ring 1 can be about 1.4
        // cells away while a cell in ring 2 is only about 1 away, so the search ends once ring k +
        // 1 cannot be nearer. `best` is a squared distance.
        if (best <= static_cast<double>(k) * k) {
            break;
        }
    }
    // The rings reach a little beyond the limit, so the distance found is checked against it here.
    return best <= maxCells * maxCells;
}

bool NavigationArea::SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& hit) const {
    glm::dvec2 grid;
    if (!_hasGround || !Snap(ToGrid(point), maxDistance / _def.cellSize, grid)) {
        return false;
    }
    // A point that did not move keeps its own x and z, free of the rounding of a trip through grid
    // units. The height becomes that of the surface in both cases.
    hit = grid == ToGrid(point) ? glm::vec3(point.x, _def.surfaceY, point.z) : ToWorld(grid);
    return true;
}

// --- Paths ------------------------------------------------------------------------------------

bool NavigationArea::CalculatePath(glm::vec3 from, glm::vec3 to,
                                   std::vector<glm::vec3>& corners) const {
    // Without partial paths the status is `Complete` or `None`, and on `None` the corners are left
    // empty.
    return FindCorners(from, to, false, corners) == NavPathStatus::Complete;
}

NavPathStatus NavigationArea::CalculatePartialPath(glm::vec3 from, glm::vec3 to,
                                                   std::vector<glm::vec3>& corners) const {
    return FindCorners(from, to, true, corners);
}

// Snaps both ends, routes between them and converts the result to world points. `Complete`
// includes a target that was snapped within `snapRadius`; the last corner is then the snapped
// point and not `to`. `Partial` means the path ends at the reachable spot nearest the target.
NavPathStatus NavigationArea::FindCorners(glm::vec3 from, glm::vec3 to, bool allowPartial,
                                          std::vector<glm::vec3>& corners) const {
    corners.clear();
    // A non-finite `from` is not tested here because `Snap` refuses it below.
    if (!_hasGround || !std::isfinite(to.x) || !std::isfinite(to.z)) {
        return NavPathStatus::None;
    }
    const double snapCells = _def.snapRadius / _def.cellSize;
    const glm::dvec2 gridFrom = ToGrid(from);
    const glm::dvec2 gridTo = ToGrid(to);
    glm::dvec2 start;
    if (!Snap(gridFrom, snapCells, start)) {
        return NavPathStatus::None;
    }
    _corners.clear();
    if (start != gridFrom) {
        _corners.push_back(gridFrom);  // walk out of the carved or blocked spot first
    }
    glm::dvec2 goal;
    const bool goalOnGround = Snap(gridTo, snapCells, goal);
    NavPathStatus status = NavPathStatus::Complete;
    // A failed `Route` appends nothing, so the second attempt below can go on with the same
    // `_corners`. When the target did not snap, `goal` may hold a point beyond the limit and must
    // not be routed to.
    if (!goalOnGround || !Route(start, goal, _corners)) {
        if (!allowPartial) {
            return NavPathStatus::None;
        }
        // Only cells connected to the start are candidates, so this also handles a target that is
        // on the ground but cut off from the start. `Clamp` then picks the point of that cell
        // nearest the target.
        goal = Clamp(gridTo, _grid.NearestReachable(CellOf(start), gridTo));
        if (!Route(start, goal, _corners)) {
            return NavPathStatus::None;  // not expected: the goal cell was reached by the flood
        }
        status = NavPathStatus::Partial;
    }
    for (const glm::dvec2 corner : _corners) {
        corners.push_back(ToWorld(corner));
    }
    // The list has at least two entries here, as a successful `Route` adds both its ends. The
    // first one stands for `from`, snapped or not, so the caller's exact coordinates replace the
    // converted ones.
    corners.front() = glm::vec3(from.x, _def.surfaceY, from.z);
    // Exact equality is meant: `Snap` returns an unmoved target unchanged. A moved goal keeps its
    // converted position.
    if (goal == gridTo) {
        corners.back() = glm::vec3(to.x, _def.surfaceY, to.z);
    }
    return status;
}

// Appends a path from `start` to `goal`, both included, to what `corners` already holds. A clear
// line of sight skips the search; equal ends then give two equal points.
bool NavigationArea::Route(glm::dvec2 start, glm::dvec2 goal,
                           std::vector<glm::dvec2>& corners) const {
    if (_grid.LineOfSight(start, goal)) {
        corners.push_back(start);
        corners.push_back(goal);
        return true;
    }
    if (!_grid.FindPath(CellOf(start), CellOf(goal), _jumpPoints)) {
        return false;
    }
    // The cell path as a polyline through cell centres, without the jump points that continue
    // straight on (forced neighbours along stepped borders leave many).
    _polyline.clear();
    _polyline.push_back(start);
    for (size_t i = 0; i < _jumpPoints.size(); ++i) {
        const bool inner = i > 0 && i + 1 < _jumpPoints.size();
        // Comparing signs compares directions as long as each leg runs along a row, a column or a
        // diagonal. In (2,2), (5,5), (9,9) both legs have sign (1,1), so (5,5) is left out. The
        // first and last jump points are kept.
        if (inner && glm::sign(_jumpPoints[i] - _jumpPoints[i - 1]) ==
                         glm::sign(_jumpPoints[i + 1] - _jumpPoints[i])) {
            continue;
        }
        _polyline.push_back(glm::dvec2(_jumpPoints[i]) + 0.5);
    }
    _polyline.push_back(goal);
    PullTaut(_polyline, corners);
    return true;
}

// Walks `path` greedily and keeps a point where the sight from the last kept one ends. `path`
// needs at least two points, with each in sight of the next. `corners` is cleared first, so it
// must be a different vector from `path`.
void NavigationArea::CutCorners(const std::vector<glm::dvec2>& path,
                                std::vector<glm::dvec2>& corners) const {
    corners.clear();
    const size_t last = path.size() - 1;
    glm::dvec2 anchor = path[0];
    corners.push_back(anchor);
    size_t next = 1;  // the anchor lies on the leg ending at path[next]
    for (;;) {
        size_t seen = next;
        while (seen < last && _grid.LineOfSight(anchor, path[seen + 1])) {
            ++seen;
        }
        if (seen == last) {
            corners.push_back(path[last]);
            return;
        }
        const glm::dvec2 a = path[seen];
        const glm::dvec2 leg = path[seen + 1] - a;
        // Probes are at most half a cell apart along the longer axis: a leg 4 cells long gets 8
        // steps. The minimum of 1 avoids a division by zero below.
        const int steps = std::max(
            1, static_cast<int>(std::ceil(2.0 * std::max(std::abs(leg.x), std::abs(leg.y)))));
        const auto sees = [&](int step) {
            return _grid.LineOfSight(anchor, a + leg * (static_cast<double>(step) / steps));
        };
        // Gallop first: most paths bend right at the start of the leg, where the first probe
        // fails.
        int visible = 0;
        // The invariant of both loops: step `visible` is in sight and step `hidden` is not. Step 0
        // is `path[seen]`, already seen, and the last step is the point whose sight test has just
        // failed. With 8 steps, if 1 and 2 succeed and 4 fails, bisection just has to try 3.
        int hidden = steps;
        for (int probe = 1; probe < hidden; probe *= 2) {
            if (!sees(probe)) {
                hidden = probe;
                break;
            }
            visible = probe;
        }
        while (hidden - visible > 1) {
            const int mid = (visible + hidden) / 2;
            (sees(mid) ? visible : hidden) = mid;
        }
        // The new anchor lies on the leg towards `path[seen + 1]`, so that point is where the next
        // round starts. `next` grows each round, which ends the loop.
        anchor = a + leg * (static_cast<double>(visible) / steps);
        corners.push_back(anchor);
        next = seen + 1;
    }
}

void NavigationArea::PullTaut(const std::vector<glm::dvec2>& path,
                              std::vector<glm::dvec2>& corners) const {
    // Cut corners from the start, then once more from the end: the first pass leaves a bend
    // where its sight ran out on the cell path, which can lie past the obstacle it bends around;
    // seen from the other side that bend moves onto the obstacle.
    CutCorners(path, _pulled);
    std::reverse(_pulled.begin(), _pulled.end());
    CutCorners(_pulled, _taut);
    // The second pass ran from goal to start, so the order is turned back before the bends are
    // adjusted.
    std::reverse(_taut.begin(), _taut.end());

    // Tighten: move each bend onto the cell corner next to it that shortens the path most (the
    // corner of the obstacle it bends around), then drop bends the path no longer needs. Only a
    // cell corner touching a blocked cell can be the bend of a taut path.
    const auto touchesBlocked = [this](glm::dvec2 vertex) {
        // A vertex (x, y) is shared by the four cells from (x - 1, y - 1) to (x, y), so all four
        // are asked.
        const int x = static_cast<int>(vertex.x);
        const int y = static_cast<int>(vertex.y);
        return !_grid.Walkable(x - 1, y - 1) || !_grid.Walkable(x, y - 1) ||
               !_grid.Walkable(x - 1, y) || !_grid.Walkable(x, y);
    };
    // The two ends stay fixed. Bends are handled in order, so `before` may already be a moved bend
    // while `after` is still in its old place.
    for (size_t i = 1; i + 1 < _taut.size(); ++i) {
        const glm::dvec2 before = _taut[i - 1];
        const glm::dvec2 after = _taut[i + 1];
        const glm::dvec2 base = glm::floor(_taut[i]);
        if (base == _taut[i]) {
            continue;  // already on a cell corner
        }
        // The four corners of the bend's cell, shortest detour first; the first that both
        // neighbours see wins.
        std::pair<double, glm::dvec2> candidates[4];
        for (int k = 0; k < 4; ++k) {
            // The bits of k pick the corner: 0 to 3 give (0,0), (1,0), (0,1) and (1,1).
            const glm::dvec2 vertex = base + glm::dvec2(k & 1, k >> 1);
            candidates[k] = {Length(vertex - before) + Length(after - vertex), vertex};
        }
        std::sort(std::begin(candidates), std::end(candidates),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        const double current = Length(_taut[i] - before) + Length(after - _taut[i]);
        for (const auto& [length, vertex] : candidates) {
            // The list is sorted, so the first candidate that does not shorten the path rules out
            // the rest. The small margin ignores gains that are mere rounding.
            if (length >= current - 1e-9) {
                break;
            }
            if (touchesBlocked(vertex) && _grid.LineOfSight(before, vertex) &&
                _grid.LineOfSight(vertex, after)) {
                _taut[i] = vertex;
                break;
            }
        }
    }
    corners.push_back(_taut.front());
    for (size_t i = 1; i + 1 < _taut.size(); ++i) {
        // `corners.back()` is in sight of `_taut[i]` on each turn, so when it also sees the point
        // after, the bend can go. The front is pushed before the loop so that the test starts
        // there even if `corners` already held a point.
        if (!_grid.LineOfSight(corners.back(), _taut[i + 1])) {
            corners.push_back(_taut[i]);
        }
    }
    corners.push_back(_taut.back());
}

// --- Obstacles --------------------------------------------------------------------------------

NavigationArea::Obstacle* NavigationArea::FindObstacle(int id) {
    // Shares the lookup of the const overload. The cast is sound because this object is not const
    // here.
    return const_cast<Obstacle*>(std::as_const(*this).FindObstacle(id));
}

// Returns null for an id that was never given out or whose obstacle is gone. The generation tells
// an old id from the current user of the same slot. The pointer leads into `_obstacles`, which
// `AddObstacle` may grow, so do not keep it across that call.
const NavigationArea::Obstacle* NavigationArea::FindObstacle(int id) const {
    if (id <= 0) {
        return nullptr;
    }
    // Id 65537 is 1 << 16 | 1: slot 0, generation 1. Low bits of zero give slot -1, refused below.
    const int slot = (id & kMaxSlots) - 1;
    const int generation = id >> kSlotBits;
    if (slot < 0 || slot >= static_cast<int>(_obstacles.size())) {
        return nullptr;
    }
    const Obstacle& obstacle = _obstacles[static_cast<size_t>(slot)];
    return obstacle.alive && obstacle.generation == generation ? &obstacle : nullptr;
}

// Returns a positive id, or 0 when the obstacle is ignored. The heights in `center` and
// `halfExtents` play no part. A new obstacle carves at once.
int NavigationArea::AddObstacle(glm::vec3 center, glm::vec3 halfExtents, float yawRadians) {
    const NavBox box({center.x, center.z}, {halfExtents.x, halfExtents.z}, yawRadians);
    // Checked before a slot is taken, so a refused box uses none up.
    if (!Finite(box.Center()) || !Finite(box.HalfExtents()) || !std::isfinite(yawRadians)) {
        Log::Warning("[NAVIGATION] obstacle with a non-finite box ignored");
        return 0;
    }
    int slot;
    // Freed slots are used again before the list grows, which keeps slot + 1 within 16 bits.
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else if (static_cast<int>(_obstacles.size()) < kMaxSlots) {
        slot = static_cast<int>(_obstacles.size());
        _obstacles.emplace_back();
    } else {
        Log::Warning("[NAVIGATION] too many obstacles; obstacle ignored");
        return 0;
    }
    Obstacle& obstacle = _obstacles[static_cast<size_t>(slot)];
    // Steps through 1 to 32767 and then back to 1, never giving 0. Since it changes on each reuse,
    // ids of the slot's previous obstacle stop matching.
    obstacle.generation = static_cast<uint16_t>(obstacle.generation % kMaxGeneration + 1);
    obstacle.alive = true;
    obstacle.carving = true;
    obstacle.box = box;
    Carve(box, 1);
    return (obstacle.generation << kSlotBits) | (slot + 1);
}

bool NavigationArea::SetObstacleCarving(int id, bool carving) {
    Obstacle* obstacle = FindObstacle(id);
    if (obstacle == nullptr) {
        return false;
    }
    // Carving is applied only on a change. Repeating it would count the same box twice, and one
    // later removal would leave its cells blocked.
    if (obstacle->carving != carving) {
        obstacle->carving = carving;
        Carve(obstacle->box, carving ? 1 : -1);
    }
    return true;
}

bool NavigationArea::MoveObstacle(int id, glm::vec3 center, float yawRadians) {
    Obstacle* obstacle = FindObstacle(id);
    // A refused move leaves the obstacle where it was, still carving if it did so before.
    if (obstacle == nullptr || !std::isfinite(center.x) || !std::isfinite(center.z) ||
        !std::isfinite(yawRadians)) {
        return false;
    }
    const NavBox& box = obstacle->box;
    if (SameBits(box.Center().x, center.x) && SameBits(box.Center().y, center.z) &&
        SameBits(box.Yaw(), yawRadians)) {
        return true;  // the same box: taking it out and carving it again changes nothing
    }
    if (obstacle->carving) {
        // The old box must be taken out before it is replaced, since the counts go back down only
        // if the same cells are visited as when it was added.
        Carve(obstacle->box, -1);
    }
    obstacle->box = NavBox({center.x, center.z}, obstacle->box.HalfExtents(), yawRadians);
    if (obstacle->carving) {
        Carve(obstacle->box, 1);
    }
    return true;
}

bool NavigationArea::RemoveObstacle(int id) {
    Obstacle* obstacle = FindObstacle(id);
    if (obstacle == nullptr) {
        return false;
    }
    // A box whose carving is switched off has already been taken out of the counts, so it must not
    // be subtracted again.
    if (obstacle->carving) {
        Carve(obstacle->box, -1);
    }
    obstacle->alive = false;
    obstacle->carving = false;
    // The generation stays as it is until the slot is reused; until then the cleared `alive` flag
    // is what makes the old id fail.
    _freeSlots.push_back((id & kMaxSlots) - 1);
    return true;
}

bool NavigationArea::HasObstacle(int id) const {
    return FindObstacle(id) != nullptr;
}

bool NavigationArea::IsObstacleCarving(int id) const {
    const Obstacle* obstacle = FindObstacle(id);
    return obstacle != nullptr && obstacle->carving;
}

// Adds or takes out one box, with delta 1 or -1. Cells hold counts rather than flags so that where
// two boxes overlap, removing one leaves the cell blocked by the other.
void NavigationArea::Carve(const NavBox& box, int delta) {
    const int width = _grid.Width();
    const int height = _grid.Height();
    if (width == 0 || height == 0) {
        return;
    }
    const float radius = _def.agentRadius;
    glm::vec2 lo;
    glm::vec2 hi;
    box.Bounds(radius, lo, hi);
    ForCellCenters(lo, hi, [&](int x, int y, glm::vec2 center) {
        if (!Covers(box.Distance(center), radius)) {
            return;
        }
        // Each carving obstacle adds at most one to a cell, and there are at most 65535 slots, so
        // 16 bits are enough.
        uint16_t& count = _carveCounts[static_cast<size_t>(y) * width + x];
        count = static_cast<uint16_t>(delta > 0 ? count + 1 : (count > 0 ? count - 1 : 0));
        RefreshCell(x, y);
    });
}

// The single rule for run-time walkability: baked ground with no carving box over it. Call it
// after each change of a count, or `_grid` and the counts drift apart.
void NavigationArea::RefreshCell(int x, int y) {
    const size_t cell = static_cast<size_t>(y) * _grid.Width() + x;
    _grid.SetWalkable(x, y, _ground[cell] != 0 && _carveCounts[cell] == 0);
}

// --- Debug picture ----------------------------------------------------------------------------

std::vector<uint8_t> NavigationArea::WalkableMask(int& width, int& height,
                                                  glm::vec2& origin) const {
    // The mask is row-major with these dimensions, and `origin` is the world x and z of its low
    // corner.
    width = _grid.Width();
    height = _grid.Height();
    origin = glm::vec2(_origin);
    std::vector<uint8_t> mask(_ground.size(), 0);
    for (size_t cell = 0; cell < mask.size(); ++cell) {
        if (_ground[cell] != 0) {
            // 1 is open ground and 2 is ground carved at the moment; 0 is left for cells that the
            // bake did not accept.
            mask[cell] = _carveCounts[cell] == 0 ? 1 : 2;
        }
    }
    return mask;
}

}  // namespace carlot::platform
