#include "traffic/way_occupancy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "traffic/math_extensions.h"
#include "traffic/road_user.h"

namespace carlot::traffic {
namespace {

/* The grid grows to at most this many cells a side; vehicles beyond stand outside it. */
constexpr int kMaxCellsPerSide = 512;
/* A grown grid keeps this many spare cells on each side, so a vehicle driving out of it does not
   make it grow at every step. */
constexpr int kGrowthMargin = 4;

bool IsFinite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/* The cell coordinate of a value, or false when it is too far out for any grid. */
bool CellCoordinate(float value, float cellSize, int& out) {
    float cell = std::floor(value / cellSize);
    if (!(std::fabs(cell) < 1e6f)) {
        return false;
    }
    out = static_cast<int>(cell);
    return true;
}

}  // namespace

WayOccupancy::WayOccupancy(float cellSize) : _cellSize(cellSize) {}

WayOccupancy::~WayOccupancy() {
    for (Entry& entry : _entries) {
        if (platform::GameObject* body = entry.used ? entry.body.Get() : nullptr) {
            body->SetPositionListener(nullptr);
        }
    }
}

WayOccupancy& WayOccupancy::Of(platform::Scene& scene) {
    if (auto* occupancy = scene.GetService<WayOccupancy>()) {
        return *occupancy;
    }
    return *scene.Services().Own<WayOccupancy>(std::make_unique<WayOccupancy>());
}

void WayOccupancy::Listed(const Way& way, RoadUser& vehicle) {
    uint32_t index = EntryOf(vehicle);
    _entries[index].listings.push_back(Listing{&way, _nextListing++});
    Changed(_entries[index].cell);
}

void WayOccupancy::Unlisted(const Way& way, const RoadUser& vehicle) {
    auto found = _byVehicle.find(&vehicle);
    if (found == _byVehicle.end()) {
        return;
    }
    uint32_t index = found->second;
    std::vector<Listing>& listings = _entries[index].listings;
    std::erase_if(listings, [&way](const Listing& listing) { return listing.way == &way; });
    Changed(_entries[index].cell);
    if (listings.empty()) {
        Drop(index);
    }
}

uint32_t WayOccupancy::EntryOf(RoadUser& vehicle) {
    auto found = _byVehicle.find(&vehicle);
    if (found != _byVehicle.end()) {
        if (_entries[found->second].vehicle.Get() == &vehicle) {
            return found->second;
        }
        Drop(found->second);  // a vehicle that is gone, whose address a new one took
    }
    uint32_t index = 0;
    if (!_freeEntries.empty()) {
        index = _freeEntries.back();
        _freeEntries.pop_back();
    } else {
        index = static_cast<uint32_t>(_entries.size());
        _entries.emplace_back();
        // The entries may have moved in memory, and with them the listings found.
        _everythingChangedAt = ++_changes;
    }
    Entry& entry = _entries[index];
    platform::GameObject& body = vehicle.GetGameObject();
    entry.vehicle = &vehicle;
    entry.body = &body;
    entry.key = &vehicle;
    entry.used = true;
    entry.moved = false;
    // Reading the position makes the body tell of its next move.
    body.SetPositionListener(this, index);
    entry.position = body.GetPosition();
    _byVehicle[&vehicle] = index;
    File(index);
    return index;
}

void WayOccupancy::Drop(uint32_t index) {
    Entry& entry = _entries[index];
    Unfile(index);
    if (platform::GameObject* body = entry.body.Get()) {
        body->SetPositionListener(nullptr);
    }
    _byVehicle.erase(entry.key);
    entry = Entry{};
    _freeEntries.push_back(index);
}

void WayOccupancy::OnPositionForgotten(uint32_t cookie) {
    if (cookie >= _entries.size()) {
        return;
    }
    Entry& entry = _entries[cookie];
    if (entry.used && !entry.moved) {
        entry.moved = true;
        _moved.push_back(cookie);
    }
}

void WayOccupancy::Refresh() {
    for (uint32_t index : _moved) {
        Entry& entry = _entries[index];
        if (!entry.used || !entry.moved) {
            continue;  // dropped since it moved
        }
        entry.moved = false;
        if (!entry.vehicle) {
            Drop(index);
            continue;
        }
        entry.position = entry.body->GetPosition();
        int cell = CellOf(entry.position);
        if (cell != entry.cell) {
            Unfile(index);
            File(index);
            continue;
        }
        for (Filed& filed : CellList(cell)) {
            if (filed.index == index) {
                if (!SameBits(filed.position, entry.position)) {
                    filed.position = entry.position;
                    Changed(cell);
                }
                break;
            }
        }
    }
    _moved.clear();
}

/* The sight widened by a margin that no rounding in the give-way rule's own sums can cross. */
struct WayOccupancy::Test {
    glm::vec3 point;
    glm::vec3 forward;
    float reach;
    float forwardSquared;
    /* Closer than this (squared) is too close to count. */
    float closeSquared;
    /* cos² of the widened half angle; the cone is tested only for a forward of some length and
       a half angle below a right angle. */
    float cosSquared;
    bool cone;
};

// Inlined into the look's loops: it runs for every vehicle in the cells looked at.
[[gnu::always_inline]] inline bool WayOccupancy::Consider(const Filed& filed, const Test& test,
                                                          const RoadUser* self,
                                                          std::vector<Nearby>& out,
                                                          std::vector<uint32_t>* found) const {
    // Each test leaves out a vehicle only when it is plainly out of sight; a position that is
    // not a number passes them all.
    const glm::vec3 d = filed.position - test.point;
    if (std::fabs(d.x) > test.reach || std::fabs(d.z) > test.reach) {
        return false;
    }
    const float squared = glm::dot(d, d);
    if (squared > test.reach * test.reach || squared < test.closeSquared) {
        return false;
    }
    if (test.cone) {
        const float along = glm::dot(d, test.forward);
        if (along < 0.0f || along * along < test.cosSquared * squared * test.forwardSquared) {
            return false;
        }
    }
    const Entry& entry = _entries[filed.index];
    if (entry.key == self) {
        return true;
    }
    if (RoadUser* vehicle = entry.vehicle.Get()) {
        out.push_back(Nearby{vehicle, &entry.listings});
        if (found != nullptr) {
            found->push_back(filed.index);
        }
    }
    return true;
}

void WayOccupancy::Changed(int cell) {
    if (cell == kOutside) {
        _outsideChangedAt = ++_changes;
    } else if (cell >= 0) {
        _cellChangedAt[static_cast<size_t>(cell)] = ++_changes;
    }
}

inline bool WayOccupancy::SameSight(const Sight& a, const Sight& b) {
    return SameBits(a.point, b.point) && SameBits(a.forward, b.forward) &&
           SameBits(a.reach, b.reach) && SameBits(a.ignoreCloser, b.ignoreCloser) &&
           SameBits(a.halfAngleDegrees, b.halfAngleDegrees);
}

void WayOccupancy::FindInSight(const Sight& sight, const RoadUser* self, std::vector<Nearby>& out) {
    Refresh();
    Find(sight, self, out, nullptr, false);
}

bool WayOccupancy::FindInSight(const Sight& sight, const RoadUser* self, std::vector<Nearby>& out,
                               Look& last) {
    Refresh();
    // The same sight over a grid laid out as when the look was kept: it covers the same cells.
    const bool cellsKnown =
        last._at != 0 && last._at >= _everythingChangedAt && SameSight(last._sight, sight);
    if (cellsKnown && StillHolds(last, self)) {
        return true;
    }
    last._sight = sight;
    last._self = self;
    last._found.clear();
    Find(sight, self, out, &last, cellsKnown);
    return false;
}

bool WayOccupancy::StillHolds(const Look& last, const RoadUser* self) const {
    if (last._self != self || _outsideChangedAt > last._at) {
        return false;
    }
    for (int z = last._z0; z <= last._z1; ++z) {
        const int row = (z - _minZ) * _width - _minX;
        for (int x = last._x0; x <= last._x1; ++x) {
            if (_cellChangedAt[static_cast<size_t>(row + x)] > last._at) {
                return false;
            }
        }
    }
    // A vehicle found may have been destroyed since, unheard of: a new look leaves it out.
    for (uint32_t index : last._found) {
        if (!_entries[index].vehicle) {
            return false;
        }
    }
    return true;
}

void WayOccupancy::CellsInSight(const Sight& sight, const Test& test, int& x0, int& x1, int& z0,
                                int& z1) const {
    // The cells under the box around what can be seen: the sector ahead when the vehicle looks
    // along the ground, else the whole square around it.
    const glm::vec3& p = sight.point;
    const float w = test.reach;
    float minX = p.x - w;
    float maxX = p.x + w;
    float minZ = p.z - w;
    float maxZ = p.z + w;
    const glm::vec2 flat(sight.forward.x, sight.forward.z);
    const float flatLength = glm::length(flat);
    if (test.cone && std::fabs(sight.forward.y) <= 1e-3f * flatLength) {
        const glm::vec2 ahead = flat / flatLength;
        const float c = _angleCos;
        const float n = _angleSin;
        const glm::vec2 edges[] = {ahead,
                                   {ahead.x * c - ahead.y * n, ahead.x * n + ahead.y * c},
                                   {ahead.x * c + ahead.y * n, -ahead.x * n + ahead.y * c}};
        minX = maxX = p.x;
        minZ = maxZ = p.z;
        auto take = [&](const glm::vec2& direction) {
            minX = std::min(minX, p.x + w * direction.x);
            maxX = std::max(maxX, p.x + w * direction.x);
            minZ = std::min(minZ, p.z + w * direction.y);
            maxZ = std::max(maxZ, p.z + w * direction.y);
        };
        for (const glm::vec2& edge : edges) {
            take(edge);
        }
        for (const glm::vec2 axis :
             {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
            if (glm::dot(axis, ahead) >= c) {
                take(axis);
            }
        }
        const float pad = 0.01f * w + 0.001f;
        minX -= pad;
        maxX += pad;
        minZ -= pad;
        maxZ += pad;
    }
    if (!CellCoordinate(minX, _cellSize, x0) || !CellCoordinate(maxX, _cellSize, x1) ||
        !CellCoordinate(minZ, _cellSize, z0) || !CellCoordinate(maxZ, _cellSize, z1)) {
        x0 = z0 = 0;
        x1 = z1 = -1;
        return;
    }
    x0 = std::max(x0, _minX);
    x1 = std::min(x1, _minX + _width - 1);
    z0 = std::max(z0, _minZ);
    z1 = std::min(z1, _minZ + _depth - 1);
}

void WayOccupancy::Find(const Sight& sight, const RoadUser* self, std::vector<Nearby>& out,
                        Look* look, bool cellsKnown) {
    out.clear();
    std::vector<uint32_t>* found = nullptr;
    int keptX0 = 0;
    int keptX1 = -1;
    int keptZ0 = 0;
    int keptZ1 = -1;
    if (look != nullptr) {
        keptX0 = look->_x0;
        keptX1 = look->_x1;
        keptZ0 = look->_z0;
        keptZ1 = look->_z1;
        // Made now; it covers no cell (the outside only) until the cells are known.
        look->_at = _changes;
        look->_x0 = look->_z0 = 0;
        look->_x1 = look->_z1 = -1;
        found = &look->_found;
    }
    Test test;
    test.point = sight.point;
    test.forward = sight.forward;
    test.reach = sight.reach * 1.001f + 0.001f;
    test.closeSquared = sight.ignoreCloser * sight.ignoreCloser * 0.99f;
    test.forwardSquared = glm::dot(sight.forward, sight.forward);
    const float halfAngle = sight.halfAngleDegrees + 1.0f;
    if (!(halfAngle == _angleFor)) {
        _angleFor = halfAngle;
        _angleCos = std::cos(glm::radians(halfAngle));
        _angleSin = std::sin(glm::radians(halfAngle));
    }
    const float cosine = _angleCos;
    test.cosSquared = cosine * cosine;
    test.cone = halfAngle < 90.0f && test.forwardSquared > 1e-20f;
    if (!IsFinite(sight.point) || !IsFinite(sight.forward) || !(test.reach < 1e6f) ||
        !(halfAngle > 0.0f)) {
        // Nothing to go by: every vehicle, as the rule itself would look at them.
        test.reach = std::numeric_limits<float>::infinity();
        test.closeSquared = 0.0f;
        test.cone = false;
        if (look != nullptr) {
            look->_at = 0;  // it covered every cell: not kept
        }
        for (uint32_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i].used) {
                Consider(Filed{_entries[i].position, i}, test, self, out, found);
            }
        }
        return;
    }
    for (const Filed& filed : _outside) {
        Consider(filed, test, self, out, found);
    }
    if (_width == 0) {
        return;
    }
    int x0 = 0;
    int x1 = -1;
    int z0 = 0;
    int z1 = -1;
    if (look != nullptr && cellsKnown) {
        // The same sight over the same grid covers the same cells.
        x0 = keptX0;
        x1 = keptX1;
        z0 = keptZ0;
        z1 = keptZ1;
    } else {
        CellsInSight(sight, test, x0, x1, z0, z1);
    }
    if (look != nullptr && x0 <= x1 && z0 <= z1) {
        look->_x0 = x0;
        look->_x1 = x1;
        look->_z0 = z0;
        look->_z1 = z1;
    }
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // Vehicles held on one spot (a queue at its start) are often filed one after the
            // other: one on the very spot of a vehicle just left out is left out as well.
            const glm::vec3* outOfSight = nullptr;
            for (const Filed& filed :
                 _cells[static_cast<size_t>((z - _minZ) * _width + (x - _minX))]) {
                if (outOfSight != nullptr && SameBits(filed.position, *outOfSight)) {
                    continue;
                }
                if (!Consider(filed, test, self, out, found)) {
                    outOfSight = &filed.position;
                }
            }
        }
    }
}

