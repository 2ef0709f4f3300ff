// The markers' geometry, their construction and the floor's marker caches.
#include "stratum/floor_markers.h"

#include <cmath>

namespace sorvane::stratum {

namespace {

// Turns floor cells into world-space points, wraps them in line, box and frame markers, and hands
// these out through caches on the floor. The caches hold weak pointers, so a marker lives only as
// long as a caller keeps its handle, and an equal request made meanwhile gets the same object.
// Direction and oblique markers have no geometry of their own: they hold rays taken from the ray
// cache, which different areas can share. The frame fills its own vertices instead and is drawn by
// two nodes, which the floor's drawers receive while it is being built.
constexpr float kGridHeight = 0.2f;
// Slightly below kGridHeight, so that a box and an outline on the same cell do not lie in one
// plane.
constexpr float kBoxHeight = 0.175f;
constexpr float kHalfCell = cell_size * 0.5f;
constexpr float kMarkHalf = 2.0f;
constexpr D3DXVECTOR3 kOrigin{0.0f, 0.0f, 0.0f};

// Adds five points, the last equal to the first, because a line strip does not close itself. A
// centre at x 10, z 30 gives corners at x 8 and 12, z 28 and 32.
void append_square(std::vector<D3DXVECTOR3>& out, horizontal_t<int> cell) {
  const D3DXVECTOR3 c = grid_to_world(cell, kGridHeight);
  out.insert(out.end(), {{c.x - kMarkHalf, kGridHeight, c.z - kMarkHalf},
                         {c.x + kMarkHalf, kGridHeight, c.z - kMarkHalf},
                         {c.x + kMarkHalf, kGridHeight, c.z + kMarkHalf},
                         {c.x - kMarkHalf, kGridHeight, c.z + kMarkHalf},
                         {c.x - kMarkHalf, kGridHeight, c.z - kMarkHalf}});
}

// The number of strips or quads, given the points in each: 15 points at 5 each make 3. The
// geometry must consist of whole groups, since a remainder would be dropped.
int count_of(const std::vector<D3DXVECTOR3>& geometry, int per) { return static_cast<int>(geometry.size()) / per; }

// The live entry of the cache that matches, dropping expired entries met on the way; else a new
// marker, appended to the cache.
template <class T, class Match, class Make>
std::shared_ptr<T> find_or_make(std::vector<std::weak_ptr<T>>& cache, Match&& match, Make&& make) {
  // The locked pointer keeps an entry alive between the comparison and the return. The walk stops
  // at the first match, so expired entries behind it stay until a later search reaches them.
  for (auto it = cache.begin(); it != cache.end();) {
    std::shared_ptr<T> live = it->lock();
    if (!live) {
      it = cache.erase(it);
      continue;
    }
    if (match(*live)) return live;
    ++it;
  }
  // Runs only once the walk is over, as making a direction or oblique marker searches and extends
  // the ray cache in turn.
  std::shared_ptr<T> made = make();
  // The cache gets a weak copy, so the returned handle is the only owner of a new marker.
  cache.push_back(made);
  return made;
}

// Two areas share a key only when all four bounds agree.
std::tuple<int, int, int, int> area_key(const cell_rect_t& a) { return {a.x0, a.y0, a.x1, a.y1}; }

}  // namespace

std::vector<D3DXVECTOR3> make_grid_geometry(const implement_t& floor) {
  std::vector<D3DXVECTOR3> out;
  // Room for the largest case, four edges of two points for each cell.
  out.reserve(static_cast<std::size_t>(floor.cell_count) * 4 * 2);
  const float h = kGridHeight;
  // Starting at width + 1 keeps both n - 1 and n - width valid indices for the neighbour tests
  // below.
  for (grid_no n = floor.width + 1; n < floor.cell_count; ++n) {
    if (!floor.cell(n).floor) continue;
    const D3DXVECTOR3 c = grid_to_world(from_grid_no(n), h);
    const float x = c.x;
    const float z = c.z;
    out.insert(out.end(), {{x + kHalfCell, h, z + kHalfCell}, {x + kHalfCell, h, z - kHalfCell}});
    out.insert(out.end(), {{x - kHalfCell, h, z - kHalfCell}, {x + kHalfCell, h, z - kHalfCell}});
    // A floor neighbour to the west has already added this edge as its own east edge, and one to
    // the north its south edge. Two floor cells side by side thus give 7 segments, not 8, and no
    // shared edge is drawn twice.
    if (!floor.cell(n - 1).floor)
      out.insert(out.end(), {{x - kHalfCell, h, z + kHalfCell}, {x - kHalfCell, h, z - kHalfCell}});
    if (!floor.cell(n - floor.width).floor) {
      out.insert(out.end(), {{x - kHalfCell, h, z + kHalfCell}, {x + kHalfCell, h, z + kHalfCell}});
    }
  }
  // Two equal points make a segment of no length, so the marker still gets a valid data pointer
  // and a count of 1.
  if (out.empty()) out.assign(2, kOrigin);
  return out;
}

std::vector<D3DXVECTOR3> make_cell_squares(const std::vector<horizontal_t<int>>& cells) {
  std::vector<D3DXVECTOR3> out;
  out.reserve(cells.size() * 5);
  for (const auto cell : cells) append_square(out, cell);
  if (out.empty()) out.assign(5, kOrigin);
  return out;
}

// Four corners without the closing point, since these are filled quads and not strips. The
// grouping must match the 4 that raw_grid_box_t divides by.
std::vector<D3DXVECTOR3> make_cell_boxes(const std::vector<horizontal_t<int>>& cells) {
  std::vector<D3DXVECTOR3> out;
  out.reserve(cells.size() * 4);
  for (const auto cell : cells) {
    const D3DXVECTOR3 c = grid_to_world(cell, kBoxHeight);
    out.insert(out.end(), {{c.x - kMarkHalf, kBoxHeight, c.z - kMarkHalf},
                           {c.x + kMarkHalf, kBoxHeight, c.z - kMarkHalf},
                           {c.x + kMarkHalf, kBoxHeight, c.z + kMarkHalf},
                           {c.x - kMarkHalf, kBoxHeight, c.z + kMarkHalf}});
  }
  if (out.empty()) out.assign(4, kOrigin);
  return out;
}

std::vector<horizontal_t<int>> ray_cells(const implement_t& floor, horizontal_t<int> start, dir_no dir) {
  std::vector<horizontal_t<int>> cells;
  const horizontal_t<int> step = dir_offset(dir);
  // A zero step would test the same cell forever, and an unset start has no neighbour to step to.
  // Such requests give an empty ray.
  if (dir < 0 || dir > 7 || (step.x == 0 && step.y == 0) || start.x == unset_int || start.y == unset_int) return cells;
  cells.reserve(static_cast<std::size_t>(floor.width) + static_cast<std::size_t>(floor.height) + 1);
  // The start itself is not tested, so a ray may leave from a cell that is not floor. From (4, 7)
  // with step (1, 0), where (7, 7) is the first cell without floor, the result is (5, 7) and (6,
  // 7).
  for (horizontal_t<int> p{start.x + step.x, start.y + step.y}; floor.cell(to_grid_no(p)).floor;
       p = {p.x + step.x, p.y + step.y}) {
    cells.push_back(p);
  }
  return cells;
}

// ---- markers

implement_t::grid_line_t::grid_line_t(implement_t& floor, std::shared_ptr<std::vector<D3DXVECTOR3>> geometry)
    : shared_source_t<2>(std::move(geometry)),
      base_line_t<2>(floor, shared_source_t<2>::geometry().data(), count_of(shared_source_t<2>::geometry(), 2),
                     kGridColour, 0, false) {}

// The order of initialisation matters: the source base builds the points first, the line base then
// takes their address, and only after both are the requested cells moved into the member that
// later requests are compared with.
implement_t::raw_grid_pts_t::raw_grid_pts_t(implement_t& floor, std::vector<horizontal_t<int>>& requested,
                                            D3DCOLOR colour)
    : unique_source_t<5>(make_cell_squares(requested)),
      base_line_t<5>(floor, unique_source_t<5>::geometry().data(), count_of(unique_source_t<5>::geometry(), 5), colour,
                     0, false),
      cells(std::move(requested)),
      colour_key(colour) {
  requested.clear();
  // Scales the width the line already has; there may be no line object to scale.
  if (line) line->set_width(line->width() * kWideLine);
}

// The cells are walked once, here, and only start and direction are kept to recognise an equal
// request. A ray that is blocked at once still gets the one degenerate square.
implement_t::raw_grid_dir_t::raw_grid_dir_t(implement_t& floor, horizontal_t<int> from, dir_no direction,
                                            D3DCOLOR colour)
    : unique_source_t<5>(make_cell_squares(ray_cells(floor, from, direction))),
      base_line_t<5>(floor, unique_source_t<5>::geometry().data(), count_of(unique_source_t<5>::geometry(), 5), colour,
                     1, false),
      start(from),
      dir(direction) {
  if (line) line->set_width(line->width() * kWideLine);
}

implement_t::raw_grid_box_t::raw_grid_box_t(implement_t& floor, std::vector<horizontal_t<int>>& requested)
    : unique_source_t<4>(make_cell_boxes(requested)),
      base_box_t(floor, unique_source_t<4>::geometry().data(), count_of(unique_source_t<4>::geometry(), 4), kBoxColour),
      cells(std::move(requested)) {
  requested.clear();
}

implement_t::grid_dir_t::grid_dir_t(implement_t& floor, const cell_rect_t& rect, int direction)
    : dir(direction), area(rect) {
  // Holding the handles in rays is what keeps them shown, as the ray cache does not own them.
  const auto add = [&](int x, int y) { rays.push_back(floor.ray({x, y}, dir, kDirectionColour)); };
  // Rays start on the area's edge cells that face the direction, and since a ray leaves out its
  // start, marking begins outside the area. The upper bounds are exclusive: x0 = 3 and x1 = 6 with
  // direction 0 give rays from x 3, 4 and 5 in row y0. A diagonal has a single ray from its
  // corner, and an unknown direction has none.
  switch (dir) {
    case 0:
    case 4:
      for (int x = area.x0; x < area.x1; ++x) add(x, dir == 0 ? area.y0 : area.y1 - 1);
      break;
    case 2:
    case 6:
      for (int y = area.y0; y < area.y1; ++y) add(dir == 2 ? area.x1 - 1 : area.x0, y);
      break;
    case 1:
      add(area.x1 - 1, area.y0);
      break;
    case 3:
      add(area.x1 - 1, area.y1 - 1);
      break;
    case 5:
      add(area.x0, area.y1 - 1);
      break;
    case 7:
      add(area.x0, area.y0);
      break;
    default:
      break;
  }
}

// The area is declared first in the class and so is set before the rays read it. For an area of
// one cell all four rays start at that cell.
implement_t::grid_oblique_t::grid_oblique_t(implement_t& floor, const cell_rect_t& rect)
    : area(rect),
      north_east(floor.ray({area.x1 - 1, area.y0}, 1, kObliqueColour)),
      south_east(floor.ray({area.x1 - 1, area.y1 - 1}, 3, kObliqueColour)),
      south_west(floor.ray({area.x0, area.y1 - 1}, 5, kObliqueColour)),
      north_west(floor.ray({area.x0, area.y0}, 7, kObliqueColour)) {}

// ---- the frame

implement_t::grid_enclosed_t::grid_enclosed_t(implement_t& floor, const cell_rect_t& area) : vertices{} {
  if (floor.device) texture = floor.device->bitmap_texture("battle\\waku02b");
  // Both nodes keep a bare pointer to this frame and read its vertices and texture when they draw,
  // so the frame must stay at its address while they can be drawn.
  lo = std::make_shared<lo_t>(this, floor.device);
  hi = std::make_shared<hi_t>(this, floor.device);
  if (floor.drawers) {
    floor.drawers->push(lo);
    floor.drawers->push(hi);
  }
  struct quad_t {
    float inset, height;
    D3DCOLOR colour;
  };
  // The first quad is the dark shadow near the ground. The other two coincide and differ only in
  // alpha, 0xC0 for the depth-tested pass and 0x40 for the copy on top.
  static constexpr quad_t kQuads[3] = {
      {0.575f, 0.2f, 0x80000000u}, {0.7f, 2.0f, 0xC0FFFFFFu}, {0.7f, 2.0f, 0x40FFFFFFu}};
  const floor_size_t size = floor_size();
  const auto X = [&](float g) { return grid_to_world_axis(g, size.width, false); };
  const auto Z = [&](float g) { return grid_to_world_axis(g, size.height, true); };
  const auto f = [](int v) { return static_cast<float>(v); };
  for (int q = 0; q < 3; ++q) {
    const quad_t& k = kQuads[q];
    // Insets count in cells outward from the first and last cell: x0 = 3, x1 = 6 and inset 0.7
    // give 2.3 and 5.7, equally far beyond cells 3 and 5.
    const float left = X(f(area.x0) - k.inset);
    const float right = X(f(area.x1) - 1.0f + k.inset);
    const float near_z = Z(f(area.y1) - 1.0f + k.inset);
    const float far_z = Z(f(area.y0) - k.inset);
    // Quad q owns vertices 4q to 4q + 3, which the index tables of both passes rely on: 0 to 7 for
    // the early one, 8 to 11 for the late one.
    vertex_t* v = vertices + static_cast<std::ptrdiff_t>(4 * q);
    v[0] = {left, k.height, near_z, k.colour, 0.0f, 0.0f};
    v[1] = {left, k.height, far_z, k.colour, 0.0f, 1.0f};
    v[2] = {right, k.height, far_z, k.colour, 1.0f, 1.0f};
    v[3] = {right, k.height, near_z, k.colour, 1.0f, 0.0f};
  }
}

implement_t::grid_enclosed_t::drawer_t::drawer_t(grid_enclosed_t* frame, floor_device_t* device,
                                                 draw::priority_id priority)
    : draw::node_t(priority, 1.0f), frame_(frame), device_(device) {}

// The bindings are undone as soon as the callback returns, so all drawing must happen inside it.
// The device is used unchecked, hence the early return in each draw().
template <class Draws>
void implement_t::grid_enclosed_t::drawer_t::with_frame_states(Draws&& draws) {
  floor_texture_scope_t texture(*device_, 0, frame_->texture.get());
  // Must describe vertex_t field by field: position 12 bytes, colour 4, one texture coordinate
  // pair 8, 24 in all.
  floor_fvf_scope_t fvf(*device_, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  floor_filter_scope_t filter(*device_, D3DTEXF_LINEAR);
  draws();
}

void implement_t::grid_enclosed_t::drawer_t::draw_triangles(const std::uint16_t* indices, int triangles) {
  device_->draw_indexed_triangles(12, static_cast<UINT>(triangles), indices, D3DFMT_INDEX16, frame_->vertices,
                                  sizeof(vertex_t));
}

implement_t::grid_enclosed_t::lo_t::lo_t(grid_enclosed_t* frame, floor_device_t* device)
    : drawer_t(frame, device, static_cast<draw::priority_id>(0x8000000Du)) {}

void implement_t::grid_enclosed_t::lo_t::draw(draw::context_t& /*context*/) {
  if (!device_) return;
  static constexpr std::uint16_t kIndices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  // Two passes over the same triangles split the pixels by alpha. Those above 96 write depth, the
  // rest are drawn without writing it, so faint parts do not hide what is drawn behind them later.
  // Alpha testing must already be on, as only its function and reference are set here.
  with_frame_states([&] {
    floor_state_scope_t z_enable(*device_, D3DRS_ZENABLE, TRUE);
    // Only saves the value for restoring, because each pass below sets its own.
    floor_state_scope_t z_write(*device_, D3DRS_ZWRITEENABLE);
    floor_state_scope_t alpha_ref(*device_, D3DRS_ALPHAREF, 96);
    // The alpha function is put back as well, so that the scene's later draws test as before.
    floor_state_scope_t alpha_func(*device_, D3DRS_ALPHAFUNC);
    device_->set_render_state(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->set_render_state(D3DRS_ZWRITEENABLE, TRUE);
    draw_triangles(kIndices, 4);
    device_->set_render_state(D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL);
    device_->set_render_state(D3DRS_ZWRITEENABLE, FALSE);
    draw_triangles(kIndices, 4);
  });
}

implement_t::grid_enclosed_t::hi_t::hi_t(grid_enclosed_t* frame, floor_device_t* device)
    : drawer_t(frame, device, 14) {}

void implement_t::grid_enclosed_t::hi_t::draw(draw::context_t& /*context*/) {
  if (!device_) return;
  static constexpr std::uint16_t kIndices[6] = {8, 9, 10, 8, 10, 11};
  with_frame_states([&] {
    // Without the depth test the faint quad also shows where scenery covers the raised frame.
    floor_state_scope_t z_enable(*device_, D3DRS_ZENABLE, FALSE);
    floor_state_scope_t z_write(*device_, D3DRS_ZWRITEENABLE, FALSE);
    draw_triangles(kIndices, 2);
  });
}

// ---- the floor's requests

std::shared_ptr<implement_t::grid_line_t> implement_t::grid_lines_drawer() {
  if (auto live = grid_lines.lock()) return live;
  // The geometry outlives the marker, so showing the grid again costs no second walk over the
  // cells. A change of floor cells appears only once grid_geometry has been reset and no old
  // marker is alive.
  if (!grid_geometry) grid_geometry = std::make_shared<std::vector<D3DXVECTOR3>>(make_grid_geometry(*this));
  auto made = pre_shared::make_shared<grid_line_t>(*this, grid_geometry);
  grid_lines = made;
  return made;
}

// The lists are compared in order, so the same cells in another order make a second marker. A new
// marker takes the caller's vector and leaves it empty, while a reused one leaves it untouched;
// callers must not count on its contents afterwards.
std::shared_ptr<implement_t::raw_grid_pts_t> implement_t::cells_drawer(std::vector<horizontal_t<int>>& cells,
                                                                       D3DCOLOR colour) {
  return find_or_make(
      cell_drawers, [&](const raw_grid_pts_t& m) { return m.colour_key == colour && m.cells == cells; },
      [&] { return pre_shared::make_shared<raw_grid_pts_t>(*this, cells, colour); });
}

std::shared_ptr<implement_t::raw_grid_box_t> implement_t::boxes_drawer(std::vector<horizontal_t<int>>& cells) {
  return find_or_make(
      box_drawers, [&](const raw_grid_box_t& m) { return m.cells == cells; },
      [&] { return pre_shared::make_shared<raw_grid_box_t>(*this, cells); });
}

// The colour compared here is the one inherited from a base, as the ray class declares none
// itself.
std::shared_ptr<implement_t::raw_grid_dir_t> implement_t::ray(horizontal_t<int> start, dir_no dir, D3DCOLOR colour) {
  return find_or_make(
      ray_drawers, [&](const raw_grid_dir_t& m) { return m.colour == colour && m.dir == dir && m.start == start; },
      [&] { return pre_shared::make_shared<raw_grid_dir_t>(*this, start, dir, colour); });
}

std::shared_ptr<implement_t::grid_dir_t> implement_t::direction_drawer(const cell_rect_t& area, int dir) {
  return find_or_make(
      direction_drawers, [&](const grid_dir_t& m) { return m.dir == dir && m.area == area; },
      [&] { return std::make_shared<grid_dir_t>(*this, area, dir); });
}

std::shared_ptr<implement_t::grid_oblique_t> implement_t::oblique_drawer(const cell_rect_t& area) {
  return find_or_make(
      oblique_drawers, [&](const grid_oblique_t& m) { return m.area == area; },
      [&] { return std::make_shared<grid_oblique_t>(*this, area); });
}

std::shared_ptr<implement_t::grid_enclosed_t> implement_t::enclosed_drawer(const cell_rect_t& area) {
  // Creates an empty entry when the area is new, which then counts as expired just like that of a
  // released frame.
  std::weak_ptr<grid_enclosed_t>& entry = enclosed_drawers[area_key(area)];
  std::shared_ptr<grid_enclosed_t> frame = entry.lock();
  if (!frame) {
    frame = std::make_shared<grid_enclosed_t>(*this, area);
    entry = frame;
  }
  // Must follow the store above: the local handle keeps this area's entry alive, whereas an
  // earlier sweep would erase the still empty entry and leave the reference dangling.
  std::erase_if(enclosed_drawers, [](const auto& e) { return e.second.expired(); });
  return frame;
}

}  // namespace sorvane::stratum
