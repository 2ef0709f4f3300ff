// The random streams of the dungeon run record that the battle rules draw from, each a 32-bit
// xorshift word kept in the saved record, named for its purpose; and the draws on them. Every draw
// takes the record for change, so that the stepped word is saved again.
#pragma once

#include <cstdint>

namespace sorvane::battle::logic {

// Stream numbers of the dungeon record (data::dungeon_value_t::stream).
enum class dungeon_stream : int {
  object_drop = 2,        // the random drop of a fallen object-like unit
  spawn_limit = 2,        // the periodic spawn's limit between the floor's two bounds
  effect_rate_party = 4,  // condition and inflict rates of units whose enemy_flags is zero
  effect_rate_other = 5,  // the same rates for the others
  length = 6,             // condition lengths and the order of greed
  move_first = 7,         // whether a step is confused or veers
  move_second = 8,        // what a confused or veering step does
  youkon = 7,             // youkon drops of fallen units
  race = 8,               // race tokens (youriki) of fallen units
  side_first = 9,         // resist rolls of side kind 0
  side_second = 10,       // resist rolls of the other side kinds
  kotodama = 11,          // kotodama drops of fallen units
  summon_shuffle = 12,    // the order of the cells of a summons
  direction = 13,         // random turns
  counter = 14,           // the counters of passive 90
  critical = 15,          // critical hits
  sure_kill = 16,         // sure kills of the attack value
  evasion = 18,           // the miss test of the basic attack
  drain = 19,             // drains of passives 53 and 19
  release_first = 21,     // releases of passives 55 and 73 for units of kind 0
  release_second = 22,    // the same for the other kinds
  call = 23,              // calls for help of passive 48
  confusion = 24,         // the confusion chance of a use (the use's own stream)
};

// The word of the stream, the dungeon record taken for change.
std::uint32_t& stream_word(dungeon_stream stream);
// p >= 1 true and p <= 0 false without a draw; otherwise (a NaN too) one step and true when p is
// above the 31-bit draw over 2^31.
bool stream_chance(dungeon_stream stream, double p);
// One step of the stream, its result unused.
void stream_step(dungeon_stream stream);
// A uniform integer in [low, high] (either order) from the stream; equal bounds draw nothing.
std::int32_t stream_uniform(dungeon_stream stream, std::int32_t low, std::int32_t high);
// A random turn away from the current direction: 0 to 6 from the direction stream, 7 when the draw
// is the current one, so that every other direction has the same chance.
std::int32_t random_turn(std::int32_t current);

}  // namespace sorvane::battle::logic
