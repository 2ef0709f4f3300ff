// Spawning effects at other sound levels: when one request makes the same effect several times,
// the extra copies are made muted (or quieter) so that one copy is heard.
#pragma once

#include <functional>

namespace sorvane::Interface {

// Sets the sound-effect and voice levels to the given ones, runs `spawn`, then brings the new
// effects to their first frame (the effect view refreshed, the effect lights restored, one update of
// all effects by 0 s, the view marked stale again) and restores both levels, also when `spawn`
// throws.
void spawn_at_levels(int se_level, int voice_level, const std::function<void()>& spawn);

}  // namespace sorvane::Interface
