// The element-coloured hit factories: short hits and bursts that mark a blow or a spell landing on a
// unit, each a fixed recipe of the toolkit's sparks in one colour scheme. Ids 5, 6 and 461 take their
// colours from the request's element kind; the hit stamps 13 to 16 and 454, the orange flurry 455, the
// streak bursts 17, 605, 634 and 635, the rune circles 9, the combos 10 and the violet whirlwind 464
// have theirs built in. None of them is kept by a requester.
#pragma once

#include <cstdint>

namespace sorvane::effect::catalogue {

// The colours an element kind gives: id 5's combo pair, id 6's ring colour and id 461's spark colour
// and ring and streak colour.
struct element_colours_t {
  std::uint32_t combo_first, combo_second;
  std::uint32_t ring;
  std::uint32_t spark, streak;
};
// The kind's row: kinds 1 to 6 their own, kind 7 kind 2's for id 5 only, every other kind the default
// row (a kind outside 0 to 7 logs once for the id being dispatched).
element_colours_t element_colours(int kind, bool combo);

}  // namespace sorvane::effect::catalogue
