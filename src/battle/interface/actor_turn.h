// The random stream that gives free-turning figures their start turn: one 64-bit xorshift stream of
// the actor code, seeded once from the shared seed source.
#pragma once

#include "core/random/xorshift.h"

namespace sorvane::Interface {

Xorshift::xorshift_t<64>& actor_turn_stream();

}  // namespace sorvane::Interface
