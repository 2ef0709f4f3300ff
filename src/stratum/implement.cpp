// Building the floor implementation: room rectangles and exits from the cells, the corridor trace
// that finds every link leaving an exit, and the exit graph.
#include "stratum/implement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>

#include "stratum/radar_textures.h"

namespace sorvane::stratum {

namespace {

using pos_t = horizontal_t<int>;

// The temporary order of traced links: by room_b, room_a, cell_b, cell_a (unsigned), then the cell
// sets; a link equal in all of these to one present is the same corridor traced from its other end.
struct link_less {
  bool operator()(const link_t& l, const link_t& r) const {
    const auto key = [](const link_t& k) {
      return std::make_tuple(static_cast<unsigned>(k.room_b), static_cast<unsigned>(k.room_a),
                             static_cast<unsigned>(k.cell_b), static_cast<unsigned>(k.cell_a));
    };
    if (key(l) != key(r)) return key(l) < key(r);
    return l.cell_set < r.cell_set;
  }
};

}  // namespace

// The corridor trace from one exit: follows every branch until it reaches a room or ends blind. The
// walk is depth first, kept on an explicit stack (a corridor can be as long as the floor has cells),
// and may cross a cell again but never take a step (a cell and a direction out of it) that a walk on
// its way to the present cell has already taken; those steps are marked per cell, so the test costs
// nothing however long the way.
class corridor_trace_t {
 public:
  corridor_trace_t(const implement_t& floor, std::set<link_t, link_less>& found)
      : floor_(floor), found_(found), taken_(static_cast<std::size_t>(std::max(floor.cell_count, 0)), 0) {
    path_.reserve(static_cast<std::size_t>(std::max(floor.cell_count, 0)));
  }

  void run(int room, pos_t start) {
    room_ = room;
    start_ = start;
    path_.clear();
    enter(start, {unset_int, unset_int});
    while (!frames_.empty()) advance();
  }

