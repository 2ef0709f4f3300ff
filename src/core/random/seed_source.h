// The program-wide seed source: one MT19937 engine, seeded once from the system's random device,
// drawn from under a lock. Generators take their starting state from it; nothing else uses it, so
// the order of its draws carries no behaviour.
#pragma once

#include <cstdint>
#include <functional>

namespace sorvane::Xorshift {

// The next 32-bit word of the seed source.
std::uint32_t seed_word();

// Restarts the engine from a fixed seed, so that a test gets the same seeds on every run.
void reseed_seed_source(std::uint32_t seed);
// Replaces the engine by another source of words (tests); an empty function puts the engine back.
void set_seed_source(std::function<std::uint32_t()> source);

}  // namespace sorvane::Xorshift

namespace sorvane {

// A fresh non-zero 64-bit seed: two words of the seed source, the first the high half.
std::uint64_t random_seed64();

}  // namespace sorvane
