// The scenario screen: the layers drawn back to front over a backdrop (another scene's drawing or
// the background colour) with their transitions (rule images through the "transition" effect, a
// threshold alpha test or a plain mask) and mosaics, then the curtain over the letter-box bars.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

struct scenario_screen_t {
  D3DCOLOR background = 0xFF000000u;  // the game rectangle's colour without a backdrop scene
  bool curtain_closing = false;
};
scenario_screen_t& ScenarioScreen();

// The curtain's remaining time (seconds, counted down by the script process); the curtain command
// sets it. Installed by the part that owns the time; without it the curtain shows nothing.
double CurtainTimeNow();
void SetCurtainTimeSource(double (*source)());

// Draws the whole scenario screen into the back buffer; `scale` multiplies the game rectangle.
void DrawScenarioScreen(double scale);

// The curtain's alpha from the remaining time r: 2r opening, 1 - 2r closing, held within [0, 1].
double CurtainAlpha(double remaining, bool closing);
// The rule texture's second coordinates: the rule image's share of its texture, widened for a
// display whose proportions are not 16:9 (unless `mosaic`). Corners in strip order.
struct RuleCoords {
  float u[4], v[4];
};
RuleCoords RuleCoordinates(float ru, float rv, double width, double height, bool mosaic);
