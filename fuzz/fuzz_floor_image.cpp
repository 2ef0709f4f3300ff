// Fuzz target for the floor image reader: any bytes are either refused or read into a map whose
// image, written again, reads back to the same map; the plan dump and the room queries stay inside
// what was read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "stratum/rogue_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ROGUE::CRogueMap map;
  const std::size_t used = map.Restore(std::span<const std::uint8_t>(data, size));
  if (used == 0) return 0;
  if (used > size) std::abort();

  std::vector<std::uint8_t> image;
  map.Save(image);
  ROGUE::CRogueMap again;
  if (again.Restore(image) != image.size()) std::abort();
  if (again.cells != map.cells || again.rooms != map.rooms || again.floor_cells != map.floor_cells ||
      again.floor_rooms != map.floor_rooms) {
    std::abort();
  }

  map.dump_lines();
  // Each lookup walks the whole floor: a few rooms (and the numbers around them) show the walk is
  // safe without making the run quadratic in the image's size.
  const int last_room = std::min(static_cast<int>(map.rooms.size()) + 1, 16);
  for (int room = 0; room <= last_room; ++room) {
    int x0, y0, x1, y1;
    map.FindRoomBounds(room, x0, y0, x1, y1);
    std::vector<sorvane::horizontal_t<int>> border;
    map.CollectRoomBorder(room, border);
  }
  return 0;
}