 private:
  static constexpr pos_t kNeighbours[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

  // A cell on the way: where it came from, the next direction to try, whether any way went on from
  // it, and the directions it stepped in (their marks are lifted when it is left).
  struct frame_t {
    pos_t at;
    pos_t from;
    int next = 0;
    bool found = false;
    std::uint8_t stepped = 0;
  };

  void enter(pos_t p, pos_t from) {
    path_.push_back(p);
    frames_.push_back(frame_t{p, from});
  }

  // Tries the top cell's next direction, going into it when it is a new step; leaves the cell once
  // every direction was tried.
  void advance() {
    frame_t& f = frames_.back();
    if (f.next == 4) {
      if (!f.found) record(-1);
      if (f.stepped != 0) taken_[static_cast<std::size_t>(floor_.grid_no_of(f.at))] &= ~f.stepped;
      frames_.pop_back();
      path_.pop_back();
      return;
    }
    const int d = f.next++;
    const pos_t p = f.at;
    const pos_t q{p.x + kNeighbours[d].x, p.y + kNeighbours[d].y};
    if (q == f.from) return;
    const auto& c = floor_.cell(floor_.grid_no_of(q));
    if (c.room > 0) {
      if (p != start_) record(c.room - 1);
      f.found = true;
    } else if (c.kind != ROGUE::CRogueMap::kRock) {
      f.found = true;
      // The walk stands on a floor cell here: p is the exit or a corridor cell entered before.
      std::uint8_t& marks = taken_[static_cast<std::size_t>(floor_.grid_no_of(p))];
      const auto bit = static_cast<std::uint8_t>(1u << d);
      if ((marks & bit) == 0) {
        marks |= bit;
        f.stepped |= bit;
        enter(q, p);  // f is not used past this point: the push may move it
      }
    }
  }

  static bool row_major_before(pos_t a, pos_t b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

  void record(int other) {
    link_t link;
    const pos_t first = path_.front();
    const pos_t last = path_.back();
    const bool forward = other == -1 || room_ < other || (room_ == other && row_major_before(first, last));
    link.room_a = forward ? room_ : other;
    link.room_b = forward ? other : room_;
    link.cells.reserve(path_.size());
    for (const pos_t p : path_) link.cells.push_back(floor_.grid_no_of(p));
    if (!forward) std::reverse(link.cells.begin(), link.cells.end());
    link.cell_a = link.cells.front();
    link.cell_b = link.cells.back();
    link.cell_set = link.cells;
    std::sort(link.cell_set.begin(), link.cell_set.end());
    found_.insert(std::move(link));
  }

  const implement_t& floor_;
  std::set<link_t, link_less>& found_;
  std::vector<std::uint8_t> taken_;  // per cell, the directions out of it taken on the present way
  int room_ = -1;
  pos_t start_{};
  std::vector<pos_t> path_;
  std::vector<frame_t> frames_;
};

implement_t::implement_t(draw::container_t* draws, advancer::container_t* advancer_list, const build_callback_t& build,
                         radar_textures_t* radar_side, floor_device_t* drawing_device)
    : rogue(std::make_unique<ROGUE::CRogueMap>()),
      advancers(advancer_list),
      drawers(draws),
      radar(radar_side),
      map(rogue.get()),
      device(drawing_device) {
  build(*rogue);  // an empty callback throws std::bad_function_call
  width = map->floor_width;
  height = map->floor_height;
  cell_count = width * height;
  room_count = static_cast<int>(map->rooms.size());
  room_rects.assign(static_cast<std::size_t>(room_count), cell_rect_t{0, 0, 0, 0});
  room_exits.assign(static_cast<std::size_t>(room_count), {});
  for (int n = 1; n <= room_count; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    int x0, y0, x1, y1;
    if (map->FindRoomBounds(n, x0, y0, x1, y1)) room_rects[i] = cell_rect_t{x0, y0, x1 + 1, y1 + 1};
    std::vector<horizontal_t<int>> border;
    map->CollectRoomBorder(n, border);
    auto& exits = room_exits[i];
    for (const auto p : border) exits.push_back(grid_no_of(p));
    std::sort(exits.begin(), exits.end(),
              [](grid_no a, grid_no b) { return static_cast<unsigned>(a) < static_cast<unsigned>(b); });
    exits.erase(std::find(exits.begin(), exits.end(), -1), exits.end());
  }
  trace_exits();
  build_exit_graph();
  if (radar) {
    map->radar = radar;
    radar->attach(map);
    map->CreateTextures(4, true);
  }
  // Only a floor that was built completely becomes the current one.
  set_floor_size(width, height);
}

implement_t::~implement_t() {
  if (!radar) return;
  radar->attach(nullptr);
  radar->release();
}

const ROGUE::CRogueMap::SCell& implement_t::cell(grid_no n) const {
  static const ROGUE::CRogueMap::SCell kDefault{-1, ROGUE::CRogueMap::kRock, -1, 0, 0, 0, 0};
  if (n < 0 || n >= cell_count || static_cast<std::size_t>(n) >= map->floor_cells.size()) return kDefault;
  return map->floor_cells[static_cast<std::size_t>(n)];
}

grid_no implement_t::grid_no_of(horizontal_t<int> p) const {
  if (static_cast<unsigned>(p.x) >= static_cast<unsigned>(width) ||
      static_cast<unsigned>(p.y) >= static_cast<unsigned>(height)) {
    return -1;
  }
  return p.x + p.y * width;
}

void implement_t::trace_exits() {
  std::set<link_t, link_less> found;
  corridor_trace_t trace(*this, found);
  for (int room = 0; room < room_count; ++room) {
    for (const grid_no exit : room_exits[static_cast<std::size_t>(room)]) trace.run(room, position_of(exit));
  }
  for (const link_t& link : found) links.emplace(horizontal_t<int>{link.room_a, link.room_b}, link);
}

void implement_t::build_exit_graph() {
  for (const auto& [key, link] : links) {
    if (link.room_a == -1 || link.room_b == -1) continue;
    const int n = static_cast<int>(link.cells.size());
    set_edge_pair(exit_graph, link.cell_a, link.cell_b, exit_edge_t{n, &link.cell_set},
                  [n](const exit_edge_t& present) { return present.length > n; });
  }
  for (const auto& exits : room_exits) {
    for (const grid_no c1 : exits) {
      for (const grid_no c2 : exits) {
        if (c1 == c2) continue;
        const pos_t p1 = position_of(c1);
        const pos_t p2 = position_of(c2);
        const int length = std::abs(p1.x - p2.x) + std::abs(p1.y - p2.y);
        set_edge_pair(exit_graph, c1, c2, exit_edge_t{length, nullptr}, [length](const exit_edge_t& present) {
          return present.length > length || present.cells != nullptr;
        });
      }
    }
  }
}

}  // namespace sorvane::stratum
