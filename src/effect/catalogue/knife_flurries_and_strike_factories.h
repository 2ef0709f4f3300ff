// Knife flurries and strike factories: the knife flurry (knife slashes round a point, one an interval,
// each with its flashes, streaks and cue; ids 66, 207, 229, 230, 246, 378 and 389), the spinning blow
// with its pillar of rising sparks (188, 258), the directed thrust throwing stone chips (62, 192) and
// the god-power strike (193). None of them is kept by a requester.
#pragma once

#include <cstdint>

#include "effect/catalogue/request_checks.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

// The pieces one slash of a flurry makes at most: its flashes, marks, streaks and blade.
inline constexpr std::int64_t kFlurrySlashPieces = 32;
// The most slashes a flurry makes at once.
inline constexpr int kMostFlurrySlashes =
    static_cast<int>(sorvane::effect::catalogue::kMostPiecesAtOnce / kFlurrySlashPieces);
