/*
 * Applies timed layer actions to a sprite: the progress p is turned into colour, scale, blend mode
 * or pattern, and a step with capture set first takes the sprite's present value as the start. The
 * other hooks pass moves and priorities on to layer functions and choose the texture filter.
 */
#include "adv/layers/sprite_layer.h"

#include <algorithm>
#include <cmath>

#include "adv/layers/layer_list.h"
#include "adv/layers/picture_layer.h"
#include "app/shell/screen_geometry.h"

CSprite::CSprite() { owner_layer = kLayerOwner; }

void CSprite::ApplyAction(LayerAction& a, double p, bool capture) {
  switch (a.type) {
    case kActionAlpha: {
      if (capture) a.start1 = color >> 24;
      const double s = a.start1;
      // From 255 to 0 at p = 0.25 this gives 191.25, cut to 191.
      const auto alpha = static_cast<std::uint32_t>(std::clamp(s + (a.i1() - s) * p, 0.0, 255.0));
      color = (color & 0x00FFFFFFu) | (alpha << 24);
      break;
    }
    case kActionScale: {
      if (capture) a.SetStart(scale_x, scale_y);
      const auto s = static_cast<float>(ScreenScale);
      scale_x = Lerp(a.s1(), a.f1() * s, p);
      scale_y = Lerp(a.s2(), a.f2() * s, p);
      break;
    }
    case kActionBlend:
      blend = a.i1();
      break;
    case kActionPattern:
      SetPatternByName(a.text, a.i1() != 0 ? 25u : 9u, 0.0);
      break;
    case kActionColor:
      if (capture) a.start1 = color;
      color = LerpColor(a.start1, a.value1, p);
      break;
    default:
      break;
  }
}

void CSprite::AfterMove() { RefreshLinkHover(this); }
void CSprite::SetRowPriority(int priority) { SetPriorityOfObject(this, priority); }

float CSprite::ShakeOffset(float amplitude, std::uint32_t r) const {
  // Cut to whole pixels: 3.7 gives offsets 0 to 2, and below 1 the modulo by zero is avoided.
  const auto n = static_cast<std::uint32_t>(std::fabs(amplitude));
  return n == 0 ? 0.0f : static_cast<float>(r % n);
}

void CSprite::FinishStep(double) {
  const bool linear =
      rotation != 0.0f || scale_x != 1.0f || scale_y != 1.0f || x != std::floor(x) || y != std::floor(y);
  filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
}
