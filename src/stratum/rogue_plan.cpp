// The coarse plan of a generated floor: which blocks are rooms, corridors or rock (SplitRect), which
// neighbouring blocks a passage joins (SetPass), the region count and the plan's text dump.
#include <algorithm>
#include <climits>
#include <deque>
#include <string>
#include <utility>

#include "core/log.h"
#include "core/random/xorshift.h"
#include "stratum/floor_bounds.h"
#include "stratum/rogue_map.h"

namespace ROGUE {

namespace {

using sorvane::global_rand;

// Builds a random grid of blocks, joins its loose parts, then settles for neighbouring non-rock
// blocks whether the side between them is open. CreateRogueMap runs SplitRect, SetPass and SetTip
// in that order, since SetPass works on the kinds and rooms SplitRect leaves. A side starts at 0
// (undecided) and ends as kWall, kForced or the kind of the block beyond. The mark field is
// scratch shared by the region count, the distance search and the dead-end search, so one
// overwrites another's marks. The draws come from one program-wide generator, so adding or
// reordering a draw changes the floor a seed gives.
constexpr int kOpposite[4] = {CRogueMap::E, CRogueMap::S, CRogueMap::W, CRogueMap::N};
// Indexed by side_id; N is (0, -1), so y grows southward.
constexpr int kDx[4] = {-1, 0, 1, 0};
constexpr int kDy[4] = {0, -1, 0, 1};
// The order in which fills and searches try neighbours: west, east, north, south.
constexpr int kSearchOrder[4] = {CRogueMap::W, CRogueMap::E, CRogueMap::N, CRogueMap::S};

// Bounds that keep bad parameters from running away: the largest plan side, and the number of
// fresh attempts SplitRect makes before it gives up.
constexpr int kMaxPlanSide = 64;
constexpr int kSplitAttempts = 10000;

// kForced counts as closed here but as open in is_open: a block entered by a forced passage with
// two other walls is still a dead end, so SetPass carries the passage on through it.
bool is_closed(int side) { return side == CRogueMap::kWall || side == CRogueMap::kForced; }
bool is_open(int side) { return side != CRogueMap::kWall && side != 0; }

// A uniform draw in [a, b] (either order) from the program-wide generator.
// A uniform draw between the two ends, both included, in whichever order they come.
int draw_between(int a, int b) { return sorvane::Xorshift::shared_uniform_int(std::min(a, b), std::max(a, b)); }

}  // namespace

// Works on x and y rather than on the index, so a step cannot wrap into the next row: in a 5-wide
// plan, east of block 4 is x = 5, which gives -1, not block 5.
int CRogueMap::neighbour(int index, int side) const {
  const int x = index % width + kDx[side];
  const int y = index / width + kDy[side];
  return inside(x, y) ? x + y * width : -1;
}

// Depth-first fill with its own stack. A block is marked when it is pushed, so it enters the stack
// once. Marks must be 0 beforehand for the blocks it may reach.
void CRogueMap::flood_region(int start, int label) {
  std::vector<int> stack{start};
  cells[static_cast<std::size_t>(start)].mark = label;
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    for (int side : kSearchOrder) {
      const int n = neighbour(i, side);
      // Only kWall stops the fill. Undecided sides pass, which lets SplitRect count regions by
      // adjacency before sides exist and lets SetPass count while some are still open questions.
      if (n < 0 || cells[static_cast<std::size_t>(i)].side[side] == kWall) continue;
      SGenCell& next = cells[static_cast<std::size_t>(n)];
      if (next.kind == kRock || next.mark != 0) continue;
      next.mark = label;
      stack.push_back(n);
    }
  }
}

// The label rises only while unmarked non-rock blocks remain, so a plan of nothing but rock also
// gives 1.
int CRogueMap::count_regions() {
  for (SGenCell& c : cells) c.mark = 0;
  int label = 1;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].kind == kRock || cells[i].mark != 0) continue;
    flood_region(static_cast<int>(i), label);
    const bool left =
        std::any_of(cells.begin(), cells.end(), [](const SGenCell& c) { return c.kind != kRock && c.mark == 0; });
    if (left) ++label;
  }
  return label;
}

