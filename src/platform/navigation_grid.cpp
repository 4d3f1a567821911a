/*
 * Answers sight and path queries on a grid of walkable cells, mostly by testing words of 64 cells
 * with bit operations. Cells are kept as bytes, as row bits and as column bits, so a line in
 * either direction can be read as consecutive words. FindPath takes the most promising cell from a
 * heap, jumps from it with JumpStraight and JumpDiagonal, which rest on ScanLine, and opens the
 * cells where the jumps land. FindPath and NearestReachable share node records, told apart by a
 * stamp per search. Reset must come before SetWalkable, because it wipes all cells.
 */
#include "platform/navigation_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/common.hpp>

namespace carlot::platform {
namespace {

// Tolerance, in cells, for points that sit on cell borders.
constexpr double kEps = 1e-9;
// Segments flatter than this along a plane's lines are treated as running along one line.
constexpr double kFlat = 1e-6;

// floor and ceil for values well inside the int range, without a library call.
int FastFloor(double v) {
    const int i = static_cast<int>(v);
    // The cast cuts toward zero, so a negative fraction must go one lower: -0.5 casts to 0 and
    // becomes -1.
    return i - (v < i ? 1 : 0);
}

int FastCeil(double v) {
    const int i = static_cast<int>(v);
    // The cast already rounds negative values up, so only a positive fraction adds one: 2.3 gives
    // 3, -2.3 gives -2.
    return i + (v > i ? 1 : 0);
}

// The standard heap functions keep the largest element on top, so ordering by "greater" puts the
// smallest key there. Equal keys fall back to the lower cell index, which makes the order of
// expansion repeatable.
bool OpenGreater(uint64_t keyA, int32_t cellA, uint64_t keyB, int32_t cellB) {
    return keyA != keyB ? keyA > keyB : cellA > cellB;
}

}  // namespace

// Each line of bits is rounded up to whole words, so 65 cells take two, and the spare bits stay 0,
// which reads as blocked. The two extra lines are blank borders that let ScanLine read both
// neighbours of an edge line without a bounds check.
void NavigationGrid::Reset(int width, int height) {
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _rowWords = (_width + 63) / 64;
    _columnWords = (_height + 63) / 64;
    _cells.assign(static_cast<size_t>(_width) * _height, 0);
    _rows.assign(static_cast<size_t>(_height + 2) * _rowWords, 0);
    _columns.assign(static_cast<size_t>(_width + 2) * _columnWords, 0);
    _nodes.assign(_cells.size(), Node{});
    // Cleared nodes carry mark 0 and NextStamp returns at least 1, so no node looks visited to the
    // first search.
    _stamp = 0;
}

// Writes the same state to the byte and to both bit planes. Sight tests and straight scans read
// the planes while single-cell checks read the bytes, so a cell changed in just one of them would
// make the searches disagree.
void NavigationGrid::SetWalkable(int x, int y, bool walkable) {
    if (!Contains(x, y)) {
        return;
    }
    _cells[static_cast<size_t>(Index(x, y))] = walkable ? 1 : 0;
    // Line y is stored at y + 1 because the blank border line comes first. Cell x = 70 is bit 6 of
    // word 1.
    uint64_t& row = _rows[static_cast<size_t>(y + 1) * _rowWords + (x >> 6)];
    uint64_t& column = _columns[static_cast<size_t>(x + 1) * _columnWords + (y >> 6)];
    const uint64_t rowBit = 1ull << (x & 63);
    const uint64_t columnBit = 1ull << (y & 63);
    row = walkable ? (row | rowBit) : (row & ~rowBit);
    column = walkable ? (column | columnBit) : (column & ~columnBit);
}

// Reports positions outside the plane as blocked, so callers may ask about the neighbours of an
// edge cell.
bool NavigationGrid::PlaneCell(const Plane& plane, int line, int pos) {
    if (line < 0 || line >= plane.lines || pos < 0 || pos >= plane.length) {
        return false;
    }
    const uint64_t word = plane.bits[static_cast<size_t>(line + 1) * plane.words + (pos >> 6)];
    return ((word >> (pos & 63)) & 1u) != 0;
}

// Tests the inclusive range lo to hi a word at a time. For 60 to 70 it checks bits 60 to 63 of
// word 0 and bits 0 to 6 of word 1. An empty range counts as not free.
bool NavigationGrid::PlaneRangeFree(const Plane& plane, int line, int lo, int hi) {
    if (line < 0 || line >= plane.lines || lo < 0 || hi >= plane.length || lo > hi) {
        return false;
    }
    const uint64_t* bits = plane.bits + static_cast<size_t>(line + 1) * plane.words;
    const int lastWord = hi >> 6;
    for (int w = lo >> 6; w <= lastWord; ++w) {
        uint64_t mask = ~0ull;
        if (w == (lo >> 6)) {
            mask &= ~0ull << (lo & 63);
        }
        // When hi is the last bit of its word the mask stays whole, since the shift below would be
        // by 64, which is undefined.
        if (w == lastWord && (hi & 63) != 63) {
            mask &= (1ull << ((hi & 63) + 1)) - 1;
        }
        if ((bits[w] & mask) != mask) {
            return false;
        }
    }
    return true;
}

bool NavigationGrid::LineOfSight(glm::dvec2 a, glm::dvec2 b) const {
    // Both ends must lie on the grid (this also turns away NaN).
    const auto onGrid = [this](glm::dvec2 p) {
        // The far edges are included because a point may lie on the outer border. Comparisons with
        // NaN are false, so such a point fails here before any cast to int.
        return p.x >= 0.0 && p.y >= 0.0 && p.x <= _width && p.y <= _height;
    };
    if (!onGrid(a) || !onGrid(b)) {
        return false;
    }
    const glm::dvec2 d = b - a;
    // Too short to have a usable direction, so the cell holding the start decides.
    if (std::abs(d.x) < kFlat && std::abs(d.y) < kFlat) {
        return Walkable(FastFloor(a.x), FastFloor(a.y));
    }
    // Sweep across the fewer lines: rows for flat segments, columns for steep ones.
    if (std::abs(d.x) >= std::abs(d.y)) {
        return SweepLines(Rows(), a, b);
    }
    // Swapping x and y lets the same sweep work on columns, where the line is x and the position
    // is y.
    return SweepLines(Columns(), {a.y, a.x}, {b.y, b.x});
}

bool NavigationGrid::SweepLines(const Plane& plane, glm::dvec2 a, glm::dvec2 b) {
    // Sight is the same both ways, so the ends are ordered to make the sweep always climb through
    // the lines.
    if (a.y > b.y) {
        std::swap(a, b);
    }
    const double dl = b.y - a.y;
    const double dp = b.x - a.x;
    // Handled apart because the slope below divides by dl.
    if (dl < kFlat) {
        const double line = 0.5 * (a.y + b.y);
        const double pmin = std::min(a.x, b.x);
        const double pmax = std::max(a.x, b.x);
        int lo = FastFloor(pmin + kEps);
        // The tolerance keeps cells that are merely touched out of the range: a segment from 2.0
        // to 5.0 covers cells 2 to 4, not 5.
        int hi = FastCeil(pmax - kEps) - 1;
        if (hi < lo) {
            lo = hi = FastFloor(0.5 * (pmin + pmax));
        }
        const int border = FastFloor(line + 0.5);
        if (std::abs(line - border) >= kEps) {
            return PlaneRangeFree(plane, FastFloor(line), lo, hi);
        }
        // Running along a cell border: one side must be free at every step, and the free side
        // may not switch across a corner where the two blocked cells touch.
        const int above = border;
        bool lastBelowFree = true;
        bool lastAboveFree = true;
        for (int p = lo; p <= hi; ++p) {
            const bool belowFree = PlaneCell(plane, above - 1, p);
            const bool aboveFree = PlaneCell(plane, above, p);
            if (!belowFree && !aboveFree) {
                return false;
            }
            // If only the upper cell is free at step 4 and only the lower one at step 5, the
            // segment would have to slip through the point where the blocked cells meet.
            if ((!lastBelowFree && !aboveFree) || (!lastAboveFree && !belowFree)) {
                return false;
            }
            lastBelowFree = belowFree;
            lastAboveFree = aboveFree;
        }
        return true;
    }

    // The ends lie on the grid (LineOfSight checks), so every line and position below does.
    const double slope = dp / dl;
    const int first = FastFloor(a.y + kEps);
    const int last = FastCeil(b.y - kEps) - 1;
    const uint64_t* bits = plane.bits + static_cast<size_t>(first + 1) * plane.words;
    double enter = a.x;  // position where the segment enters the current line
    double leave = a.x + (first + 1 - a.y) * slope;
    for (int line = first;; ++line, bits += plane.words, leave += slope) {
        const bool final = line == last;
        const double exit = final ? b.x : leave;
        const double pmin = std::min(enter, exit);
        const double pmax = std::max(enter, exit);
        int lo = static_cast<int>(pmin + kEps);
        int hi = FastCeil(pmax - kEps) - 1;
        // A sliver shorter than the tolerances can leave an empty range, so the cell under its
        // middle is tested. The upper limit keeps a sliver on the far edge inside the plane.
        if (hi < lo) {
            lo = hi = std::min(static_cast<int>(0.5 * (pmin + pmax)), plane.length - 1);
        }
        const int loWord = lo >> 6;
        const int hiWord = hi >> 6;
        const uint64_t loMask = ~0ull << (lo & 63);
        // Shifting right by 63 minus the bit keeps bits 0 to hi and never shifts by 64.
        const uint64_t hiMask = ~0ull >> (63 - (hi & 63));
        if (loWord == hiWord) {
            if ((bits[loWord] & loMask & hiMask) != (loMask & hiMask)) {
                return false;
            }
        } else {
            if ((bits[loWord] & loMask) != loMask || (bits[hiWord] & hiMask) != hiMask) {
                return false;
            }
            for (int w = loWord + 1; w < hiWord; ++w) {
                if (bits[w] != ~0ull) {
                    return false;
                }
            }
        }
        if (final) {
            return true;
        }
        // Passing exactly through a cell corner: the two cells beside it may not both be blocked.
        const int corner = static_cast<int>(exit + 0.5);
        if (std::abs(exit - corner) < kEps) {
            // With a rising slope the segment goes from cell corner - 1 on this line to cell
            // corner on the next, so the other two cells around that point are the pair to test. A
            // falling slope mirrors this.
            const bool pinched =
                slope > 0.0
                    ? !PlaneCell(plane, line, corner) && !PlaneCell(plane, line + 1, corner - 1)
                    : !PlaneCell(plane, line, corner - 1) && !PlaneCell(plane, line + 1, corner);
            if (pinched) {
                return false;
            }
        }
        enter = exit;
    }
}

// Finds the stopping cell with a few word operations instead of stepping. In each word it marks
// blocked cells, cells with a forced neighbour and the goal, then takes the first mark in the
// direction of travel. If that cell is blocked the jump fails, even when another mark falls on it.
int NavigationGrid::ScanLine(const Plane& plane, int line, int start, int dir, int goal) {
    if (line < 0 || line >= plane.lines || start < 0 || start >= plane.length) {
        return -1;
    }
    const int words = plane.words;
    const uint64_t* here = plane.bits + static_cast<size_t>(line + 1) * words;
    const uint64_t* before = here - words;
    const uint64_t* after = here + words;
    // A cell has a forced neighbour when a side cell is free but the side cell one step back is
    // blocked: a shorter way around that corner may start here.
    if (dir > 0) {
        // Hides the cells behind the start. It applies to the first word only and is reset to all
        // ones after it.
        uint64_t first = ~0ull << (start & 63);
        for (int w = start >> 6; w < words; ++w) {
            const uint64_t carryBefore = w > 0 ? before[w - 1] >> 63 : 0;
            const uint64_t carryAfter = w > 0 ? after[w - 1] >> 63 : 0;
            // Shifting by one lines each side cell up with the one before it, and the carry brings
            // in bit 63 of the previous word. With side cell 9 blocked and 10 free, bit 10 is set
            // and the jump stops at 10.
            const uint64_t forced = (before[w] & ~((before[w] << 1) | carryBefore)) |
                                    (after[w] & ~((after[w] << 1) | carryAfter));
            uint64_t stop = ~here[w] | forced;
            if (goal >= 0 && (goal >> 6) == w) {
                stop |= 1ull << (goal & 63);
            }
            stop &= first;
            first = ~0ull;
            if (stop != 0) {
                const int bit = std::countr_zero(stop);
                return ((here[w] >> bit) & 1u) != 0 ? w * 64 + bit : -1;
            }
        }
        return -1;
    }
    // Keeps bits 0 to start, the cells still ahead when moving down. Bit 63 is taken apart because
    // the shift would be by 64.
    uint64_t first = (start & 63) == 63 ? ~0ull : (1ull << ((start & 63) + 1)) - 1;
    for (int w = start >> 6; w >= 0; --w) {
        const uint64_t carryBefore = w + 1 < words ? before[w + 1] << 63 : 0;
        const uint64_t carryAfter = w + 1 < words ? after[w + 1] << 63 : 0;
        const uint64_t forced = (before[w] & ~((before[w] >> 1) | carryBefore)) |
                                (after[w] & ~((after[w] >> 1) | carryAfter));
        uint64_t stop = ~here[w] | forced;
        if (goal >= 0 && (goal >> 6) == w) {
            stop |= 1ull << (goal & 63);
        }
        stop &= first;
        first = ~0ull;
        if (stop != 0) {
            // Moving down, the highest marked bit is the nearest one.
            const int bit = 63 - std::countl_zero(stop);
            return ((here[w] >> bit) & 1u) != 0 ? w * 64 + bit : -1;
        }
    }
    return -1;
}

int NavigationGrid::JumpStraight(int x, int y, int dx, int dy) const {
    if (dy == 0) {
        // The goal is passed on only if it lies on this line; otherwise the scan would stop at a
        // cell that merely shares its position.
        const int p = ScanLine(Rows(), y, x, dx, y == _goal.y ? _goal.x : -1);
        return p < 0 ? -1 : Index(p, y);
    }
    const int p = ScanLine(Columns(), x, y, dy, x == _goal.x ? _goal.y : -1);
    return p < 0 ? -1 : Index(x, p);
}

// Starts on the cell after the first diagonal step, whose side cells FindPath has already checked.
// It stops at the goal or where a straight scan from the current cell finds a jump point, because
// the path may turn there.
int NavigationGrid::JumpDiagonal(int x, int y, int dx, int dy) const {
    for (;;) {
        if (!Walkable(x, y)) {
            return -1;
        }
        if (x == _goal.x && y == _goal.y) {
            return Index(x, y);
        }
        if (JumpStraight(x + dx, y, dx, 0) >= 0 || JumpStraight(x, y + dy, 0, dy) >= 0) {
            return Index(x, y);
        }
        // Checked before each further step so that the walk does not cut a corner.
        if (!Walkable(x + dx, y) || !Walkable(x, y + dy)) {
            return -1;
        }
        x += dx;
        y += dy;
    }
}

// Takes as many diagonal steps as the shorter side allows and goes straight for the rest: 5 by 2
// cells costs 2 * 1414 + 3 * 1000 = 5828.
uint32_t NavigationGrid::Octile(glm::ivec2 a, glm::ivec2 b) {
    const uint32_t dx = static_cast<uint32_t>(std::abs(a.x - b.x));
    const uint32_t dy = static_cast<uint32_t>(std::abs(a.y - b.y));
    const uint32_t diagonal = std::min(dx, dy);
    return kDiagonalCost * diagonal + kStraightCost * (std::max(dx, dy) - diagonal);
}

// A new number makes all marks of earlier searches stale without touching the nodes. When the
// counter wraps to 0 the nodes are cleared, or old marks could match again.
uint32_t NavigationGrid::NextStamp() {
    if (++_stamp == 0) {
        std::fill(_nodes.begin(), _nodes.end(), Node{});
        _stamp = 1;
    }
    return _stamp;
}

// Records the better route to a cell and pushes a new heap entry. An earlier entry for the cell is
// left in the heap, and FindPath skips it once the cell is closed.
void NavigationGrid::Open(int cell, uint32_t g, int parent, glm::ivec2 goal) {
    Node& node = _nodes[static_cast<size_t>(cell)];
    node.stamp = _stamp;
    node.g = g;
    node.parent = parent;
    const uint32_t f = g + Octile({cell % _width, cell / _width}, goal);
    // Equal estimates: the node further along (larger g) first.
    const uint64_t key = (static_cast<uint64_t>(f) << 32) | (0xFFFFFFFFu - g);
    _open.push_back({key, cell});
    std::push_heap(_open.begin(), _open.end(), [](const OpenEntry& a, const OpenEntry& b) {
        return OpenGreater(a.key, a.cell, b.key, b.cell);
    });
}

bool NavigationGrid::FindPath(glm::ivec2 start, glm::ivec2 goal,
                              std::vector<glm::ivec2>& jumpPoints) {
    jumpPoints.clear();
    if (!Walkable(start.x, start.y) || !Walkable(goal.x, goal.y)) {
        return false;
    }
    if (start == goal) {
        jumpPoints.push_back(start);
        return true;
    }
    const uint32_t stamp = NextStamp();
    // The jump methods read the goal from this member, so it has to be set before the first jump.
    _goal = goal;
    _open.clear();
    Open(Index(start.x, start.y), 0, -1, goal);
    const int goalCell = Index(goal.x, goal.y);
    const auto greater = [](const OpenEntry& a, const OpenEntry& b) {
        return OpenGreater(a.key, a.cell, b.key, b.cell);
    };

    while (!_open.empty()) {
        std::pop_heap(_open.begin(), _open.end(), greater);
        const int cell = _open.back().cell;
        _open.pop_back();
        Node& node = _nodes[static_cast<size_t>(cell)];
        if (node.closed == stamp) {
            continue;  // an older, worse entry of a node already expanded
        }
        node.closed = stamp;
        if (cell == goalCell) {
            // The start has parent -1, which ends the walk back.
            for (int c = cell; c >= 0; c = _nodes[static_cast<size_t>(c)].parent) {
                jumpPoints.push_back({c % _width, c / _width});
            }
            std::reverse(jumpPoints.begin(), jumpPoints.end());
            return true;
        }

        const int x = cell % _width;
        const int y = cell / _width;
        glm::ivec2 dirs[8];
        int count = 0;
        // The start has no direction of arrival, so every neighbour is tried, diagonals only when
        // both side cells are free.
        if (node.parent < 0) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx != 0 || dy != 0) &&
                        (dx == 0 || dy == 0 || (Walkable(x + dx, y) && Walkable(x, y + dy)))) {
                        dirs[count++] = {dx, dy};
                    }
                }
            }
        } else {
            const int px = node.parent % _width;
            const int py = node.parent / _width;
            // The parent can be many cells away, but a jump keeps one direction, so the signs
            // recover it: from (2, 3) to (7, 3) gives (1, 0).
            const int dx = (x > px) - (x < px);
            const int dy = (y > py) - (y < py);
            if (dx != 0 && dy != 0) {
                const bool alongX = Walkable(x + dx, y);
                const bool alongY = Walkable(x, y + dy);
                if (alongY) {
                    dirs[count++] = {0, dy};
                }
                if (alongX) {
                    dirs[count++] = {dx, 0};
                }
                if (alongX && alongY) {
                    dirs[count++] = {dx, dy};
                }
            } else {
                // Straight on, and round the corners that made this a jump point: a side cell
                // whose cell one step back is blocked.
                const glm::ivec2 ahead(dx, dy);
                const glm::ivec2 side(dy, dx);  // either perpendicular
                const bool next = Walkable(x + dx, y + dy);
                if (next) {
                    dirs[count++] = ahead;
                }
                for (const int s : {1, -1}) {
                    const glm::ivec2 d = side * s;
                    // The same condition that makes ScanLine stop. If the cell one step back were
                    // free, the side cell could be reached as cheaply without passing through
                    // here.
                    if (Walkable(x + d.x, y + d.y) && !Walkable(x + d.x - dx, y + d.y - dy)) {
                        dirs[count++] = d;
                        if (next) {
                            dirs[count++] = ahead + d;
                        }
                    }
                }
            }
        }

        for (int i = 0; i < count; ++i) {
            const glm::ivec2 dir = dirs[i];
            const int jump = (dir.x != 0 && dir.y != 0)
                                 ? JumpDiagonal(x + dir.x, y + dir.y, dir.x, dir.y)
                                 : JumpStraight(x + dir.x, y + dir.y, dir.x, dir.y);
            if (jump < 0) {
                continue;
            }
            const Node& next = _nodes[static_cast<size_t>(jump)];
            if (next.closed == stamp) {
                continue;
            }
            // A jump follows one straight or diagonal line over free cells, so the octile distance
            // is its exact cost.
            const uint32_t g = node.g + Octile({x, y}, {jump % _width, jump / _width});
            // A node with an older stamp holds a cost from another search, which must not be
            // compared.
            if (next.stamp != stamp || g < next.g) {
                Open(jump, g, cell, goal);
            }
        }
    }
    return false;
}

