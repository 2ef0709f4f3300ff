// The sound fader: sounds handed over by an overlay that has done with them fade out on the
// program's window-less timer, a tenth of their amplitude every 100 ms, and are stopped once
// silent. It lives for the whole program; while the program quits (or after its end) it takes no
// more sounds, which then stop with their buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "device/sound/ds_sound.h"
#include "platform/counted_ref.h"

namespace sorvane::Interface::sound_fader {

using sound_list_t = std::vector<CountedRef<DSSound>>;

constexpr unsigned tick_ms = 100;

// Takes the list whole (leaving it empty) and starts the timer when it is not running.
void fade_out(sound_list_t& sounds);
// One tick of the timer: every sound loses a tenth of its amplitude; silent, stopped or missing
// sounds leave their lists, empty lists go, and the timer stops when nothing is left.
void tick();

// The timer's id (0 while it does not run) and the number of lists being faded.
std::uintptr_t timer();
std::size_t list_count();

}  // namespace sorvane::Interface::sound_fader
