#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace carlot::platform {

/* The walkable cells of a navigation area and the searches over them, in cell units: cell (x, y)
   covers [x, x + 1) x [y, y + 1). Walkers move between the eight neighbours of a cell, diagonally
   only where both cells beside the diagonal are walkable (no cutting of corners). Keeps its
   search scratch between queries, so a search allocates nothing once the buffers have grown. */
class NavigationGrid {
public:
    /* Straight and diagonal step costs of the searches (1.414 : 1). */
    static constexpr uint32_t kStraightCost = 1000;
    static constexpr uint32_t kDiagonalCost = 1414;

    /* Resizes to width x height cells, none of them walkable. */
    void Reset(int width, int height);

    /* Size in cells. */
    int Width() const { return _width; }
    int Height() const { return _height; }
    /* True if (x, y) is a cell of the grid. */
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
    /* False outside the grid. */
    bool Walkable(int x, int y) const {
        return Contains(x, y) && _cells[static_cast<size_t>(y) * _width + x] != 0;
    }
    /* Ignored outside the grid. */
    void SetWalkable(int x, int y, bool walkable);

    /* True if the segment a-b crosses no blocked cell. A segment may run along the border of a
       blocked cell or touch its corner, but may not squeeze between two blocked cells that only
       touch at a corner, nor run between blocked cells on both sides of a cell border. */
    bool LineOfSight(glm::dvec2 a, glm::dvec2 b) const;

    /* Cost-optimal path between two walkable cells (jump point search). `jumpPoints` receives the
       turning cells from start to goal; consecutive ones lie on one straight or diagonal line.
       False (and `jumpPoints` empty) when no path exists. */
    bool FindPath(glm::ivec2 start, glm::ivec2 goal, std::vector<glm::ivec2>& jumpPoints);

    /* The cell reachable from `start` (walkable) whose nearest point is closest to `target`;
       ties go to the cell found first in breadth-first order. */
    glm::ivec2 NearestReachable(glm::ivec2 start, glm::dvec2 target);

    /* Octile distance in step-cost units. */
    static uint32_t Octile(glm::ivec2 a, glm::ivec2 b);

private:
    /* One direction of the bit planes: rows (lines are y, positions x) or columns. */
    struct Plane {
        const uint64_t*
            bits;  // line l starts at bits + (l + 1) * words; lines -1 and `lines` are 0
        int words;
        int lines;
        int length;
    };

    struct Node {
        uint32_t stamp = 0;
        uint32_t g = 0;
        int32_t parent = -1;
        uint32_t closed = 0;
    };

    struct OpenEntry {
        uint64_t key;
        int32_t cell;
    };

    Plane Rows() const { return {_rows.data(), _rowWords, _height, _width}; }
    Plane Columns() const { return {_columns.data(), _columnWords, _width, _height}; }
    static bool PlaneCell(const Plane& plane, int line, int pos);
    static bool PlaneRangeFree(const Plane& plane, int line, int lo, int hi);
    /* Segment sweep over the lines of a plane; a and b are (position, line) with
       |b.x - a.x| >= |b.y - a.y|. */
    static bool SweepLines(const Plane& plane, glm::dvec2 a, glm::dvec2 b);
    /* Straight jump along one line from position `start` in direction `dir`: the position of the
       first cell with a forced neighbour or the goal (`goal`, -1 if not on this line), or -1 when
       a blocked cell comes first. */
    static int ScanLine(const Plane& plane, int line, int start, int dir, int goal);

    int JumpStraight(int x, int y, int dx, int dy) const;
    int JumpDiagonal(int x, int y, int dx, int dy) const;
    int Index(int x, int y) const { return y * _width + x; }
    uint32_t NextStamp();
    void Open(int cell, uint32_t g, int parent, glm::ivec2 goal);

    int _width = 0;
    int _height = 0;
    int _rowWords = 0;
    int _columnWords = 0;
    std::vector<uint8_t> _cells;
    std::vector<uint64_t> _rows;
    std::vector<uint64_t> _columns;

    // Search scratch, kept between queries.
    std::vector<Node> _nodes;
    std::vector<OpenEntry> _open;
    std::vector<int32_t> _queue;
    uint32_t _stamp = 0;
    glm::ivec2 _goal{-1};
};

}  // namespace carlot::platform