bool CRogueMap::SplitRect(int room_min, int room_max, int plan_width, int plan_height, int room_min_w, int room_min_h,
                          int room_max_w, int room_max_h) {
  // The room sizes are taken as given for the checks and the free runs; only a draw swaps the ends
  // of a range in the wrong order. A room count below 1 asks for no room. Refused: a plan without
  // blocks or beyond the largest side, a room size minimum or maximum below 1 (the room check
  // divides by the minimum, and a room needs a cell), and a minimum count above the maximum, which
  // no attempt could reach.
  const bool valid = plan_width >= 1 && plan_height >= 1 && plan_width <= kMaxPlanSide && plan_height <= kMaxPlanSide &&
                     room_min_w >= 1 && room_min_h >= 1 && room_max_w >= 1 && room_max_h >= 1 && room_min <= room_max;
  if (!valid) return false;
  width = plan_width;
  height = plan_height;
  // Whole rooms of the minimum size that fit side by side: a 5 x 5 plan with 2 x 2 rooms holds 2 *
  // 2 = 4, so a minimum of 5 is refused before any draw.
  if ((height / room_min_h) * (width / room_min_w) < room_min) return false;

  bool enough = false;
  for (int attempt = 0; attempt < kSplitAttempts && !enough; ++attempt) {
    // An attempt with too few rooms is thrown away whole; the next starts from blank blocks, whose
    // sides are all 0.
    cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), SGenCell{});
    rooms.clear();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        SGenCell& block = at(x, y);
        // room is 0 for a block not yet reached, -1 for one visited outside a room, and otherwise
        // the room's number. The scan skips blocks that an earlier room has covered.
        if (block.room != 0) continue;
        bool room_start = false;
        if (static_cast<int>(rooms.size()) < room_max) {
          const int pick = global_rand() % 3;
          block.kind = pick == 0 ? kRock : pick == 1 ? kCorridor : kRoom;
          room_start = pick == 2;
        } else {
          block.kind = global_rand() % 2 == 0 ? kCorridor : kRock;
        }
        block.room = -1;
        if (!room_start) continue;
        // Two runs from the corner are enough to prove the rectangle free. Earlier rooms start in
        // this row or above, so one that reaches a lower row in some column also covers that
        // column here and stops the run east.
        int east = x + 1;
        while (east < width && at(east, y).room == 0) ++east;
        int south = y + 1;
        while (south < height && at(x, south).room == 0) ++south;
        if (east - x < room_min_w || south - y < room_min_h) {
          // Too little room for a room here: the block becomes a corridor, which keeps the plan
          // connected and gives it a junction when the floor is drawn.
          block.kind = kCorridor;
          continue;
        }
        // The free run caps the upper end, so the room neither leaves the plan nor overlaps
        // another: with sizes 1 to 2 and one free column, the draw is between 1 and 1.
        const int w = draw_between(room_min_w, std::min(room_max_w, east - x));
        const int h = draw_between(room_min_h, std::min(room_max_h, south - y));
        rooms.push_back({x, y, w, h});
        // Numbers start at 1, so room n is rooms[n - 1], and 0 and -1 stay free for blocks without
        // a room.
        const int number = static_cast<int>(rooms.size());
        for (int by = y; by < y + h; ++by) {
          for (int bx = x; bx < x + w; ++bx) {
            at(bx, by).kind = kRoom;
            at(bx, by).room = number;
          }
        }
      }
    }
    enough = static_cast<int>(rooms.size()) >= room_min;
  }
  if (!enough) return false;

  // One rock block at most becomes corridor between counts. The coin favours early blocks (the
  // first rock has 1 chance in 2, the second 1 in 4), and a pass may change nothing. The loop can
  // end because a plan without rock, its sides still 0, is one region.
  while (count_regions() >= 2) {
    for (SGenCell& block : cells) {
      if (block.kind != kRock) continue;
      if (global_rand() % 2 == 0) {
        block.kind = kCorridor;
        break;
      }
    }
  }
  return true;
}

