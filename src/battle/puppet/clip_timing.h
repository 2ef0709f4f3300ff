// Where a figure starts a clip: an offset wrapped into the clip's length, and the (offset, count)
// pair of a counted play with its whole loops taken off the offset. Shared by every figure kind.
#pragma once

namespace sorvane::puppet {

bool positive_finite(double v);

// The start time of a play from `offset`: the offset modulo the length (the length itself for an
// offset not below the largest finite double); 0 when the length is not a positive finite number.
double wrapped_offset(double offset, double length);

// Normalises a counted play: with a positive finite length, whole loops come off the offset while
// the count lasts (an offset not below the largest finite double plays the end once: offset =
// length, count 0); a length that is not positive gives offset 0; a negative count becomes 0.
void normalise_count(double length, double& offset, int& count);

}  // namespace sorvane::puppet
