// The camp's sound cues: every decide, refusal, close and payment plays its cue (volume 1.0) through
// here, and whoever listens (the camp's tests) hears the name.
#pragma once

#include <functional>
#include <string_view>

namespace sorvane::camp {

void play_cue(const char* cue);
// Told the name of every cue played; empty: nobody listens.
std::function<void(std::string_view)>& cue_listener();

}  // namespace sorvane::camp