// Rebuilds the sides from the kinds alone and so wipes passages already decided; it has to run
// before SetPass starts choosing, and again after a kind changes.
void CRogueMap::setup_sides() {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SGenCell& block = cells[i];
    for (int side = 0; side < 4; ++side) {
      if (block.kind == kRock) {
        block.side[side] = kWall;
        continue;
      }
      const int n = neighbour(static_cast<int>(i), side);
      block.side[side] = (n < 0 || cells[static_cast<std::size_t>(n)].kind == kRock) ? kWall : 0;
      // Sides within a room are open from the start, so the dead-end count for a room sees just
      // its outline.
      if (block.kind == kRoom && n >= 0 && cells[static_cast<std::size_t>(n)].room == block.room)
        block.side[side] = kRoom;
    }
  }
}

// Exactly three: a block closed on all four sides has no way left to open and does not count.
bool CRogueMap::block_is_dead_end(int index) const {
  const SGenCell& block = cells[static_cast<std::size_t>(index)];
  if (block.kind == kRock) return false;
  return std::count_if(std::begin(block.side), std::end(block.side), is_closed) == 3;
}

// The outline of a w x h room has 2 * (w + h) sides, and a dead end has all but one closed. A 2 x
// 1 room has 6, so 5 closed sides make it one.
bool CRogueMap::room_is_dead_end(int room) const {
  if (room < 1 || room > static_cast<int>(rooms.size())) return false;
  const SRoom& r = rooms[static_cast<std::size_t>(room - 1)];
  int closed = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      if (!inside(x, y)) continue;
      closed += static_cast<int>(std::count_if(std::begin(at(x, y).side), std::end(at(x, y).side), is_closed));
    }
  }
  return closed == 2 * (r.w + r.h) - 1;
}

bool CRogueMap::is_dead_end(int index) const {
  const SGenCell& block = cells[static_cast<std::size_t>(index)];
  if (block.kind == kRock) return false;
  if (block.kind == kRoom) return block.room > 0 && room_is_dead_end(block.room);
  return block_is_dead_end(index);
}

bool CRogueMap::has_undecided_side(int index) const {
  const SGenCell& block = cells[static_cast<std::size_t>(index)];
  return std::find(std::begin(block.side), std::end(block.side), 0) != std::end(block.side);
}

// Expects a valid room number; unlike room_is_dead_end, it does not check the range.
bool CRogueMap::room_has_undecided_side(int room) const {
  const SRoom& r = rooms[static_cast<std::size_t>(room - 1)];
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      if (inside(x, y) && has_undecided_side(x + y * width)) return true;
    }
  }
  return false;
}

