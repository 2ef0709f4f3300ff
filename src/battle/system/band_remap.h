// The streak-controlled chance's reshaping of a probability: [0, 1] is cut into bands of 0.15, each
// stretched linearly onto a band 0.176 wide (the middle band around 0.5 is left alone), and the
// answer says whether a streak of n outcomes is long enough to force the next one.
#pragma once

namespace sorvane::battle {

// Rewrites p into its stretched band; true when the streak count reaches the band's length (1 at
// the ends, 2 next to them, 3 in the middle, never in the two bands beside the middle).
bool band_remap(double& p, int streak);

}  // namespace sorvane::battle
