/*
 * Maps volumes between the logarithmic scale and linear gains, so that scaling can be a plain
 * multiplication of the gain.
 */
#include "device/sound/attenuation.h"

#include <cmath>

float AttenuationToGain(LONG hundredths) {
  if (hundredths <= DSBVOLUME_MIN) return 0.0f;
  if (hundredths >= DSBVOLUME_MAX) return 1.0f;
  // For example −2000, or 20 dB down, gives 10^−1 = 0.1.
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

LONG GainToAttenuation(double gain) {
  if (!(gain > 0.0)) return DSBVOLUME_MIN;  // also NaN
  const double db = std::round(2000.0 * std::log10(gain));
  if (db <= DSBVOLUME_MIN) return DSBVOLUME_MIN;
  if (db >= DSBVOLUME_MAX) return DSBVOLUME_MAX;
  return static_cast<LONG>(db);
}

LONG ScaleAttenuation(LONG hundredths, double factor) {
  if (hundredths <= DSBVOLUME_MIN) return DSBVOLUME_MIN;
  // Halving full volume: 0 becomes gain 1, then 0.5, and round(2000 × log10 0.5) gives −602.
  return GainToAttenuation(AttenuationToGain(hundredths) * factor);
}
