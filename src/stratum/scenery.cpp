// The scenery loader: variant counts, the piece of every cell, the rock bands, the water lattice.
#include "stratum/scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/codepage.h"
#include "core/log.h"

namespace sorvane::stratum {

namespace {

// Turns a floor's cell grid into placed models. load_scenery checks the path, looks up the field
// record and runs a loader, which first probes which mesh files exist and then places a piece for
// each inner cell, the rock bands around the grid and the water. The probing has to come first,
// because the variant counts decide both the fallbacks and the range of each letter draw. One
// random state and one table of last letters run through all placements, so the order in which
// cells are visited is part of the result for a seed. A failed piece clears ok_ and the loop
// carries on.
constexpr int kPieces = 15;
constexpr int kRockPiece = 14;
constexpr int kFloorPiece = 5;
constexpr int kLetters = 26;
constexpr float kBelowGround = -0.05f;
constexpr int kWaterStep = 6;

// Thickness in cells of the rock band on each side. The count includes the grid's own outermost
// row or column, so a bottom margin of 1 covers just row h - 1.
struct margins_t {
  int left, top, right, bottom;
};

bool is_separator(char c) { return c == '\\' || c == '/'; }

class scenery_loader_t {
 public:
  scenery_loader_t(implement_t& floor, scenery_field_t& field, const seed_t& seed, int mode, std::string folder,
                   std::string name)
      : floor_(floor), field_(field), random_(seed), mode_(mode), folder_(std::move(folder)), name_(std::move(name)) {
    // Mode 1 compares the first letter of each piece with this value, so even the first draw leans
    // away from "a".
    last_letter_.fill('a');
  }

  bool run() {
    read_environment();
    count_variants();
    has_bg05a_ = exists(file_name("_bg%02d%c", 5, 'a'));
    has_bg01a_ = exists(file_name("_bg%02d%c", 1, 'a'));
    const bool has_water = exists(file_name("_water%02d%c", 1, 'a'));
    // With no piece at all there is nothing to fall back on, so cells, bands and water are all
    // skipped.
    if (std::all_of(variants_.begin(), variants_.end(), [](int v) { return v == 0; })) return ok_;
    // The outermost ring is left to the bands. Staying one cell inside also keeps the neighbour
    // reads of rock_piece and place_background within the grid: a width of 25 visits x from 1 to
    // 23.
    for (int y = 1; y <= floor_.height - 2; ++y) {
      for (int x = 1; x <= floor_.width - 2; ++x) place_cell(x, y);
    }
    const margins_t m = (floor_.field.flags & 4) ? margins_t{6, 7, 6, 1} : margins_t{6, 5, 6, 2};
    if (variants_[kRockPiece] > 0) place_bands(m);
    if (has_water) place_water(m);
    return ok_;
  }

 private:
  // Folder "F", name "N", pattern "_%02d%c", number 5 and letter 'a' give "F\N_05a".
  std::string file_name(const char* pattern, int number, char letter) const {
    char tail[32];
    std::snprintf(tail, sizeof tail, pattern, number, letter);
    return folder_ + "\\" + name_ + tail;
  }
  bool exists(const std::string& name) {
    // An empty path means the name has no mesh file, so it is not passed on to file_exists.
    const std::string path = field_.mesh_path(name);
    return !path.empty() && field_.file_exists(path);
  }

  void read_environment() {
    const std::string path = field_.mesh_path(folder_ + "\\" + name_ + "_env.txt");
    if (!path.empty() && field_.read_environment(path)) return;
    field_.default_environment(kDefaultEnvironment[0], kDefaultEnvironment[1], kDefaultEnvironment[2]);
    // The defaults let loading go on, but the result still reports that the environment file was
    // not read.
    ok_ = false;
  }

  // Consecutive letters from "a" whose file exists; a piece with all 26 has 26.
  void count_variants() {
    // Counting stops at the first gap: with files a, b and d the count is 2 and d is never chosen,
    // which lets variant_letter draw from an unbroken range.
    for (int piece = 0; piece < kPieces; ++piece) {
      int v = 0;
      while (v < kLetters && exists(file_name("_%02d%c", piece, static_cast<char>('a' + v)))) ++v;
      variants_[static_cast<std::size_t>(piece)] = v;
    }
  }

