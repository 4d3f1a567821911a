/*
 * Turns a lot's layout and roads into two meshes, one for the flat ground and one for the props
 * that cast shadows. BuildLotScenery lays grass, roads, the lot's surface and kerbs with gaps
 * where roads cross, then sets hedge, fences and woods around them; PaintStationPads adds the
 * station floors to a ground mesh afterwards. Both paint through Painter, and flat layers are kept
 * apart by their heights, not by the order of painting. Bounds are min x, min z, max x, max z, and
 * a vec2 position holds x and z, so its y is a z in the world.
 */
#include "game/lot_scenery.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/random.h"
#include "platform/render/model_library.h"

namespace carlot::game {

namespace {

using platform::MeshBuilder;
using platform::MeshData;
using platform::PackedColor;

/* The longest side of a piece of flat scenery. */
constexpr float kTile = 5.0f;

// Scales first, then turns, then moves, so the scale acts along the model's own axes and leaves
// the position alone.
glm::mat4 At(glm::vec3 position, float yawDegrees = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

// Appends pieces in world space to meshes it holds by reference, so the meshes and the model
// library must outlive it.
class Painter {
public:
    /* Flat layers go to `out`, props to `props` (the same mesh when there is one). */
    Painter(MeshData& out, const platform::ModelLibrary& models, MeshData* props = nullptr)
        : _out(out), _props(props != nullptr ? *props : out), _b(out), _models(models) {}

    // A slot the palette lacks comes out magenta, so a misspelt name shows on screen instead of
    // failing.
    PackedColor Color(const char* slot) const {
        const std::optional<glm::vec4> c = _models.Paint(slot);
        return platform::PackColor(c ? *c : glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    }
    /* A flat slab whose top lies at `top`, in tiles of at most kTile metres so the renderer
       can leave out the stretches the camera does not see. */
    void Slab(glm::vec3 centre, glm::vec2 size, float top, float yaw, const char* slot,
              float thickness = 0.04f) {
        // Splits each side into equal tiles: the 60 by 150 m grass becomes 12 by 30 tiles of 5 m,
        // and a 7 m side becomes two of 3.5 m. However small the side, there is at least one tile.
        const int nx = std::max(1, static_cast<int>(std::ceil(size.x / kTile)));
        const int nz = std::max(1, static_cast<int>(std::ceil(size.y / kTile)));
        const glm::vec2 tile = size / glm::vec2(static_cast<float>(nx), static_cast<float>(nz));
        // The slab hangs down from `top`, so its middle lies half a thickness lower. The height in
        // centre.y is not used.
        const glm::mat4 frame = At({centre.x, top - thickness * 0.5f, centre.z}, yaw);
        for (int i = 0; i < nx; ++i) {
            for (int j = 0; j < nz; ++j) {
                const glm::vec3 at(-size.x * 0.5f + tile.x * (static_cast<float>(i) + 0.5f), 0.0f,
                                   -size.y * 0.5f + tile.y * (static_cast<float>(j) + 0.5f));
                const glm::mat4 m = glm::translate(frame, at);
                if (thickness >= 0.1f) {
                    // Thick ground (the grass) is only ever seen from above: its top will do.
                    _b.Plane(tile.x, tile.y, glm::translate(m, {0, thickness * 0.5f, 0}),
                             Color(slot));
                } else {
                    _b.RoundedBox({tile.x, thickness, tile.y}, 0.0f, m, Color(slot));
                }
            }
        }
    }
    /* A strip along a segment, its top at `top`. */
    void Strip(glm::vec3 a, glm::vec3 b, float width, float top, const char* slot,
               float thickness = 0.04f) {
        const glm::vec3 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        if (length < 1e-4f) {
            return;
        }
        // The slab's length lies along its local z, and yaw turns z towards x. A segment along +x
        // gives atan2(1, 0), which is 90 degrees.
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        Slab((a + b) * 0.5f, {width, length}, top, yaw, slot, thickness);
    }
    void Dashes(glm::vec3 a, glm::vec3 b, float width, float top, const char* slot,
                float dash = 1.2f, float gap = 1.0f) {
        const glm::vec3 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        const glm::vec3 dir = d / std::max(length, 1e-4f);
        // Starts half a gap in and paints whole dashes only. With the default sizes, 10 m holds
        // dashes at 0.5, 2.7, 4.9 and 7.1; the next would run from 9.3 to 10.5 and is left out.
        for (float t = gap * 0.5f; t + dash <= length; t += dash + gap) {
            Strip(a + dir * t, a + dir * (t + dash), width, top, slot);
        }
    }
    void Model(const char* name, const glm::mat4& where) {
        if (const MeshData* mesh = _models.Get(_models.Resolve(name))) {
            _props.Append(*mesh, where);
        }
    }
    /* A flat model (markings) laid with the ground. */
    void GroundModel(const char* name, const glm::mat4& where) {
        if (const MeshData* mesh = _models.Get(_models.Resolve(name))) {
            _out.Append(*mesh, where);
        }
    }
    MeshBuilder& Builder() { return _b; }

private:
    MeshData& _out;
    MeshData& _props;
    MeshBuilder _b;
    const platform::ModelLibrary& _models;
};

// Tests the Animation bit rather than equality, so a road with further flags set counts too.
bool IsAnimation(RoadType type) {
    return (static_cast<int>(type) & static_cast<int>(RoadType::Animation)) != 0;
}

// Projects p onto the segment and clamps to its ends, so beyond an end the distance is to that
// end. The lower limit on the divisor makes a segment of no length act as the point a.
float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// A positive margin widens the rectangle and a negative one shrinks it. At margin 0 a point
// exactly on the border is outside.
bool Inside(glm::vec2 p, const glm::vec4& bounds, float margin) {
    return p.x > bounds.x - margin && p.x < bounds.z + margin && p.y > bounds.y - margin &&
           p.y < bounds.w + margin;
}

/* The roads' strips and markings outside the lot; inside it, the aisle's centre dashes. */
void PaintRoads(Painter& paint, const std::vector<SceneryRoad>& roads, const glm::vec4& bounds) {
    for (const SceneryRoad& road : roads) {
        const glm::vec2 a(road.start.x, road.start.z);
        const glm::vec2 b(road.end.x, road.end.z);
        // The small negative margin makes a road that ends on the lot's border count as outside,
        // so it is painted. A road that runs partly into the lot is painted whole, and the lot's
        // surface, 0.01 higher, covers the inner part.
        const bool insideLot = Inside(a, bounds, -0.01f) && Inside(b, bounds, -0.01f);
        if (insideLot) {
            continue;
        }
        const glm::vec2 d = glm::normalize(b - a);
        // Long enough to cover the joints with the roads it meets.
        const glm::vec2 a2 = a - d * (road.width * 0.5f);
        const glm::vec2 b2 = b + d * (road.width * 0.5f);
        paint.Strip({a2.x, 0, a2.y}, {b2.x, 0, b2.y}, road.width, SceneryHeights::kRoad, "asphalt");
    }
    // Edge lines: solid where a road meets grass, dashed where two lanes run side by side.
    for (size_t i = 0; i < roads.size(); ++i) {
        const SceneryRoad& road = roads[i];
        if (!IsAnimation(road.type)) {
            continue;
        }
        const glm::vec2 a(road.start.x, road.start.z);
        const glm::vec2 b(road.end.x, road.end.z);
        const glm::vec2 d = glm::normalize(b - a);
        const glm::vec2 side(d.y, -d.x);
        for (float s : {-1.0f, 1.0f}) {
            const glm::vec2 offset = side * (s * (road.width * 0.5f - 0.15f));
            const glm::vec2 mid = (a + b) * 0.5f + side * (s * road.width * 0.5f);
            bool shared = false;
            for (size_t j = 0; j < roads.size(); ++j) {
                if (j != i && IsAnimation(roads[j].type) &&
                    DistanceToSegment(mid, {roads[j].start.x, roads[j].start.z},
                                      {roads[j].end.x, roads[j].end.z}) <
                        roads[j].width * 0.5f + 0.1f) {
                    shared = true;
                }
            }
            const glm::vec3 p0(a.x + offset.x, 0, a.y + offset.y);
            const glm::vec3 p1(b.x + offset.x, 0, b.y + offset.y);
            if (shared) {
                if (s > 0.0f) {  // the shared line once, from one of the two lanes
                    const glm::vec2 m = side * (road.width * 0.5f);
                    paint.Dashes({a.x + m.x, 0, a.y + m.y}, {b.x + m.x, 0, b.y + m.y}, 0.16f,
                                 SceneryHeights::kMarking, "line_yellow", 2.0f, 1.6f);
                }
            } else {
                paint.Strip(p0, p1, 0.14f, SceneryHeights::kMarking, "line_white");
            }
        }
    }
    for (const SceneryRoad& road : roads) {
        const glm::vec2 a(road.start.x, road.start.z);
        const glm::vec2 b(road.end.x, road.end.z);
        if (!IsAnimation(road.type) && Inside(a, bounds, -0.01f) && Inside(b, bounds, -0.01f) &&
            glm::length(b - a) > 12.0f) {
            paint.Dashes(road.start, road.end, 0.14f, SceneryHeights::kMarking, "line_white", 1.4f,
                         1.2f);
        }
    }
}

/* Where roads cross the lot's edge, as (edge, position along it) gaps in the kerb. */
struct Gap {
    int edge;  // 0 bottom (min z), 1 right (max x), 2 top (max z), 3 left (min x)
    // The world x of the crossing on edges 0 and 2, the world z on edges 1 and 3.
    float at;
    // Half the opening: a 3 m road gives 1.5 + 0.3, so 1.8 to each side.
    float half;
};

// Tests each road's centre line against the lot's four border lines, taken as endless. A crossing
// far beyond a corner is listed as well, but no stone lies close enough to it to be left out.
std::vector<Gap> KerbGaps(const std::vector<SceneryRoad>& roads, const glm::vec4& bounds) {
    std::vector<Gap> gaps;
    for (const SceneryRoad& road : roads) {
        const glm::vec2 a(road.start.x, road.start.z);
        const glm::vec2 b(road.end.x, road.end.z);
        const float half = road.width * 0.5f + 0.3f;
        auto crossX = [&](float x, int edge) {
            // Ends on opposite sides of the line give a product below zero, and an end on the line
            // gives zero. The second test keeps out roads parallel to the edge, where the division
            // below would be by zero or nearly so.
            if ((a.x - x) * (b.x - x) <= 0.0f && std::abs(b.x - a.x) > 1e-4f) {
                const float t = (x - a.x) / (b.x - a.x);
                gaps.push_back({edge, a.y + (b.y - a.y) * t, half});
            }
        };
        auto crossZ = [&](float z, int edge) {
            if ((a.y - z) * (b.y - z) <= 0.0f && std::abs(b.y - a.y) > 1e-4f) {
                // The share of the road that lies before the line: from z -6 to 2 against a line
                // at 0 it is 0.75, and x is taken at that share.
                const float t = (z - a.y) / (b.y - a.y);
                gaps.push_back({edge, a.x + (b.x - a.x) * t, half});
            }
        };
        crossZ(bounds.y, 0);
        crossX(bounds.z, 1);
        crossZ(bounds.w, 2);
        crossX(bounds.x, 3);
    }
    return gaps;
}

/* Red and white kerb stones along one edge, left open at the gaps. */
void PaintKerb(Painter& paint, glm::vec3 from, glm::vec3 to, int edge,
               const std::vector<Gap>& gaps) {
    const glm::vec3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    const glm::vec3 dir = d / length;
    const float stone = 1.0f;
    int index = 0;
    // Stones are 1 m long and the last takes what is left: 10.34 m gives ten whole stones and one
    // of 0.34. The index also counts stones left out at a gap, so the colours keep their places
    // beyond it.
    for (float t = 0.0f; t < length - 1e-3f; t += stone, ++index) {
        const float t1 = std::min(length, t + stone);
        const glm::vec3 mid = from + dir * ((t + t1) * 0.5f);
        const float along = edge == 0 || edge == 2 ? mid.x : mid.z;
        bool open = false;
        for (const Gap& gap : gaps) {
            open = open || (gap.edge == edge && std::abs(along - gap.at) < gap.half);
        }
        if (open) {
            continue;
        }
        const glm::vec3 p0 = from + dir * t;
        const glm::vec3 p1 = from + dir * t1;
        paint.Strip(p0, p1, 0.35f, 0.16f, index % 2 == 0 ? "kerb" : "kerb_red", 0.16f);
    }
}

}  // namespace

// A 32-bit FNV-1a hash of the id; unsigned overflow wraps by definition. The cast to uint8_t gives
// bytes above 127 the same value whether char is signed or not. A change to the hash moves the
// random props of the lots.
uint32_t ScenerySeed(const std::string& runId) {
    uint32_t h = 2166136261u;
    for (char c : runId) {
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return h;
}

LotSceneryMeshes BuildLotScenery(const parking::LotLayout& layout,
                                 const std::vector<SceneryRoad>& roads,
                                 const platform::ModelLibrary& models, uint32_t seed) {
    LotSceneryMeshes out;
    Painter paint(out.ground, models, &out.casters);
    const glm::vec4 bounds = layout.lotBounds;
    const glm::vec2 centre((bounds.x + bounds.z) * 0.5f, (bounds.y + bounds.w) * 0.5f);
    // One generator serves all the random placing below in turn, so adding, dropping or reordering
    // a draw changes what is placed after it.
    platform::Random random(seed);

    // Grass, with a few darker patches.
    paint.Slab({centre.x + 2.0f, 0, centre.y}, {60.0f, 150.0f}, 0.0f, 0.0f, "grass", 0.2f);
    for (int i = 0; i < 14; ++i) {
        const glm::vec3 p(random.Range(centre.x - 22.0f, centre.x + 24.0f), 0.005f,
                          random.Range(centre.y - 60.0f, centre.y + 70.0f));
        const float r = random.Range(2.0f, 6.0f);
        // The patches lie lower than kRoad, so roads and the lot hide whatever reaches beneath
        // them. The scale stretches only z, which makes ovals.
        paint.Builder().Cylinder(r, r, 0.01f, At(p, 0.0f, {1.0f, 1.0f, random.Range(0.6f, 1.4f)}),
                                 paint.Color("grass_dark"), 20);
    }

    PaintRoads(paint, roads, bounds);

    // The lot's surface and its kerbs.
    paint.Slab({centre.x, 0, centre.y}, {bounds.z - bounds.x, bounds.w - bounds.y},
               SceneryHeights::kLot, 0.0f, "asphalt_dark", 0.06f);
    const std::vector<Gap> gaps = KerbGaps(roads, bounds);
    // About half the kerb's width of 0.35, so the stones stand just outside the lot with their
    // inner side along its border.
    const float k = 0.17f;
    PaintKerb(paint, {bounds.x - k, 0, bounds.y - k}, {bounds.z + k, 0, bounds.y - k}, 0, gaps);
    PaintKerb(paint, {bounds.z + k, 0, bounds.y - k}, {bounds.z + k, 0, bounds.w + k}, 1, gaps);
    PaintKerb(paint, {bounds.x - k, 0, bounds.w + k}, {bounds.z + k, 0, bounds.w + k}, 2, gaps);
    PaintKerb(paint, {bounds.x - k, 0, bounds.y - k}, {bounds.x - k, 0, bounds.w + k}, 3, gaps);

    // The boundary: a hedge of bushes down the far side, fences along the ends.
    for (float z = bounds.y + 1.0f; z < bounds.w; z += 1.6f) {
        paint.Model("bush", At({bounds.x - 1.1f, 0, z}, random.Range(0.0f, 360.0f),
                               glm::vec3(random.Range(0.85f, 1.15f))));
    }
    for (float x = bounds.x + 1.0f; x < bounds.z - 1.0f; x += 2.1f) {
        for (const auto& [z, edge] :
             {std::pair{bounds.y - 0.9f, 0}, std::pair{bounds.w + 0.9f, 2}}) {
            bool open = false;
            for (const Gap& gap : gaps) {
                open = open || (gap.edge == edge && std::abs(x - gap.at) < gap.half + 1.0f);
            }
            if (!open) {
                paint.Model("fence", At({x, 0, z}));
            }
        }
    }
    for (float z = bounds.y + 4.0f; z < bounds.w; z += 10.0f) {
        paint.Model("lamp_post", At({bounds.x - 0.45f, 0, z}, 0.0f));
    }

    // The workshop behind the lot and props on the grass, kept off the roads and the lot.
    paint.Model("garage_building", At({bounds.x + 5.5f, 0, bounds.w + 5.0f}, 180.0f));
    float roadsRight = bounds.z;
    for (const SceneryRoad& road : roads) {
        roadsRight = std::max({roadsRight, road.start.x + road.width, road.end.x + road.width});
    }
    // True when a prop of this radius keeps its distance. For radius 1 that means 2.2 m from the
    // lot, 3.1 m from the centre line of a 3 m road, and a place outside the 12 by 9 m rectangle
    // around the garage.
    auto clear = [&](glm::vec2 p, float radius) {
        if (Inside(p, bounds, radius + 1.2f)) {
            return false;
        }
        for (const SceneryRoad& road : roads) {
            if (DistanceToSegment(p, {road.start.x, road.start.z}, {road.end.x, road.end.z}) <
                road.width * 0.5f + radius + 0.6f) {
                return false;
            }
        }
        return std::abs(p.x - (bounds.x + 5.5f)) > 6.0f || std::abs(p.y - (bounds.w + 5.0f)) > 4.5f;
    };
    const char* trees[] = {"tree_round", "tree_round", "tree_pine", "bush"};
    // The camera looks along the lot: props beside it further than a few metres are never seen.
    for (float z = bounds.y - 30.0f; z < bounds.w + 40.0f; z += 3.2f) {
        for (float x = bounds.x - 7.0f; x < roadsRight + 4.0f; x += 3.4f) {
            const glm::vec2 p(x + random.Range(-1.2f, 1.2f), z + random.Range(-1.2f, 1.2f));
            // A planted tree makes three more draws than a spot left empty, so moving one road in
            // the layout can shift trees far away from it.
            const float pick = random.Value();
            // Denser woods away from the lot; open grass close to it.
            const float distance = std::min(std::abs(p.x - bounds.x), std::abs(p.x - roadsRight));
            // The chance of a tree starts at 15% and grows by 4 points a metre: 35% at 5 m, and a
            // steady 65% from 12.5 m on.
            if (pick > std::clamp(0.15f + distance * 0.04f, 0.15f, 0.65f) || !clear(p, 1.0f)) {
                continue;
            }
            // tree_round is listed twice, so it comes up twice as often as the pine or the bush.
            // The range has to match the length of the list.
            const char* model = trees[random.Range(0, 4)];
            paint.Model(model, At({p.x, 0, p.y}, random.Range(0.0f, 360.0f),
                                  glm::vec3(random.Range(0.8f, 1.3f))));
        }
    }
    // Six tries, not six props: a spot that is not clear is dropped without another draw.
    for (int i = 0; i < 6; ++i) {
        const glm::vec2 p(bounds.x - random.Range(3.0f, 9.0f), random.Range(bounds.y, bounds.w));
        if (clear(p, 1.0f)) {
            paint.Model(i % 2 == 0 ? "flower_bed" : "bench", At({p.x, 0, p.y}, 90.0f));
        }
    }
    return out;
}

void PaintStationPads(MeshData& out, const parking::LotLayout& layout,
                      const std::vector<RequestType>& locked,
                      const platform::ModelLibrary& models) {
    Painter paint(out, models);
    for (const parking::LotStation& station : layout.stations) {
        const bool isLocked =
            std::find(locked.begin(), locked.end(), station.requestType) != locked.end();
        std::string kind(EnumName(station.requestType));
        std::transform(kind.begin(), kind.end(), kind.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        const std::string frame = "station_" + kind;
        const glm::vec3 c = station.area.position;
        const float yaw = station.area.yaw;
        const glm::vec2 size = station.size - glm::vec2(0.3f);
        const bool park = station.requestType == RequestType::Park;
        const char* border = isLocked ? "locked_border" : frame.c_str();
        const char* floor = isLocked ? "locked" : (park ? "asphalt" : "pad");
        paint.Slab(c, size, SceneryHeights::kPad, yaw, border, 0.05f);
        // The floor is 0.25 m smaller on each side and 0.005 higher, so the border shows as a
        // frame around it. A station of 6 by 8 m gets a border of 5.7 by 7.7 and a floor of 5.2 by
        // 7.2.
        paint.Slab(c, size - glm::vec2(0.5f), SceneryHeights::kPad + 0.005f, yaw, floor, 0.05f);
        if (park) {
            // Every parking place is painted, in use or not yet.
            for (const parking::LotSlot& slot : station.slots) {
                const glm::vec3 p = slot.vehicleTarget.position;
                paint.GroundModel("parking_bay",
                                  At({p.x, SceneryHeights::kPad, p.z}, slot.vehicleTarget.yaw));
            }
        }
        if (isLocked) {
            // Warning stripes across the plot.
            const glm::mat4 frameOf = At(c, yaw);
            // Diagonals 0.9 m across and 0.9 m deep, in a row along the plot's local -z side and
            // laid out in its own frame so they turn with yaw. A station 8 m wide, 7.7 after the
            // margin, gets five, starting at x -2.85 to 2.75.
            for (float x = -size.x * 0.5f + 1.0f; x < size.x * 0.5f - 0.5f; x += 1.4f) {
                const glm::vec3 a(frameOf * glm::vec4(x, 0, -size.y * 0.5f + 0.6f, 1));
                const glm::vec3 b(frameOf * glm::vec4(x + 0.9f, 0, -size.y * 0.5f + 1.5f, 1));
                paint.Strip(a, b, 0.3f, SceneryHeights::kMarking, "line_yellow");
            }
        }
    }
}

}  // namespace carlot::game
