// The draws of the battle rules on the dungeon record's streams.
#include "battle/logic/dungeon_streams.h"

#include "core/random/xorshift.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {

using word_stream = Xorshift::xorshift_t<32>;

std::uint32_t& stream_word(dungeon_stream stream) {
  return data::dungeon().get_mutable().stream(static_cast<int>(stream));
}

bool stream_chance(dungeon_stream stream, double p) {
  // Certain and impossible outcomes return before the stream is touched, so they do not shift the
  // later draws on it.
  if (p >= 1.0) return true;
  if (p <= 0.0) return false;
  return word_stream::chance_in(stream_word(stream), p);
}

void stream_step(dungeon_stream stream) { word_stream::step(stream_word(stream)); }

std::int32_t stream_uniform(dungeon_stream stream, std::int32_t low, std::int32_t high) {
  if (low == high) return low;
  return word_stream::uniform_int_in(stream_word(stream), low, high);
}

std::int32_t random_turn(std::int32_t current) {
  const std::int32_t drawn = stream_uniform(dungeon_stream::direction, 0, 6);
  // With current 3, a drawn 3 becomes 7 and the draws 0 to 2 and 4 to 6 stand. With current 7 no
  // draw can match, so 0 to 6 are returned as drawn.
  return drawn == current ? 7 : drawn;
}

}  // namespace sorvane::battle::logic
