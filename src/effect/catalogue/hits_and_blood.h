// Hit, slash and blood effects: the one-shot marks of a blow (sparks, streaks, flashes and rings), the
// slash marks of sword strikes and the blood splashes, each composed of toolkit particles with its
// cues. The colours of the variant hits come from small tables chosen by a variant 1 to 6; any other
// variant takes the last row.
#pragma once

#include <cstdint>

#include "effect/effect_command.h"
#include "platform/d3dx9_math.h"

// The green twin of the streak-burst hit of id 163.
void SpawnHitBurstGreen(const D3DXVECTOR3& position, float scale);

// The variant a command word carries as a float: its integer part, saturated (NaN: 0).
int hit_variant(std::uint32_t word);

// The colours of the sparks with a flash (ids 290, 294 to 296).
struct hit_flash_colours_t {
  std::uint32_t main, flash, target;
};
hit_flash_colours_t HitFlashTargetColour(int variant);

// The colours of the aimed flashes (ids 292, 293).
struct hit_colours_t {
  std::uint32_t glow, main, sparks, streaks;
};
hit_colours_t HitColourSet(int variant);

// The colours of the circle hits: ids 297 to 299 (the second set) and 300 to 302.
struct circle_hit_colours_t {
  std::uint32_t sparks, circle, flash, streaks;
};
circle_hit_colours_t CircleHitColourSet2(int variant);
circle_hit_colours_t CircleHitColourSet(int variant);
