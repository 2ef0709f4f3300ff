// The live particles a scene holds at most: eight updates' worth of the largest emission. A rate that
// asks for more is not met (said once in the log), and the prewarm then costs no more than these.
#pragma once

#include <cstddef>

#include "effect/scene_particles.h"

inline constexpr std::size_t kMaxSceneParticles = 8 * static_cast<std::size_t>(kMaxSceneEmissions);
