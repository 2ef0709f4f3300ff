// Expanding the coarse plan into floor cells (SetTip), installing a ready grid (Assign), and the
// two queries the floor layout asks of the cells: a room's bounds and its exit points.
#include <algorithm>
#include <climits>

#include "core/log.h"
#include "core/random/xorshift.h"
#include "stratum/floor_bounds.h"
#include "stratum/rogue_map.h"

namespace ROGUE {

namespace {

// Block sizes beyond this make no playable floor; SetTip refuses them.
constexpr int kMaxBlockCells = 256;
// Draws of a room's rectangle before the widest one is taken.
constexpr int kRoomRedraws = 1000;

int draw_between(int a, int b) { return sorvane::Xorshift::shared_uniform_int(a, b); }

struct axis_t {
  std::vector<int> size;   // colw / rowh
  std::vector<int> start;  // colx / rowy
};

// Draws every column (or row) size and lays them out with one separator after each; the total.
int lay_out_axis(axis_t& axis, int count, int min_size, int max_size) {
  axis.size.resize(static_cast<std::size_t>(count));
  axis.start.resize(static_cast<std::size_t>(count));
  int total = 0;
  for (int i = 0; i < count; ++i) {
    axis.size[static_cast<std::size_t>(i)] = draw_between(min_size, max_size);
    axis.start[static_cast<std::size_t>(i)] = total;
    total += axis.size[static_cast<std::size_t>(i)] + 1;
  }
  return total;
}

// The first and last cell of a room along one axis: a draw inside its first block and one inside
// its last, redrawn until the span holds at least min_span cells. The minimum is first cut to the
// widest span the blocks allow, and after kRoomRedraws failed draws the widest span is taken, so
// the redraw always ends.
std::pair<int, int> draw_span(const axis_t& axis, int first, int last, int min_span) {
  const int lowest = axis.start[static_cast<std::size_t>(first)] + 2;
  const int highest = axis.start[static_cast<std::size_t>(last)] + axis.size[static_cast<std::size_t>(last)] - 3;
  min_span = std::min(min_span, highest - lowest + 1);
  for (int attempt = 0; attempt < kRoomRedraws; ++attempt) {
    const int lo =
        axis.start[static_cast<std::size_t>(first)] + draw_between(2, axis.size[static_cast<std::size_t>(first)] - 3);
    const int hi =
        axis.start[static_cast<std::size_t>(last)] + draw_between(2, axis.size[static_cast<std::size_t>(last)] - 3);
    if (hi - lo + 1 >= min_span) return {lo, hi};
  }
  return {lowest, highest};
}

// A door position along one axis for the block at `block`: a draw inside the block, kept off the
// room's corners and inside the block.
int draw_door(const axis_t& axis, int block, int room_lo, int room_hi) {
  const int start = axis.start[static_cast<std::size_t>(block)];
  const int size = axis.size[static_cast<std::size_t>(block)];
  int p = start + draw_between(0, size - 1);
  p = std::clamp(p, room_lo + 1, std::max(room_lo + 1, room_hi - 1));
  return std::clamp(p, start + 1, start + size - 1);
}

}  // namespace

bool CRogueMap::SetTip(int col_min, int row_min, int col_max, int row_max, int cell_room_min_w, int cell_room_min_h) {
  if (cells.empty() || width <= 0 || height <= 0) return false;
  col_min = std::max(col_min, 7);
  col_max = std::max(col_max, col_min);
  cell_room_min_w = std::min(std::max(cell_room_min_w, 3), col_max - 4);
  row_min = std::max(row_min, 7);
  row_max = std::max(row_max, row_min);
  cell_room_min_h = std::min(std::max(cell_room_min_h, 3), row_max - 4);
  if (col_max > kMaxBlockCells || row_max > kMaxBlockCells) return false;

  axis_t cols;
  axis_t rows;
  const int tip_width = lay_out_axis(cols, width, col_min, col_max);
  const int tip_height = lay_out_axis(rows, height, row_min, row_max);
  if (tip_width > kMaxFloorSide || tip_height > kMaxFloorSide) {
    ErrorPrintf("SetTip: a floor of %d x %d cells is refused; a side holds at most %d cells", tip_width, tip_height,
                kMaxFloorSide);
    return false;
  }
  floor_width = tip_width;
  floor_height = tip_height;
  floor_cells.assign(static_cast<std::size_t>(floor_width) * static_cast<std::size_t>(floor_height), SCell{});
  floor_rooms = rooms;

  // First pass: junction points of corridors, room rectangles and doors.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      SGenCell& block = at(x, y);
      if (block.kind == kCorridor) {
        const int jy =
            rows.start[static_cast<std::size_t>(y)] + draw_between(2, rows.size[static_cast<std::size_t>(y)] - 3);
        const int jx =
            cols.start[static_cast<std::size_t>(x)] + draw_between(2, cols.size[static_cast<std::size_t>(x)] - 3);
        for (auto& port : block.port) port = {jx, jy};
        continue;
      }
      if (block.kind != kRoom || block.room <= 0) continue;
      const SRoom& r = rooms[static_cast<std::size_t>(block.room - 1)];
      if (r.x != x || r.y != y) continue;
      const auto [left, right] = draw_span(cols, r.x, r.x + r.w - 1, cell_room_min_w);
      const auto [top, bottom] = draw_span(rows, r.y, r.y + r.h - 1, cell_room_min_h);
      floor_rooms[static_cast<std::size_t>(block.room - 1)] = {left, top, right - left + 1, bottom - top + 1};
      for (int c = r.x; c < r.x + r.w; ++c) at(c, r.y).port[N] = {draw_door(cols, c, left, right), top - 1};
      for (int c = r.x; c < r.x + r.w; ++c)
        at(c, r.y + r.h - 1).port[S] = {draw_door(cols, c, left, right), bottom + 1};
      for (int rr = r.y; rr < r.y + r.h; ++rr) at(r.x, rr).port[W] = {left - 1, draw_door(rows, rr, top, bottom)};
      for (int rr = r.y; rr < r.y + r.h; ++rr)
        at(r.x + r.w - 1, rr).port[E] = {right + 1, draw_door(rows, rr, top, bottom)};
    }
  }

  // Fills the inclusive rectangle between two points, clipped to the grid.
  const auto fill = [this](sorvane::horizontal_t<int> a, sorvane::horizontal_t<int> b, const SCell& cell) {
    const int x0 = std::max(std::min(a.x, b.x), 0);
    const int x1 = std::min(std::max(a.x, b.x), floor_width - 1);
    const int y0 = std::max(std::min(a.y, b.y), 0);
    const int y1 = std::min(std::max(a.y, b.y), floor_height - 1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) floor_cells[index_of(x, y, floor_width)] = cell;
    }
  };
  const auto set = [](sorvane::horizontal_t<int> p) { return p.x != -1 || p.y != -1; };
  const auto corridor_cell = [](int index) { return SCell{index, kCorridor, -1, 1, 0, 0, 0}; };

  // Second pass: rooms and the corridors across the separators.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int index = x + y * width;
      const SGenCell& block = at(x, y);
      if (block.kind == kRoom && block.room > 0) {
        const SRoom& r = rooms[static_cast<std::size_t>(block.room - 1)];
        if (r.x == x && r.y == y) {
          const SRoom& fr = floor_rooms[static_cast<std::size_t>(block.room - 1)];
          fill({fr.x, fr.y}, {fr.x + fr.w - 1, fr.y + fr.h - 1}, SCell{index, kRoom, block.room, 1, 0, 0, 0});
        }
      }
      const auto joins = [&](int side) {
        const int n = neighbour(index, side);
        if (block.kind == kRock || n < 0 || block.side[side] == kWall) return -1;
        const SGenCell& other = cells[static_cast<std::size_t>(n)];
        if (block.kind == kRoom && block.room > 0 && other.room == block.room) return -1;
        return n;
      };
      if (const int n = joins(E); n >= 0) {
        const auto own = block.port[E];
        const auto theirs = cells[static_cast<std::size_t>(n)].port[W];
        if (set(own) && set(theirs)) {
          const int sx = cols.start[static_cast<std::size_t>(x)] + cols.size[static_cast<std::size_t>(x)];
          fill(own, {sx, own.y}, corridor_cell(index));
          fill(theirs, {sx, theirs.y}, corridor_cell(n));
          fill({sx, own.y}, {sx, theirs.y}, corridor_cell(index));
        }
      }
      if (const int n = joins(S); n >= 0) {
        const auto own = block.port[S];
        const auto theirs = cells[static_cast<std::size_t>(n)].port[N];
        if (set(own) && set(theirs)) {
          const int sy = rows.start[static_cast<std::size_t>(y)] + rows.size[static_cast<std::size_t>(y)];
          fill(own, {own.x, sy}, corridor_cell(index));
          fill(theirs, {theirs.x, sy}, corridor_cell(n));
          fill({own.x, sy}, {theirs.x, sy}, corridor_cell(index));
        }
      }
    }
  }
  return true;
}

