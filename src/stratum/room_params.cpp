// The btRoom row rules for a dungeon level.
#include "stratum/room_params.h"

#include <algorithm>
#include <cstdint>

namespace sorvane::stratum {

namespace {

// A value in [a, b] (either order) over a private generator state.
int draw_between(seed_t& state, int a, int b) {
  // Ordering the bounds first keeps the width computed below positive, so a row that gives its
  // range backwards still draws.
  if (a > b) std::swap(a, b);
  // Widened to 64 bits because the full int range holds 2^32 values, one more than 32 bits can
  // count.
  const std::uint64_t n = std::uint64_t(std::int64_t(b) - std::int64_t(a)) + 1;
  // The sum is unsigned so that it wraps instead of overflowing: a = -3 and b = 2 give n = 6, and
  // an offset of 5 wraps round to 2.
  return static_cast<int>(static_cast<std::uint32_t>(a) +
                          Xorshift::uniform_below([&state] { return state.next(); }, 0xFFFFFFFFu, n));
}

// Advances the state only when several rows share the key, so what a caller draws afterwards
// depends on how many rows matched.
std::optional<data::room_record_t> find_room_record_in(int floor, seed_t& state) {
  const auto rows = data::room_rows();
  const auto key = [](const data::room_record_t& r) { return static_cast<std::uint32_t>(r.floor); };
  const auto first = std::lower_bound(rows.begin(), rows.end(), static_cast<std::uint32_t>(floor),
                                      [&](const data::room_record_t& r, std::uint32_t k) { return key(r) < k; });
  auto last = first;
  while (last != rows.end() && last->floor == floor) ++last;
  if (floor >= 1000 || floor < 0) {
    if (first == last) return std::nullopt;
    return *first;
  }
  // Keys below 1000 (the rows are in unsigned order, so these come first).
  const auto below_end =
      std::find_if(rows.begin(), rows.end(), [&](const data::room_record_t& r) { return key(r) >= 1000u; });
  if (below_end == rows.begin()) return std::nullopt;
  if (first != last) {
    const int count = static_cast<int>(last - first);
    if (count == 1) return *first;
    return *(first + draw_between(state, 0, count - 1));
  }
  // With rows 5, 10 and 1000, floor 7 takes row 10; floor 12 lands on row 1000, which is
  // below_end, and so falls back to row 10.
  if (first < below_end) return *first;
  return *(below_end - 1);
}

}  // namespace

std::optional<data::room_record_t> find_room_record(int floor, const seed_t& seed) {
  seed_t state = seed;
  return find_room_record_in(floor, state);
}

ROGUE::CRogueMap::SCreateParam room_params(int floor, const seed_t& seed) {
  seed_t state = seed;
  const auto row = find_room_record_in(floor, state);
  ROGUE::CRogueMap::SCreateParam param = row ? row->params : ROGUE::CRogueMap::kDefaultParam;
  // Drawn from the state the row choice left behind; a range of 4 to 7 that draws 6 leaves both
  // bounds at 6.
  if (param.room_min != param.room_max) {
    const int count = draw_between(state, param.room_min, param.room_max);
    param.room_min = count;
    param.room_max = count;
  }
  return param;
}

horizontal_t<int> single_room_size(int floor, const seed_t& seed, int mode, const config_int_t& config) {
  seed_t state = seed;
  const auto row = find_room_record_in(floor, state);
  if (!row) return {21, 15};
  if (mode == 1) return {row->single_w, row->single_h};
  if (mode == 2) {
    // Calling an empty std::function throws, hence the test before each read.
    const auto read = [&config](int index, int fallback) { return config ? config(index, fallback) : fallback; };
    // Starts again from the seed, so a draw among equal rows does not shift the size. Height is
    // drawn before width; swapping the two lines changes the sizes a seed gives.
    seed_t fresh = seed;
    const int h = draw_between(fresh, read(67, 10), read(69, 20));
    const int w = draw_between(fresh, read(66, 10), read(68, 20));
    return {w, h};
  }
  return {21, 15};
}

}  // namespace sorvane::stratum
