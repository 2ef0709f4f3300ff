// The floor map object: the coarse plan of blocks made by the random generator, its expansion into
// the floor cells on which a battle is fought, the room lists in blocks and in cells, and the
// floor's saved image. A single-room floor is installed from a ready grid (Assign). The map also
// keeps which cells are explored and paints the radar and its mask from them through the drawing
// side (stratum/radar_textures.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/random/xorshift.h"
#include "platform/win_types.h"
#include "stratum/horizontal.h"

namespace sorvane::stratum {
class radar_textures_t;
}

namespace ROGUE {

class CRogueMap {
 public:
  // Block kinds and side values of the plan.
  static constexpr int kRock = 1;
  static constexpr int kCorridor = 2;
  static constexpr int kRoom = 3;
  static constexpr int kWall = 9;
  static constexpr int kForced = 10;  // opened toward a dead end
  // Side (and port) order.
  enum side_id { W = 0, N = 1, E = 2, S = 3 };

  // One block of the plan: fifteen ints (60 bytes in a saved image).
  struct SGenCell {
    int kind = 0;
    int room = 0;
    int mark = 0;
    int side[4] = {0, 0, 0, 0};
    sorvane::horizontal_t<int> port[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};

    friend bool operator==(const SGenCell&, const SGenCell&) = default;
  };

  // One floor cell (25 bytes in a saved image; the spares are kept only while the program runs).
  struct SCell {
    std::int32_t source = -1;
    std::int32_t kind = kRock;
    std::int32_t room = 0;
    std::uint8_t floor = 0;
    std::uint32_t flags = 0;
    std::int32_t spare0 = 0;
    std::int32_t spare1 = 0;

    friend bool operator==(const SCell&, const SCell&) = default;
  };

  // A room rectangle: top-left block (or cell) and size.
  struct SRoom {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    friend bool operator==(const SRoom&, const SRoom&) = default;
  };

  // The generator's parameters, in their stored order.
  struct SCreateParam {
    int width, height;           // plan size in blocks
    int room_min_w, room_min_h;  // room size in blocks
    int room_max_w, room_max_h;
    int room_min, room_max;                  // number of rooms
    int col_min, row_min, col_max, row_max;  // block size in cells
    int cell_room_min_w, cell_room_min_h;    // room size in cells

    friend bool operator==(const SCreateParam&, const SCreateParam&) = default;
  };
  static constexpr SCreateParam kDefaultParam{5, 5, 1, 1, 2, 2, 9, 9, 10, 10, 13, 13, 6, 6};

  // Sizes of the saved image's records.
  static constexpr std::size_t kGenCellBytes = 60;
  static constexpr std::size_t kCellBytes = 25;
  static constexpr std::size_t kRoomBytes = 16;
  static constexpr std::int32_t kImageVersion = 1;

  // Generates a floor (parameters that cannot make a plan fail with the step's log line, never
  // loop for ever). A given seed replaces the program-wide generator's state first (and stays
  // replaced), so a seed and parameters always give the same floor. Logs which step failed.
  bool CreateRogueMap(const SCreateParam& param, const sorvane::Xorshift::xorshift_t<128>* seed);

  // The three steps of generation.
  bool SplitRect(int room_min, int room_max, int width, int height, int room_min_w, int room_min_h, int room_max_w,
                 int room_max_h);
  bool SetPass();
  bool SetTip(int col_min, int row_min, int col_max, int row_max, int cell_room_min_w, int cell_room_min_h);

  // Makes the map a floor of the given cells holding one room over the whole grid; false, with
  // nothing changed, unless cells holds width * height entries.
  bool Assign(int width, int height, const std::vector<SCell>& cells);

  // Inclusive bounds of the cells whose room equals `room` (0 names rock); false when none.
  bool FindRoomBounds(int room, int& x0, int& y0, int& x1, int& y1) const;
  // Appends the room's exit points (its ports on open sides); whether any was appended.
  bool CollectRoomBorder(int room, std::vector<sorvane::horizontal_t<int>>& out) const;

  // The plan to the debug log. Counting the regions rewrites the blocks' marks.
  void Dump();
  // The plan as the text Dump writes (lines without their line ends).
  std::vector<std::string> dump_lines();
  // The number of connected parts of the plan.
  int count_regions();

  // The explored-area flags of a cell.
  static constexpr std::uint32_t kTouched = 1;   // stood on or marked singly
  static constexpr std::uint32_t kExplored = 2;  // inside an explored rectangle or room
  static constexpr std::uint32_t kRevealed = 4;  // uncovered by a whole-map reveal

  // The radar (rogue_radar.cpp). Makes the radar texture (and the mask) of pixels_per_cell pixels a
  // cell through the drawing side; false when a texture could not be made.
  bool CreateTextures(int pixels_per_cell, bool with_open_map);
  // Repaints the mask from the flags: touched cells over explored and revealed ones.
  void RedrawOpenMap();
  void ForgetAll();
  void ClearRevealed();
  void RevealAll();
  // Explores the inclusive cell rectangle (clipped to the grid) and uncovers it on the mask with the
  // touched cells around it.
  void Explore(int x0, int y0, int x1, int y1);
  // Draws the radar at `scale`, centred in the drawing rectangle or in its bottom-right corner.
  void DrawRadar(double scale, bool centered);
  // Told by the drawing side around a device reset: textures dropped before, made again after.
  void DeviceCallback(bool restored);
  // The radar picture (ARGB, rows top first) at p pixels a cell: non-rock cells solid blue, rock
  // cells outlined toward their non-rock neighbours.
  std::vector<std::uint32_t> RadarPicture(int p) const;

  // Appends the floor image (version 1) to out.
  bool Save(std::vector<std::uint8_t>& out) const;
  // Reads an image; the number of bytes it took, or 0 (map unchanged, error logged) when the image
  // is damaged: an unknown version, counts beyond the bytes left, or counts that disagree with the
  // sizes they belong to.
  std::size_t Restore(std::span<const std::uint8_t> bytes);

  // The plan.
  int width = 0;
  int height = 0;
  std::vector<SGenCell> cells;
  std::vector<SRoom> rooms;
  // The floor.
  int floor_width = 0;
  int floor_height = 0;
  std::vector<SCell> floor_cells;
  std::vector<SRoom> floor_rooms;
  // Radar state: pixels per cell and whether the open-map mask exists, and where DrawRadar last
  // put the radar (its scale per texture pixel, drawn size and whether it was centred).
  int pixels_per_cell = 0;
  bool with_open_map = false;
  bool radar_centered = false;
  double radar_scale = 0.0;
  double radar_width = 0.0;
  double radar_height = 0.0;
  sorvane::stratum::radar_textures_t* radar = nullptr;

 private:
  static std::size_t index_of(int x, int y, int row_width) {
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(row_width);
  }
  SGenCell& at(int x, int y) { return cells[index_of(x, y, width)]; }
  const SGenCell& at(int x, int y) const { return cells[index_of(x, y, width)]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  int neighbour(int index, int side) const;

  // The opening square of a cell on the mask: its pixels and one more on every side.
  RECT opening_square(int x, int y) const;
  void flood_region(int index, int label);
  void setup_sides();
  bool block_is_dead_end(int index) const;
  bool room_is_dead_end(int room) const;
  bool is_dead_end(int index) const;
  bool connect_dead_ends_once();
  void open_side(int index, int side);
  int walking_distance(int from, int to);
  bool has_undecided_side(int index) const;
  bool room_has_undecided_side(int room) const;
};

}  // namespace ROGUE