  D3DXMATRIX world_at(float x, float z) const {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, kBelowGround, z);
    return m;
  }
  // The centre of a cell (also outside the grid), 0.05 below the ground.
  D3DXMATRIX cell_world(int x, int y) const {
    return world_at(grid_to_world_axis(static_cast<float>(x), floor_.width, false),
                    grid_to_world_axis(static_cast<float>(y), floor_.height, true));
  }
  bool load_at(const std::string& name, int x, int y) {
    const D3DXMATRIX world = cell_world(x, y);
    // The span covers a local matrix, so it is valid only during this call.
    return field_.load_models(field_.mesh_path(name), std::span<const D3DXMATRIX>(&world, 1));
  }

  // Needs at least one variant of the piece, which place_piece checks before calling. Mode 0 draws
  // evenly, mode 1 tries to avoid the piece's previous letter, and other modes favour "a".
  char variant_letter(int piece) {
    const auto v = static_cast<std::uint32_t>(variants_[static_cast<std::size_t>(piece)]);
    if (mode_ == 0) return static_cast<char>('a' + random_.uniform_half_open(0, v));
    if (mode_ == 1) {
      char& last = last_letter_[static_cast<std::size_t>(piece)];
      char letter = static_cast<char>('a' + random_.uniform_half_open(0, v));
      // At most three redraws, so a repeat stays possible; with a single variant there is no other
      // letter to draw and the loop is skipped.
      for (int again = 0; v > 1 && letter == last && again < 3; ++again) {
        letter = static_cast<char>('a' + random_.uniform_half_open(0, v));
      }
      last = letter;
      return letter;
    }
    // A lone variant returns before the chance is drawn and so leaves the random state untouched.
    if (v < 2 || random_.chance(0.5)) return 'a';
    if (v == 2) return 'b';
    // "a" was ruled out above, so the draw starts at 1: five variants give "b" to "e".
    return static_cast<char>('a' + random_.uniform_half_open(1, v));
  }

  // Places a piece with a variant, falling back to piece 14; nothing (a failure) when 14 has none.
  void place_piece(int piece, int x, int y) {
    if (variants_[static_cast<std::size_t>(piece)] == 0) {
      piece = kRockPiece;
      ok_ = false;
    }
    if (variants_[static_cast<std::size_t>(piece)] == 0) {
      ok_ = false;
      return;
    }
    // Drawn after the fallback, so the letter comes from the count of the piece that is really
    // loaded.
    const char letter = variant_letter(piece);
    if (!load_at(file_name("_%02d%c", piece, letter), x, y)) ok_ = false;
  }

  const ROGUE::CRogueMap::SCell& at(int x, int y) const { return floor_.cell(to_grid_no({x, y})); }
  bool is_floor(int x, int y) const { return at(x, y).floor != 0; }
  // Goes by kind and room number, not by the floor flag; callers that need a walkable corridor
  // test is_floor as well.
  bool is_corridor(int x, int y) const {
    const auto& c = at(x, y);
    return c.kind != ROGUE::CRogueMap::kRock && c.room <= 0;
  }
  bool is_room(int x, int y) const { return at(x, y).room > 0; }

  void place_cell(int x, int y) {
    if (is_floor(x, y)) {
      // Corridors get background pieces only when the art set has "_bg05a", the piece every other
      // background falls back to.
      if (has_bg05a_ && is_corridor(x, y)) {
        place_background(x, y);
      } else {
        place_piece(kFloorPiece, x, y);
      }
      return;
    }
    place_piece(rock_piece(x, y), x, y);
  }

