// Which stage of the field draw takes which of the battle's own passes (docs/battle-drawing.md). The
// field renderer calls its owner's hook after each draw category; in the main scene pass the battle
// draws there, at three stages, the figures' render passes (the round shadows' batch, then passes 1
// to 7 of the render list) and the effect layers 0, 6, 2 (with 3) and 5 (with 3); layer 8 follows the
// whole field. The reflection, under-water and shadow-map passes draw nothing of the battle.
#pragma once

#include <cstdint>

#include "core/scene/render.h"

namespace sorvane::battle {

// The stages: a stage is the number of the draw category just drawn.
inline constexpr int kSolidStage = 1;       // the opaque and alpha-tested scenery
inline constexpr int kAlphaStage = 9;       // the plain alpha-blended scenery
inline constexpr int kLastAlphaStage = 11;  // the last sorted alpha-blended scenery

// The battle's part of one stage; `pass_mask` 0 is the main scene pass. Always 1: the field goes on.
int run_scene_stage(int stage, std::uint32_t pass_mask, render::container_t& figures);
// The three stages in order, for a frame that has no field model to hook into.
void run_scene_stages(render::container_t& figures);
// After the field is on the back buffer: the states of the frame's 2D drawing, and effect layer 8
// (the screen-space fades and cut-ins) when it holds live effects.
void finish_scene();

}  // namespace sorvane::battle
