// The cursor table (mainCursor.dat): parsed, then every type looked up; a kept row must name a
// picture and hold its hot spot inside a cell of positive size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/input/cursor_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CursorTable table;
  table.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  for (int type = 0; type <= CursorTable::kMaxType + 1; ++type) {
    const CursorPicture* row = table.Find(type);
    if (!row) continue;
    const LONG width = row->cell.right - row->cell.left, height = row->cell.bottom - row->cell.top;
    if (row->picture.empty() || width <= 0 || height <= 0 || row->hotSpot.x < 0 || row->hotSpot.y < 0 ||
        row->hotSpot.x >= width || row->hotSpot.y >= height)
      __builtin_trap();
  }
  return 0;
}