  // Picks the rock piece from the neighbours that are floor. Pieces 1 to 9 lie like a numeric
  // keypad mirrored left to right: floor to the north gives 8, to the east 4, to the south-east 1.
  // Pieces 10 to 13 are for two adjoining sides, and 14 is for whatever fits no other case.
  int rock_piece(int x, int y) const {
    const bool n = is_floor(x, y - 1), e = is_floor(x + 1, y), s = is_floor(x, y + 1), w = is_floor(x - 1, y);
    const bool nw = is_floor(x - 1, y - 1), ne = is_floor(x + 1, y - 1), sw = is_floor(x - 1, y + 1),
               se = is_floor(x + 1, y + 1);
    if (has_bg05a_) {
      bool near_corridor = false;
      for (int dy = -1; dy <= 1; ++dy) {
        // The (dx || dy) test leaves out the cell itself.
        for (int dx = -1; dx <= 1; ++dx) near_corridor |= (dx || dy) && is_corridor(x + dx, y + dy);
      }
      if (near_corridor) {
        // A corridor leaves along a side: the side cell and the diagonal beyond are floor, the side
        // cell a corridor and the diagonal not.
        const auto leaves = [&](int sx, int sy, int dx, int dy) {
          return is_floor(sx, sy) && is_floor(dx, dy) && is_corridor(sx, sy) && !is_corridor(dx, dy);
        };
        // Example: west and south-west are room floor and south is a corridor cell running out of
        // that room, so the rock gets 6, the same piece as plain floor to the west. Sides are
        // tried in the order west, east, north, south and the first match wins.
        if (w && (leaves(x, y + 1, x - 1, y + 1) || leaves(x, y - 1, x - 1, y - 1))) return 6;
        if (e && (leaves(x, y + 1, x + 1, y + 1) || leaves(x, y - 1, x + 1, y - 1))) return 4;
        if (n && (leaves(x + 1, y, x + 1, y - 1) || leaves(x - 1, y, x - 1, y - 1))) return 8;
        if (s && (leaves(x + 1, y, x + 1, y + 1) || leaves(x - 1, y, x - 1, y + 1))) return 2;
        // Beside a corridor the shapes below are not used, since the corridor's background piece
        // stands there instead of floor piece 5.
        return kRockPiece;
      }
    }
    const int count = n + e + s + w;
    if (count == 1) return n ? 8 : e ? 4 : s ? 2 : 6;
    if (count == 2) {
      if (s && w) return 11;
      if (e && s) return 10;
      if (n && w) return 13;
      if (n && e) return 12;
      // Two opposite sides, such as north and south, have no piece of their own.
      return kRockPiece;
    }
    if (count > 2) return kRockPiece;
    // No side is floor here, so a diagonal decides; when several are floor the first in this order
    // is taken.
    return se ? 1 : sw ? 3 : ne ? 7 : nw ? 9 : kRockPiece;
  }

  void place_background(int x, int y) {
    const bool n = is_floor(x, y - 1), e = is_floor(x + 1, y), s = is_floor(x, y + 1), w = is_floor(x - 1, y);
    int number = 5;
    char letter = 'a';
    // Which of two opposite neighbours are rooms: both alike "a", else by the first's kind.
    const auto pair_letter = [&](int ax, int ay, int bx, int by) {
      const bool a_room = is_room(ax, ay);
      const bool b_room = is_room(bx, by);
      if (a_room == b_room) return 'a';
      return a_room ? 'b' : 'c';
    };
    // Without "_bg01a" the shaped pieces are not tried and each corridor cell keeps 05 "a". With
    // it, straights take 1 or 2, bends 3 and three-way junctions 4, while dead ends and crossings
    // stay at 05 "a".
    if (has_bg01a_) {
      const int count = n + e + s + w;
      if (count == 2 && e && w) {
        number = 1;
        // A room to the west and a corridor to the east give "b", the reverse gives "c".
        letter = pair_letter(x - 1, y, x + 1, y);
      } else if (count == 2 && n && s) {
        number = 2;
        letter = pair_letter(x, y - 1, x, y + 1);
      } else if (count == 2) {
        number = 3;
        letter = (e && s) ? 'a' : (s && w) ? 'b' : (n && e) ? 'c' : 'd';
      } else if (count == 3) {
        number = 4;
        // The letter follows the one side that is closed.
        letter = !n ? 'c' : !e ? 'a' : !s ? 'd' : 'b';
      }
    }
    if (load_at(file_name("_bg%02d%c", number, letter), x, y)) return;
    // Retried only if the piece that failed was a different one, as loading 05 "a" twice would
    // gain nothing.
    if (number != 5 || letter != 'a') load_at(file_name("_bg%02d%c", 5, 'a'), x, y);
  }