bool CRogueMap::Assign(int grid_width, int grid_height, const std::vector<SCell>& grid) {
  if (grid_width <= 0 || grid_height <= 0 ||
      grid.size() != static_cast<std::size_t>(grid_width) * static_cast<std::size_t>(grid_height)) {
    return false;
  }
  width = 1;
  height = 1;
  SGenCell block;
  block.kind = kRoom;
  block.room = 1;
  cells.assign(1, block);
  rooms.assign(1, SRoom{0, 0, 1, 1});
  floor_width = grid_width;
  floor_height = grid_height;
  floor_cells = grid;
  floor_rooms.assign(1, SRoom{0, 0, grid_width, grid_height});
  return true;
}

bool CRogueMap::FindRoomBounds(int room, int& x0, int& y0, int& x1, int& y1) const {
  x0 = y0 = INT_MAX;
  x1 = y1 = -1;
  for (int y = 0; y < floor_height; ++y) {
    for (int x = 0; x < floor_width; ++x) {
      if (floor_cells[index_of(x, y, floor_width)].room != room) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return x1 >= 0;
}

bool CRogueMap::CollectRoomBorder(int room, std::vector<sorvane::horizontal_t<int>>& out) const {
  if (room < 1 || room > static_cast<int>(rooms.size())) return false;
  const SRoom& r = rooms[static_cast<std::size_t>(room - 1)];
  const auto open = [](int side) { return side == kCorridor || side == kRoom || side == kForced; };
  const std::size_t before = out.size();
  const auto take = [&](int x, int y, int side) {
    if (inside(x, y) && open(at(x, y).side[side])) out.push_back(at(x, y).port[side]);
  };
  for (int c = r.x; c < r.x + r.w; ++c) {
    take(c, r.y, N);
    take(c, r.y + r.h - 1, S);
  }
  for (int rr = r.y; rr < r.y + r.h; ++rr) {
    take(r.x, rr, W);
    take(r.x + r.w - 1, rr, E);
  }
  return out.size() > before;
}

}  // namespace ROGUE
