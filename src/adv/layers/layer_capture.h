// Pictures made from the screen: a capture of the back buffer (or of another picture layer) into a
// new picture layer, the periodic refresh of such a capture, and the cross-fade that hides a change
// of the whole screen under a capture of it.
#pragma once

#include <string>

#include "platform/win_types.h"

// Makes the picture layer `name` (default "BG") from the back buffer (empty source) or from the
// picture layer `source`, scaled by `factor`. Negative on failure; 1 when the source layer does
// not exist (nothing made); otherwise non-negative.
HRESULT CaptureLayer(const char* name, const char* source, double factor, int priority);
// Refreshes the periodic capture's layer when its interval has passed (after the layers are drawn).
void RefreshPeriodicCapture();
// Captures the screen as the layer "FADE" over everything, fading out over |duration| and then
// removed; false when the capture failed.
bool StartScreenFade(double duration);
