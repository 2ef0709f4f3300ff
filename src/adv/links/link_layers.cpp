/*
 * Answers the link choice's questions about layers by name and changes the sprites and pictures
 * behind them. A motion played once leaves its end call in a map keyed by sprite, and the sprite's
 * own callback, RunEndCall, looks it up there. Map entry and callback are therefore set and
 * cleared together.
 */
#include "adv/links/link_layers.h"

#include <map>
#include <utility>

#include "adv/layers/layer_list.h"
#include "adv/process/scenario_services.h"
#include "app/shell/messages.h"
#include "device/input/di_application.h"

namespace {

// The end calls waiting on sprites, one slot per sprite.
std::map<const ISprite*, std::function<void()>>& EndCalls() {
  static std::map<const ISprite*, std::function<void()>> calls;
  return calls;
}

int RunEndCall(ISprite* sprite, double, void*) {
  auto& calls = EndCalls();
  const auto it = calls.find(sprite);
  // Callback and map entry are both gone before the call runs, so the call may start another
  // motion on this sprite and leave a new end call without losing it here.
  sprite->on_end = SpriteEndCallback{};
  if (it == calls.end()) return 1;
  std::function<void()> call = std::move(it->second);
  calls.erase(it);
  if (call) call();
  return 1;
}

LayerAction AlphaAction(double seconds, std::uint32_t alpha) {
  LayerAction a;
  MakeSimpleLayerAction(kActionAlpha, alpha, seconds, a);
  return a;
}

}  // namespace

bool FindLinkLayer(const std::string& name, LinkLayerView* out) {
  *out = LinkLayerView{};
  // Sprites are looked up first, so a sprite hides a picture of the same name.
  if (const CSprite* sprite = FindSpriteLayer(name)) {
    out->sprite = true;
    out->x = sprite->x;
    out->y = sprite->y;
    const SpriteRect& r = sprite->rect();
    out->hasHit = !r.Empty();
    if (out->hasHit) out->hit = RECT{r.left, r.top, r.right, r.bottom};
    return true;
  }
  if (const CLayer* picture = FindPictureLayer(name)) {
    out->x = picture->x;
    out->y = picture->y;
    // A picture 400 wide at scale 1.5 gets a half width of 300.
    out->halfWidth = static_cast<float>(picture->width) * picture->scale_x / 2.0f;
    out->halfHeight = static_cast<float>(picture->height) * picture->scale_y / 2.0f;
    return true;
  }
  return false;
}

void PlayLinkMotion(const std::string& layer, const std::string& motion, bool loop, std::function<void()> on_end) {
  CSprite* sprite = FindSpriteLayer(layer);
  if (!sprite) return;
  if (loop) {
    // A looped motion drops the end call of an earlier one, which would otherwise still be
    // waiting.
    ClearLinkEndCallbacks(layer);
  } else {
    EndCalls()[sprite] = std::move(on_end);
    sprite->on_end = SpriteEndCallback{&RunEndCall, nullptr};
  }
  sprite->SetPatternByName(motion, loop ? kLinkMotionLoop : kLinkMotionOnce, 0.0);
}

void ClearLinkEndCallbacks(const std::string& layer) {
  CSprite* sprite = FindSpriteLayer(layer);
  if (!sprite) return;
  EndCalls().erase(sprite);
  // An end callback that was set by other code stays in place.
  if (sprite->on_end.function == &RunEndCall) sprite->on_end = SpriteEndCallback{};
}

void SetLinkShake(const std::string& layer, float amplitude) {
  if (CLayer* picture = FindPictureLayer(layer)) picture->shake_x = picture->shake_y = amplitude;
}

void ShowLinkHint(const std::string& link, bool focused) {
  CSprite* hint = FindSpriteLayer("_" + link);
  if (!hint) return;
  if (focused) {
    hint->color &= 0x00FFFFFFu;
    return;
  }
  hint->color |= 0xFF000000u;
  // The pause is a fade to the alpha it already has.
  LayerActionList list{AlphaAction(2.0, 255), AlphaAction(1.0, 0)};
  hint->SetActions(list, 0);
}
