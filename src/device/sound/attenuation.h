// Volumes in hundredths of a decibel (−10000 = silence, 0 = full) and their gains.
#pragma once

#include "platform/win_types.h"

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;

// The gain of an attenuation: 10^(hundredths / 2000); 0 at or below −10000.
float AttenuationToGain(LONG hundredths);
// The attenuation of a gain, −10000 at or below silence, at most 0.
LONG GainToAttenuation(double gain);
// The attenuation of the gain of `hundredths` multiplied by `factor` (−10000 at or below silence).
LONG ScaleAttenuation(LONG hundredths, double factor);
