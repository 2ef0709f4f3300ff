// The floor image a saved battle carries (version 1): the plan, its rooms, the floor cells with
// their explored-area flags and the rooms in cells, every field a little-endian int written one by
// one. Reading checks the image before anything is replaced.
#include <cstdint>
#include <optional>

#include "core/little_endian.h"
#include "core/log.h"
#include "stratum/floor_bounds.h"
#include "stratum/rogue_map.h"

namespace ROGUE {

namespace {

// The order x, y, w, h is the one read_rooms takes back; changing either side alone makes saved
// images unreadable.
void put_room(std::vector<std::uint8_t>& out, const CRogueMap::SRoom& r) {
  sorvane::append_le<std::int32_t>(out, r.x);
  sorvane::append_le<std::int32_t>(out, r.y);
  sorvane::append_le<std::int32_t>(out, r.w);
  sorvane::append_le<std::int32_t>(out, r.h);
}

// Reads a count that must equal `expected` (when given) and whose records fit the bytes left.
std::optional<std::size_t> read_count(sorvane::le_reader& in, std::size_t record_bytes,
                                      std::optional<std::int64_t> expected) {
  const auto count = in.read<std::int32_t>();
  // The sign is tested first because a negative count, cast to unsigned below, would become huge.
  if (!count || *count < 0) return std::nullopt;
  if (expected && *count != *expected) return std::nullopt;
  // The product is taken in 64 bits so it cannot wrap. Passing this test bounds the allocation by
  // the bytes really present and lets callers dereference the reads of these records without
  // testing each one.
  if (static_cast<std::uint64_t>(*count) * record_bytes > in.remaining()) return std::nullopt;
  return static_cast<std::size_t>(*count);
}

// Needs a count that read_count has accepted for kRoomBytes, since the reads below are
// dereferenced unchecked. The far edge is tested by subtraction, which cannot overflow once x and
// y are known not to be negative: with limit_w 5 and x 3, a w of 2 passes and 3 is refused. In a
// grid of 0 x 0 only a count of 0 succeeds.
bool read_rooms(sorvane::le_reader& in, std::size_t count, int limit_w, int limit_h,
                std::vector<CRogueMap::SRoom>& out) {
  out.resize(count);
  for (CRogueMap::SRoom& r : out) {
    r.x = *in.read<std::int32_t>();
    r.y = *in.read<std::int32_t>();
    r.w = *in.read<std::int32_t>();
    r.h = *in.read<std::int32_t>();
    // Rooms lie inside the grid they belong to.
    if (r.x < 0 || r.y < 0 || r.w < 1 || r.h < 1 || r.w > limit_w - r.x || r.h > limit_h - r.y) return false;
  }
  return true;
}

}  // namespace

// Appends to what out already holds. The sequence of fields here is the format, and Restore reads
// it in the same order.
bool CRogueMap::Save(std::vector<std::uint8_t>& out) const {
  using sorvane::append_le;
  out.reserve(out.size() + 32 + cells.size() * kGenCellBytes + floor_cells.size() * kCellBytes +
              (rooms.size() + floor_rooms.size()) * kRoomBytes);
  append_le<std::int32_t>(out, kImageVersion);
  append_le<std::int32_t>(out, width);
  append_le<std::int32_t>(out, height);
  // The count repeats width * height; Restore refuses an image where the two disagree.
  append_le<std::int32_t>(out, static_cast<std::int32_t>(cells.size()));
  for (const SGenCell& c : cells) {
    append_le<std::int32_t>(out, c.kind);
    append_le<std::int32_t>(out, c.room);
    append_le<std::int32_t>(out, c.mark);
    for (int s : c.side) append_le<std::int32_t>(out, s);
    for (const auto& p : c.port) {
      append_le<std::int32_t>(out, p.x);
      append_le<std::int32_t>(out, p.y);
    }
  }
  append_le<std::int32_t>(out, static_cast<std::int32_t>(rooms.size()));
  for (const SRoom& r : rooms) put_room(out, r);
  append_le<std::int32_t>(out, floor_width);
  append_le<std::int32_t>(out, floor_height);
  append_le<std::int32_t>(out, static_cast<std::int32_t>(floor_cells.size()));
  for (const SCell& c : floor_cells) {
    append_le<std::int32_t>(out, c.source);
    append_le<std::int32_t>(out, c.kind);
    append_le<std::int32_t>(out, c.room);
    // The one field stored as a single byte, which makes a cell record 12 + 1 + 4 + 8 = 25 bytes.
    append_le<std::uint8_t>(out, c.floor);
    append_le<std::uint32_t>(out, c.flags);
    append_le<std::int32_t>(out, 0);  // the spares are not kept
    append_le<std::int32_t>(out, 0);
  }
  append_le<std::int32_t>(out, static_cast<std::int32_t>(floor_rooms.size()));
  for (const SRoom& r : floor_rooms) put_room(out, r);
  return true;
}

// Returns the number of bytes used, or 0 when the image is refused. Everything is read into locals
// first, so a refusal at any step leaves the present map as it was. Bytes after the image are not
// an error.
std::size_t CRogueMap::Restore(std::span<const std::uint8_t> bytes) {
  const auto refuse = [](const char* what) {
    DebugPrintf("CRogueMap::Restore: damaged floor image (%s).", what);
    return std::size_t{0};
  };
  sorvane::le_reader in(bytes);
  const auto version = in.read<std::int32_t>();
  if (!version || *version != kImageVersion) return refuse("version");
  const auto plan_w = in.read<std::int32_t>();
  const auto plan_h = in.read<std::int32_t>();
  // A side of 0 with the other not 0 holds no cells yet would have every walk of the map run along
  // the other side: refused with the negative sizes.
  if (!plan_w || !plan_h || *plan_w < 0 || *plan_h < 0 || (*plan_w == 0) != (*plan_h == 0)) return refuse("plan size");
  // Widened before multiplying: a plan of 65536 x 65536 gives 4294967296, which no stored count
  // can equal, where an int product would overflow.
  const auto block_count = read_count(in, kGenCellBytes, std::int64_t(*plan_w) * *plan_h);
  if (!block_count) return refuse("blocks");
  std::vector<SGenCell> new_cells(*block_count);
  for (SGenCell& c : new_cells) {
    c.kind = *in.read<std::int32_t>();
    c.room = *in.read<std::int32_t>();
    c.mark = *in.read<std::int32_t>();
    for (int& s : c.side) s = *in.read<std::int32_t>();
    for (auto& p : c.port) {
      p.x = *in.read<std::int32_t>();
      p.y = *in.read<std::int32_t>();
    }
  }
  // The plan size does not fix the number of rooms, so only the bytes left limit it.
  const auto room_count = read_count(in, kRoomBytes, std::nullopt);
  if (!room_count) return refuse("rooms");
  std::vector<SRoom> new_rooms;
  if (!read_rooms(in, *room_count, *plan_w, *plan_h, new_rooms)) return refuse("room outside the plan");
  const auto grid_w = in.read<std::int32_t>();
  const auto grid_h = in.read<std::int32_t>();
  if (!grid_w || !grid_h || *grid_w < 0 || *grid_h < 0 || (*grid_w == 0) != (*grid_h == 0) || *grid_w > kMaxFloorSide ||
      *grid_h > kMaxFloorSide)
    return refuse("floor size");
  const auto cell_count = read_count(in, kCellBytes, std::int64_t(*grid_w) * *grid_h);
  if (!cell_count) return refuse("cells");
  std::vector<SCell> new_floor(*cell_count);
  for (SCell& c : new_floor) {
    c.source = *in.read<std::int32_t>();
    c.kind = *in.read<std::int32_t>();
    c.room = *in.read<std::int32_t>();
    c.floor = *in.read<std::uint8_t>();
    c.flags = *in.read<std::uint32_t>();
    // Steps over the two spare ints so that the next cell is read from its own first byte.
    in.bytes(8);  // the spares start at zero
  }
  const auto floor_room_count = read_count(in, kRoomBytes, std::nullopt);
  if (!floor_room_count) return refuse("floor rooms");
  std::vector<SRoom> new_floor_rooms;
  if (!read_rooms(in, *floor_room_count, *grid_w, *grid_h, new_floor_rooms)) return refuse("room outside the floor");

  // No check follows from here on, so sizes, cells and rooms change together.
  width = *plan_w;
  height = *plan_h;
  cells = std::move(new_cells);
  rooms = std::move(new_rooms);
  floor_width = *grid_w;
  floor_height = *grid_h;
  floor_cells = std::move(new_floor);
  floor_rooms = std::move(new_floor_rooms);
  // Even an empty map takes nine ints, 36 bytes, so a success is never mistaken for the 0 of a
  // refusal.
  return in.position();
}

}  // namespace ROGUE