// Takes the first dead end in reading order that has rock beside it and extends it through one or
// two rock blocks. It prefers one block that leads to another dead end, then two, then whichever
// rock is adjacent. Returns false when no dead end can be extended.
bool CRogueMap::connect_dead_ends_once() {
  setup_sides();
  const auto dead_end_at = [this](int x, int y) { return inside(x, y) && is_dead_end(x + y * width); };
  // Whether the block reached by the step (from -> to) has a dead end straight on or beside it.
  const auto leads_to_dead_end = [&](int from, int to) {
    // For a step east (1, 0) this tests (x + 1, y), (x, y + 1) and (x, y - 1). The block stepped
    // from is left out, or the starting dead end would find itself.
    const int dx = to % width - from % width;
    const int dy = to / width - from / width;
    const int x = to % width;
    const int y = to / width;
    return dead_end_at(x + dx, y + dy) || dead_end_at(x + dy, y + dx) || dead_end_at(x - dy, y - dx);
  };
  const auto rock_step = [this](int from, int side) {
    const int n = neighbour(from, side);
    return (n >= 0 && cells[static_cast<std::size_t>(n)].kind == kRock) ? n : -1;
  };
  for (std::size_t b = 0; b < cells.size(); ++b) {
    const int start = static_cast<int>(b);
    if (!is_dead_end(start)) continue;
    std::vector<std::vector<int>> paths;
    for (SGenCell& c : cells) c.mark = 0;
    cells[b].mark = 1;
    for (int side : kSearchOrder) {
      const int n = rock_step(start, side);
      if (n >= 0 && leads_to_dead_end(start, n)) paths.push_back({n});
    }
    if (paths.empty()) {
      for (SGenCell& c : cells) c.mark = 0;
      cells[b].mark = 1;
      for (int side : kSearchOrder) {
        const int n1 = rock_step(start, side);
        if (n1 < 0 || cells[static_cast<std::size_t>(n1)].mark != 0) continue;
        cells[static_cast<std::size_t>(n1)].mark = 1;
        for (int side2 : kSearchOrder) {
          const int n2 = rock_step(n1, side2);
          if (n2 >= 0 && cells[static_cast<std::size_t>(n2)].mark == 0 && leads_to_dead_end(n1, n2))
            paths.push_back({n1, n2});
        }
      }
    }
    if (paths.empty()) {
      for (int side : kSearchOrder) {
        const int n = rock_step(start, side);
        if (n >= 0) paths.push_back({n});
      }
    }
    if (paths.empty()) continue;
    // Returning after one path matters: the new corridor makes the sides stale, and the next call
    // rebuilds them before looking for dead ends again.
    const std::vector<int>& path = paths[static_cast<std::size_t>(global_rand()) % paths.size()];
    for (int i : path) cells[static_cast<std::size_t>(i)].kind = kCorridor;
    return true;
  }
  return false;
}

// Both faces are written together, each with the kind beyond it: between a room and a corridor the
// room's face gets 2 and the corridor's 3. The neighbour must exist, as n is not checked.
void CRogueMap::open_side(int index, int side) {
  const int n = neighbour(index, side);
  SGenCell& block = cells[static_cast<std::size_t>(index)];
  SGenCell& other = cells[static_cast<std::size_t>(n)];
  block.side[side] = other.kind;
  other.side[kOpposite[side]] = block.kind;
}

// Steps between two blocks through sides that are not walls; INT_MAX when the target cannot be
// reached or the start is rock.
int CRogueMap::walking_distance(int from, int to) {
  for (SGenCell& c : cells) c.mark = INT_MAX;
  if (cells[static_cast<std::size_t>(from)].kind == kRock) return cells[static_cast<std::size_t>(to)].mark;
  // Breadth first: every block ends with its shortest distance, as the relaxing fill leaves it.
  std::deque<int> queue{from};
  cells[static_cast<std::size_t>(from)].mark = 0;
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    const int d = cells[static_cast<std::size_t>(i)].mark + 1;
    for (int side : kSearchOrder) {
      const int n = neighbour(i, side);
      if (n < 0 || cells[static_cast<std::size_t>(i)].side[side] == kWall) continue;
      SGenCell& next = cells[static_cast<std::size_t>(n)];
      if (next.kind == kRock || d >= next.mark) continue;
      next.mark = d;
      queue.push_back(n);
    }
  }
  return cells[static_cast<std::size_t>(to)].mark;
}