void WayOccupancy::File(uint32_t index) {
    Entry& entry = _entries[index];
    entry.cell = CellOf(entry.position);
    CellList(entry.cell).push_back(Filed{entry.position, index});
    Changed(entry.cell);
}

void WayOccupancy::Unfile(uint32_t index) {
    Entry& entry = _entries[index];
    if (entry.cell != kUnfiled) {
        std::vector<Filed>& list = CellList(entry.cell);
        auto it = std::find_if(list.begin(), list.end(),
                               [index](const Filed& filed) { return filed.index == index; });
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
        Changed(entry.cell);
    }
    entry.cell = kUnfiled;
}

std::vector<WayOccupancy::Filed>& WayOccupancy::CellList(int cell) {
    return cell == kOutside ? _outside : _cells[static_cast<size_t>(cell)];
}

int WayOccupancy::CellOf(const glm::vec3& point) {
    int cx = 0;
    int cz = 0;
    if (!IsFinite(point) || !CellCoordinate(point.x, _cellSize, cx) ||
        !CellCoordinate(point.z, _cellSize, cz)) {
        return kOutside;
    }
    if (cx < _minX || cx >= _minX + _width || cz < _minZ || cz >= _minZ + _depth) {
        Grow(cx, cz);
        if (cx < _minX || cx >= _minX + _width || cz < _minZ || cz >= _minZ + _depth) {
            return kOutside;
        }
    }
    return (cz - _minZ) * _width + (cx - _minX);
}

void WayOccupancy::Grow(int cx, int cz) {
    int minX = _width == 0 ? cx : std::min(_minX, cx);
    int minZ = _depth == 0 ? cz : std::min(_minZ, cz);
    int maxX = _width == 0 ? cx : std::max(_minX + _width - 1, cx);
    int maxZ = _depth == 0 ? cz : std::max(_minZ + _depth - 1, cz);
    minX -= kGrowthMargin;
    minZ -= kGrowthMargin;
    maxX += kGrowthMargin;
    maxZ += kGrowthMargin;
    if (maxX - minX + 1 > kMaxCellsPerSide || maxZ - minZ + 1 > kMaxCellsPerSide) {
        return;  // too far from the others: the point stays outside the grid
    }
    _minX = minX;
    _minZ = minZ;
    _width = maxX - minX + 1;
    _depth = maxZ - minZ + 1;
    _cells.assign(static_cast<size_t>(_width) * static_cast<size_t>(_depth), {});
    _cellChangedAt.assign(_cells.size(), 0);
    _everythingChangedAt = ++_changes;
    for (uint32_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = _entries[i];
        if (entry.used && entry.cell >= 0) {
            entry.cell = kUnfiled;
            File(i);
        }
    }
}

}  // namespace carlot::traffic
