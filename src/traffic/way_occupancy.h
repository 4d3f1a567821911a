#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::traffic {

class RoadUser;
class Way;

/* Where the vehicles registered on ways are, for the give-way check: it mirrors every way's
   vehicle list and files each listed vehicle in a grid of square cells by its world position, so
   a look finds the few vehicles within sight without going through every vehicle on the route's
   ways. It hears of every move through the vehicles' position listeners, so the grid always has
   the positions the check itself would read. One per scene, made at the first registration. */
class WayOccupancy final : public platform::PositionListener {
public:
    /* A way a vehicle is listed on, and when it was listed there: later entries of one way's
       list have larger numbers, so the numbers give the list's order. */
    struct Listing {
        const Way* way;
        uint64_t listed;
    };
    /* A vehicle found near a point, and the ways it is listed on. */
    struct Nearby {
        RoadUser* vehicle;
        const std::vector<Listing>* listings;
    };

    /* Cells as wide as the default sight of a vehicle: a look ahead covers two or three of them
       each way. */
    static constexpr float kCellSize = 3.0f;

    explicit WayOccupancy(float cellSize = kCellSize);
    ~WayOccupancy();
    WayOccupancy(const WayOccupancy&) = delete;
    WayOccupancy& operator=(const WayOccupancy&) = delete;

    /* The scene's occupancy; made when first asked for. */
    static WayOccupancy& Of(platform::Scene& scene);

    /* Way calls these when a vehicle joins or leaves its list. */
    void Listed(const Way& way, RoadUser& vehicle);
    void Unlisted(const Way& way, const RoadUser& vehicle);

    /* What a vehicle can see: the points within `reach` of `point`, but not closer than
       `ignoreCloser`, whose direction from it is at most `halfAngleDegrees` off `forward` (0 to
       90). */
    struct Sight {
        glm::vec3 point;
        glm::vec3 forward;
        float reach;
        float ignoreCloser;
        float halfAngleDegrees;
    };

    /* The live listed vehicles other than `self` in sight (a little more, never fewer: every
       vehicle for a sight that is not a number), in no particular order. Replaces the contents
       of `out`; valid until the next change of a listing. */
    void FindInSight(const Sight& sight, const RoadUser* self, std::vector<Nearby>& out);

    /* A caller's last look, kept so that the same look again, with nothing filed, moved or
       listed in the cells it covered since, is answered without going through them. */
    class Look {
    public:
        /* Forgets the look: the next one goes through the cells. */
        void Forget() { _at = 0; }

    private:
        friend class WayOccupancy;
        Sight _sight{};
        const RoadUser* _self = nullptr;
        uint64_t _at = 0;  // the occupancy's change count when made; 0: no look kept
        int _x0 = 0;
        int _x1 = -1;
        int _z0 = 0;
        int _z1 = -1;
        std::vector<uint32_t> _found;  // the entries of `out`, in its order
    };
    /* The same as FindInSight, with `last` the look that last filled `out`: true when `out` is
       left as that look left it, because it would be found again in the same order; false when
       it is found anew (and `last` becomes this look). */
    bool FindInSight(const Sight& sight, const RoadUser* self, std::vector<Nearby>& out,
                     Look& last);

    /* How many vehicles are filed (listed on at least one way). */
    size_t Count() const { return _byVehicle.size(); }

    void OnPositionForgotten(uint32_t cookie) override;

private:
    struct Entry {
        platform::Handle<RoadUser> vehicle;
        platform::Handle<platform::GameObject> body;
        const RoadUser* key = nullptr;  // the vehicle's address, for the index
        glm::vec3 position{0.0f};
        int cell = kUnfiled;
        bool moved = false;
        bool used = false;
        std::vector<Listing> listings;
    };
    /* An entry as a cell holds it: the position next to the index, so a look reads one line. */
    struct Filed {
        glm::vec3 position;
        uint32_t index;
    };
    /* The sight as a look tests it, with the margins that keep it from missing a vehicle. */
    struct Test;

    static constexpr int kUnfiled = -2;
    static constexpr int kOutside = -1;  // filed with the vehicles too far out for the grid

    uint32_t EntryOf(RoadUser& vehicle);
    /* Whether `last`, kept for the same sight over the same grid, still answers for `self`. */
    bool StillHolds(const Look& last, const RoadUser* self) const;
    /* Notes a change of what the cell `cell` holds (kOutside included). */
    void Changed(int cell);
    /* Adds the vehicle filed as `filed` to `out` when it may be in sight and is another live
       one; false when its position is out of sight. */
    bool Consider(const Filed& filed, const Test& test, const RoadUser* self,
                  std::vector<Nearby>& out, std::vector<uint32_t>* found) const;
    /* Fills `out`, and the cells covered into `look` when there is one; `cellsKnown`: `look`
       was made for the same sight over the same grid, so it covers the cells to look in. */
    void Find(const Sight& sight, const RoadUser* self, std::vector<Nearby>& out, Look* look,
              bool cellsKnown);
    /* The cells under the box around what `sight` can see (an empty range for none). */
    void CellsInSight(const Sight& sight, const Test& test, int& x0, int& x1, int& z0,
                      int& z1) const;
    static bool SameSight(const Sight& a, const Sight& b);
    std::vector<Filed>& CellList(int cell);
    void Drop(uint32_t index);
    /* Files the moved vehicles again at their current positions. */
    void Refresh();
    void File(uint32_t index);
    void Unfile(uint32_t index);
    /* The cell index of a point, growing the grid to hold it; kOutside far out or not a number. */
    int CellOf(const glm::vec3& point);
    void Grow(int cx, int cz);

    float _cellSize;
    // The cosine and sine of the last widened half angle of sight: the same for every look.
    float _angleFor = std::numeric_limits<float>::quiet_NaN();
    float _angleCos = 1.0f;
    float _angleSin = 0.0f;
    std::vector<Entry> _entries;
    std::vector<uint32_t> _freeEntries;
    std::unordered_map<const RoadUser*, uint32_t> _byVehicle;
    std::vector<uint32_t> _moved;
    uint64_t _nextListing = 1;
    // Changes counted for kept looks: each cell's last change, and the last that may have moved
    // every answer (the grid laid out again, the entries moved in memory).
    uint64_t _changes = 1;
    uint64_t _everythingChangedAt = 1;
    uint64_t _outsideChangedAt = 0;
    std::vector<uint64_t> _cellChangedAt;

    // The grid: cells [_minX, _minX + _width) by [_minZ, _minZ + _depth), row by row, and the
    // vehicles that stand too far out for it.
    int _minX = 0;
    int _minZ = 0;
    int _width = 0;
    int _depth = 0;
    std::vector<std::vector<Filed>> _cells;
    std::vector<Filed> _outside;
};

}  // namespace carlot::traffic