// First lengthens dead ends through rock, then decides the undecided sides one pair at a time,
// then opens short cuts where the way round is long.
bool CRogueMap::SetPass() {
  if (cells.empty()) return false;
  // Ends because a true result has turned at least one rock block into corridor.
  while (connect_dead_ends_once()) {
  }
  setup_sides();
  const int block_count = static_cast<int>(cells.size());
  while (true) {
    // A dead end with an undecided side goes first; failing that, the first undecided block or
    // room in reading order.
    int chosen = -1;
    int remembered = -1;
    for (int i = 0; i < block_count && chosen < 0; ++i) {
      const SGenCell& block = cells[static_cast<std::size_t>(i)];
      if (block.kind == kRock) continue;
      if (block.kind == kRoom && block.room > 0) {
        const SRoom& r = rooms[static_cast<std::size_t>(block.room - 1)];
        // A room is judged once, at its top-left block, since its sides are weighed together.
        if (i != r.x + r.y * width || !room_has_undecided_side(block.room)) continue;
        if (room_is_dead_end(block.room))
          chosen = i;
        else if (remembered < 0)
          remembered = i;
      } else if (has_undecided_side(i)) {
        if (is_dead_end(i))
          chosen = i;
        else if (remembered < 0)
          remembered = i;
      }
    }
    if (chosen < 0) chosen = remembered;
    if (chosen < 0) break;
    const int room =
        cells[static_cast<std::size_t>(chosen)].kind == kRoom ? cells[static_cast<std::size_t>(chosen)].room : -1;
    // The room's corner block may have no undecided side itself, so the choice moves to the first
    // of its blocks that has one.
    if (room > 0) {
      for (int i = 0; i < block_count; ++i) {
        if (cells[static_cast<std::size_t>(i)].room == room && has_undecided_side(i)) {
          chosen = i;
          break;
        }
      }
    }
    SGenCell& block = cells[static_cast<std::size_t>(chosen)];
    const int side =
        static_cast<int>(std::find(std::begin(block.side), std::end(block.side), 0) - std::begin(block.side));
    // Always a block inside the plan: setup_sides walls off the edge and rock, so a side left at 0
    // faces a non-rock neighbour.
    const int n = neighbour(chosen, side);
    SGenCell& other = cells[static_cast<std::size_t>(n)];
    // The undecided side is the last way out, so it is opened without a draw. The neighbour's face
    // becomes kForced, which may make that block a dead end in turn.
    if (is_dead_end(chosen)) {
      block.side[side] = other.kind;
      other.side[kOpposite[side]] = kForced;
      continue;
    }
    // The wall is put up on trial so that the region count and dead-end tests see its effect;
    // open_side takes it back.
    block.side[side] = kWall;
    other.side[kOpposite[side]] = kWall;
    if (count_regions() >= 2) {
      open_side(chosen, side);
      continue;
    }
    const bool made_dead_end = is_dead_end(chosen) || (other.kind != kRock && is_dead_end(n));
    // A wall that makes a dead end must pass this draw and the coin below. With 25 blocks that is
    // 1 in 50, then 1 in 2, so it stays once in 100.
    if (made_dead_end && global_rand() % (2 * block_count) != 0) {
      open_side(chosen, side);
      continue;
    }
    if (global_rand() % 2 != 0) open_side(chosen, side);
  }

  // In a 5 x 5 plan, neighbours 5 steps apart keep their wall and those 7 apart lose it. Distances
  // are measured afresh, so an opening made earlier in the pass can spare later walls. East and
  // south cover each pair once.
  const int loop_length = std::max(width, height);
  for (int i = 0; i < block_count; ++i) {
    if (cells[static_cast<std::size_t>(i)].kind == kRock) continue;
    for (int side : {E, S}) {
      const int n = neighbour(i, side);
      if (n < 0 || cells[static_cast<std::size_t>(n)].kind == kRock) continue;
      if (walking_distance(i, n) > loop_length) open_side(i, side);
    }
  }

  // The region count lets undecided sides pass, so it cannot show that the sides are settled; the
  // loop below checks that separately.
  if (count_regions() != 1) return false;
  for (int i = 0; i < block_count; ++i) {
    if (has_undecided_side(i)) return false;
  }
  return true;
}

