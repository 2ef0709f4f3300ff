// The white screen flash that marks a bomb's removal: a white rectangle over the whole virtual
// screen fades in, holds and fades out, then goes by itself. Effect entries whose effect id is the
// bomb-removal mark (0x10000) ask for it instead of an effect.
#pragma once

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

// Starts a flash in the core and returns; the flash keeps itself alive through the core's
// containers. The strong flash lasts 1.2 s (0.1 in, 0.3 held, 0.8 out), the normal one 0.5 s
// (0.1, 0.1, 0.3), counted from its first running step.
void playBombRemove(core::core_t& core, bool strong);

}  // namespace sorvane::Interface
