// Ice spike clusters: ice spikes planted without an owning effect — a cluster bursting out of the
// ground at once (ids 336, 337), a glaciation field (338), five crystals dropping from the sky and
// sticking in the ground (649, 650), a field of 24 such drops round a glaciation (651) and a small
// burst of ball-shaped crystals (668). A level adds closing cues: "ef806" from 1, "ef803" from 2.
#pragma once

// (2x)² up to a half, then 1: a dropped crystal lands at half its life.
float ease_square_half(double x);
