// What a scene may hold: the live particles at most, as many as one request of the effects may make at
// once (their whole memory); a rate that asks for more is not met, said once in the log. An update
// emits at most that many too: a script's rate may ask for any number, and the pool takes no more.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect/catalogue/request_checks.h"

inline constexpr std::size_t kMaxSceneParticles =
    static_cast<std::size_t>(sorvane::effect::catalogue::kMostPiecesAtOnce);
inline constexpr std::uint32_t kMaxSceneEmissions = static_cast<std::uint32_t>(kMaxSceneParticles);