  void place_bands(const margins_t& m) {
    const int w = floor_.width;
    const int h = floor_.height;
    // Bounds are inclusive and may lie off the grid, which works because place_piece turns x and y
    // into a position without reading a cell. Width 25 with margins of 6 runs from x = -5 to 29.
    const auto band = [&](int x0, int x1, int y0, int y1) {
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) place_piece(kRockPiece, x, y);
      }
    };
    band(1 - m.left, w + m.right - 2, 1 - m.top, 0);
    band(1 - m.left, w + m.right - 2, h - 1, h + m.bottom - 2);
    band(1 - m.left, 0, 2 - m.top, h + m.bottom - 3);
    band(w - 1, w + m.right - 2, 2 - m.top, h + m.bottom - 3);
  }

  void place_water(const margins_t& m) {
    const int tw = m.left + floor_.width + m.right;
    const int th = m.top + floor_.height + m.bottom;
    // Rounded up so the lattice reaches past the far edge: width 25 with margins of 6 makes tw =
    // 37, hence 7 columns spanning 42 cells.
    const int rows = (th + kWaterStep - 1) / kWaterStep;
    const int columns = (tw + kWaterStep - 1) / kWaterStep;
    std::vector<D3DXMATRIX> worlds;
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        const float x = (static_cast<float>(kWaterStep * j) - static_cast<float>(tw) * 0.5f) * cell_size;
        // z falls as the row grows. With th = 27 the first row lies at 12.5 cells and the second
        // at 6.5.
        const float z = -(static_cast<float>(kWaterStep * i) - (static_cast<float>(th) * 0.5f - 1.0f)) * cell_size;
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, 0.0f, z);
        worlds.push_back(world);
      }
    }
    // One call with all the matrices, so the water mesh is read once for the whole lattice.
    field_.load_models(field_.mesh_path(file_name("_water%02d%c", 1, 'a')), worlds);
  }

  implement_t& floor_;
  scenery_field_t& field_;
  // A copy of the caller's seed, advanced by each letter draw.
  seed_t random_;
  int mode_;
  std::string folder_;
  std::string name_;
  bool ok_ = true;
  bool has_bg05a_ = false;
  bool has_bg01a_ = false;
  std::array<int, kPieces> variants_{};
  std::array<char, kPieces> last_letter_{};
};

// Where the CP932 character at `at` ends (the second byte of 表, ソ or 能 is 0x5C, the backslash).
std::size_t character_end(std::string_view text, std::size_t at) { return at + cp932_character_length(text, at); }

// The folder and name parts of a path, as normalize_path joins them, split at the last separator
// character; the folder loses the separators it ends with.
std::pair<std::string, std::string> split_path(std::string_view path) {
  std::size_t cut = std::string_view::npos, folder_end = 0, content_end = 0;
  for (std::size_t at = 0; at < path.size(); at = character_end(path, at)) {
    if (is_separator(path[at])) {
      cut = at;
      // content_end moves only past non-separators, so a run of separators before the name is
      // dropped whole: "A\B\\C" gives the folder "A\B" and the name "C".
      folder_end = content_end;
    } else {
      content_end = character_end(path, at);
    }
  }
  if (cut == std::string_view::npos) return {std::string(path), std::string(path)};
  return {std::string(path.substr(0, folder_end)), std::string(path.substr(cut + 1))};
}

}  // namespace

std::string normalize_path(std::string_view path) {
  const auto [folder, name] = split_path(path);
  return folder + "\\" + name;
}

bool is_confined_floor_path(std::string_view path) {
  if (path.empty() || is_separator(path.front())) return false;
  // Walked by CP932 characters: a second byte is never a separator nor a drive's colon.
  std::size_t component = 0;
  for (std::size_t at = 0; at < path.size(); at = character_end(path, at)) {
    // Refuses a colon anywhere in the path, not just after a first drive letter.
    if (path[at] == ':') return false;
    if (!is_separator(path[at])) continue;
    // Compares the whole component, so a name such as "a..b" passes.
    if (path.substr(component, at - component) == "..") return false;
    component = at + 1;
  }
  // The last component is the name: neither empty (a separator at the end) nor "..".
  const std::string_view name = path.substr(component);
  return !name.empty() && name != "..";
}

bool load_scenery(implement_t& floor, scenery_field_t& field, const seed_t& seed, int variant_mode,
                  std::string_view path) {
  if (!is_confined_floor_path(path)) {
    DebugPrintf("stratum_t::load: floor path \"%.*s\" refused: it must stay under the mesh folder.",
                static_cast<int>(path.size()), path.data());
    return false;
  }
  // Must be set before the loader runs, because run picks the margins from the record's flags. The
  // lookup uses the normalised form, so either kind of separator finds the same record.
  floor.field = data::find_field_record(normalize_path(path));
  auto [folder, name] = split_path(path);
  scenery_loader_t loader(floor, field, seed, variant_mode, std::move(folder), std::move(name));
  return loader.run();
}

}  // namespace sorvane::stratum
