// The layers that links are made of, as a link choice sees them: where a link layer lies and where
// it is hit (a sprite inside the rectangle it was last drawn in, a picture inside its half size
// around its position), the state motions of sprite links with the call that follows a motion played
// once, the shake that marks picture links, and the hint sprite "_" + a link's name. When a linked
// sprite moves, a pointer move is posted so that hover states follow it.
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

// A link layer seen from the link choice.
struct LinkLayerView {
  bool sprite = false;
  float x = 0.0f, y = 0.0f;  // the layer's position (client pixels)
  bool hasHit = false;       // a sprite's hit rectangle (none: never hit)
  RECT hit{0, 0, 0, 0};
  float halfWidth = 0.0f, halfHeight = 0.0f;  // a picture's half size around its position
};

// Play modes of state motions: looped, or once with the end call.
constexpr std::uint32_t kLinkMotionLoop = 25;
constexpr std::uint32_t kLinkMotionOnce = 9;

// The sprite or picture layer of that name (without regard to case); false when there is none.
bool FindLinkLayer(const std::string& name, LinkLayerView* out);
// Starts a sprite link's motion, looped or once; `on_end` runs once when a motion played once ends.
// Pictures have no motions.
void PlayLinkMotion(const std::string& layer, const std::string& motion, bool loop, std::function<void()> on_end);
void ClearLinkEndCallbacks(const std::string& layer);
// A picture link's shake amplitude on both axes.
void SetLinkShake(const std::string& layer, float amplitude);
// The hint sprite "_" + link: focused hides it at once; otherwise it shows, waits 2 s and fades out
// over 1 s.
void ShowLinkHint(const std::string& link, bool focused);
