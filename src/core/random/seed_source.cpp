/*
 * Hands out seed words from one function-local state made on first use. Drawing, reseeding and
 * replacing the source each take its lock for a single call, so another thread's draw can fall
 * between the two halves of a 64-bit seed.
 */
#include "core/random/seed_source.h"

#include <random>

#include "core/critical_section.h"

namespace sorvane::Xorshift {

namespace {

struct seed_state_t {
  CCriticalSection lock;
  std::mt19937 engine{std::random_device{}()};
  std::function<std::uint32_t()> substitute;
};

seed_state_t& seed_state() {
  static seed_state_t state;
  return state;
}

}  // namespace

std::uint32_t seed_word() {
  seed_state_t& state = seed_state();
  CCriticalSection::CLock hold(state.lock);
  // The substitute runs with the lock held and leaves the engine unstepped, so reseeding changes
  // nothing while one is installed.
  if (state.substitute) return state.substitute();
  return static_cast<std::uint32_t>(state.engine());
}

void reseed_seed_source(std::uint32_t seed) {
  seed_state_t& state = seed_state();
  CCriticalSection::CLock hold(state.lock);
  state.engine.seed(seed);
}

void set_seed_source(std::function<std::uint32_t()> source) {
  seed_state_t& state = seed_state();
  CCriticalSection::CLock hold(state.lock);
  state.substitute = std::move(source);
}

}  // namespace sorvane::Xorshift

namespace sorvane {

std::uint64_t random_seed64() {
  // A zero state would make a 64-bit xorshift stream give 0 for ever.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::uint64_t high = Xorshift::seed_word();
    const std::uint64_t low = Xorshift::seed_word();
    const std::uint64_t seed = (high << 32) | low;
    if (seed != 0) return seed;
  }
  // Reached after eight zero words, as from a substitute that keeps returning 0.
  return 0x9E3779B97F4A7C15ull;
}

}  // namespace sorvane
