// The checks the catalogue's factories make of what a request hands them: a position or scale that is
// not finite makes nothing, and a count taken from a command word is truncated, saturated and bounded.
// Each refusal or cut logs one line naming the effect id being dispatched.
#pragma once

#include <cstdint>

#include "platform/d3dx9_math.h"

namespace sorvane::effect::catalogue {

// True when the position and the scale are finite; otherwise logs "effect <id>: ..." and is false.
bool finite_request(const D3DXVECTOR3& position, float scale);
// True when the facing is finite; otherwise logs "effect <id>: ..." and is false.
bool finite_facing(float facing);
// The same for a request aimed by a facing angle, which must be finite too.
bool finite_aimed_request(const D3DXVECTOR3& position, float scale, float facing);
bool finite_aimed_request(const D3DXVECTOR3& position, float scale, const D3DXVECTOR3& direction);
// The count `value` asks for, truncated toward zero: 0 for NaN or below 0, at most `limit`. A count
// that is NaN, infinite or beyond the limit logs one line naming `what`.
std::int64_t bounded_count(double value, std::int64_t limit, const char* what);
// The pieces (billboards, meshes, bolts, effects) one request may make at once. Each takes about half
// a kilobyte and is walked and drawn every frame until it ends; a request past this would take the
// effects' whole memory for itself. A count an effect meets one step at a time is bounded only by
// what its counter holds.
inline constexpr std::int64_t kMostPiecesAtOnce = 16384;
// bounded_count for a count of which each unit makes `pieces_each` pieces at once: at most as many
// units as kMostPiecesAtOnce holds.
std::int64_t bounded_pieces(double value, std::int64_t pieces_each, const char* what);
// The value, or 0 with one line naming `what` when it is NaN or infinite.
float finite_or_zero(float value, const char* what);

}  // namespace sorvane::effect::catalogue