// Floods the whole region connected to the start and keeps the cell closest to the target. A
// blocked start is returned unchanged.
glm::ivec2 NavigationGrid::NearestReachable(glm::ivec2 start, glm::dvec2 target) {
    if (!Walkable(start.x, start.y)) {
        return start;
    }
    const uint32_t stamp = NextStamp();
    _queue.clear();
    _queue.push_back(Index(start.x, start.y));
    _nodes[static_cast<size_t>(_queue.back())].closed = stamp;
    glm::ivec2 best = start;
    double bestDistance = INFINITY;
    for (size_t head = 0; head < _queue.size(); ++head) {
        const int cell = _queue[head];
        const int x = cell % _width;
        const int y = cell / _width;
        // Measures to the nearest point of the cell's square, not its centre: for target (5.5,
        // 2.5) and cell (3, 2) that is (4, 2.5), a squared distance of 2.25.
        const glm::dvec2 nearest = glm::clamp(target, glm::dvec2(x, y), glm::dvec2(x + 1, y + 1));
        const glm::dvec2 d = nearest - target;
        const double distance = d.x * d.x + d.y * d.y;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = {x, y};
        }
        // Four directions are enough: a diagonal step needs both side cells free, so its end can
        // also be reached by two straight steps.
        static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : kSteps) {
            const int nx = x + step[0];
            const int ny = y + step[1];
            if (!Walkable(nx, ny)) {
                continue;
            }
            Node& next = _nodes[static_cast<size_t>(Index(nx, ny))];
            if (next.closed != stamp) {
                // Marked when queued rather than when visited, so a cell enters the queue once at
                // most.
                next.closed = stamp;
                _queue.push_back(Index(nx, ny));
            }
        }
    }
    return best;
}

}  // namespace carlot::platform