// The seed is installed before the size check, so even a refused call replaces the generator's
// state. A failure in a later step leaves the plan made so far in the map.
bool CRogueMap::CreateRogueMap(const SCreateParam& param, const sorvane::Xorshift::xorshift_t<128>* seed) {
  if (seed) sorvane::Xorshift::shared_state() = *seed;
  // A plan whose blocks may lay out a floor beyond the largest side is refused before any work: each
  // block takes up to its largest size (at least 7) and a separator.
  const auto widest = [](int blocks, int low, int high) {
    // With 5 blocks of 10 to 13 cells this gives 5 * 14 = 70. A negative count becomes 0 here and
    // is left for SplitRect to refuse.
    return static_cast<long long>(std::max(blocks, 0)) * (std::max({low, high, 7}) + 1);
  };
  if (widest(param.width, param.col_min, param.col_max) > kMaxFloorSide ||
      widest(param.height, param.row_min, param.row_max) > kMaxFloorSide) {
    ErrorPrintf(
        "CreateRogueMap: a plan of %d x %d blocks of up to %d x %d cells can lay out more than %d cells a "
        "side; refused",
        param.width, param.height, std::max(param.col_min, param.col_max), std::max(param.row_min, param.row_max),
        kMaxFloorSide);
    DebugPrintf("CreateRogueMap: SetTip error.");
    return false;
  }
  if (!SplitRect(param.room_min, param.room_max, param.width, param.height, param.room_min_w, param.room_min_h,
                 param.room_max_w, param.room_max_h)) {
    DebugPrintf("CreateRogueMap: SplitRect error.");
    return false;
  }
  if (!SetPass()) {
    DebugPrintf("CreateRogueMap: SetPass error.");
    return false;
  }
  if (!SetTip(param.col_min, param.row_min, param.col_max, param.row_max, param.cell_room_min_w,
              param.cell_room_min_h)) {
    DebugPrintf("CreateRogueMap: SetTip error.");
    return false;
  }
  return true;
}

// Six characters a block and two lines a row: block and east link above, south link and corner
// below. A 5 x 5 plan gives 10 such lines and 6 around them.
std::vector<std::string> CRogueMap::dump_lines() {
  std::vector<std::string> lines;
  if (cells.empty()) return lines;
  const std::string rule(33, '-');
  const auto digits = [](int n) {
    return std::string{static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10),
                       static_cast<char>('0' + n % 10)};
  };
  const auto same_room = [](const SGenCell& a, const SGenCell& b) { return a.room > 0 && a.room == b.room; };
  lines.push_back(rule);
  lines.push_back("room: " + std::to_string(rooms.size()));
  lines.push_back("rink: " + std::to_string(count_regions()));
  lines.push_back("");
  for (int y = 0; y < height; ++y) {
    std::string top;
    std::string bottom;
    for (int x = 0; x < width; ++x) {
      const SGenCell& block = at(x, y);
      if (block.kind == kRock)
        top += "   ";
      else if (block.kind == kCorridor)
        top += "-+-";
      else if (block.kind == kRoom && block.room > 0)
        top += digits(block.room);
      else
        top += "\\\\\\";
      if (x + 1 >= width) {
        top += "   ";
      } else {
        const SGenCell& east = at(x + 1, y);
        if (same_room(block, east)) {
          top += digits(block.room);
        } else {
          // The outer dashes show each block's own side and the middle one needs both, so a
          // one-sided passage would print as a dash with a gap.
          const bool own = is_open(block.side[E]);
          const bool theirs = is_open(east.side[W]);
          top += own ? '-' : ' ';
          top += own && theirs ? '-' : ' ';
          top += theirs ? '-' : ' ';
        }
      }
      if (y + 1 >= height) {
        bottom += "      ";
        continue;
      }
      const SGenCell& south = at(x, y + 1);
      if (same_room(block, south)) {
        bottom += digits(block.room);
      } else {
        const bool own_wall = block.side[S] == kWall;
        const bool their_wall = south.side[N] == kWall;
        // A quote hangs from the upper block when only the lower one is walled; a comma is the
        // reverse.
        const char way = own_wall && their_wall ? ' ' : their_wall ? '\'' : own_wall ? ',' : '|';
        bottom += ' ';
        bottom += way;
        bottom += ' ';
      }
      // Rooms are rectangles, so these three blocks sharing a room means the fourth does too, and
      // the corner between them is filled.
      const bool corner_room = x + 1 < width && same_room(block, south) && same_room(block, at(x + 1, y + 1));
      bottom += corner_room ? digits(block.room) : "   ";
    }
    lines.push_back(top);
    lines.push_back(bottom);
  }
  lines.push_back("");
  lines.push_back(rule);
  return lines;
}

void CRogueMap::Dump() {
  for (const std::string& line : dump_lines()) DebugPrintf("%s", line.c_str());
}

}  // namespace ROGUE
