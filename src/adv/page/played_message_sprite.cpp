/*
 * Adapts an ISprite to the two interfaces through which the scenario handles its sprites.
 * StartMessageSprites() sets the shared factory, which wraps each sprite it loads; from then on
 * calls on the wrapper change the fields and flags of the ISprite it owns. In the other direction,
 * the sprite's time and end events come back through static functions that find the wrapper by the
 * user pointer and run the stored hook.
 */
#include "adv/page/played_message_sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/page/sprite_handle.h"
#include "adv/skip/mode_pattern_sprite.h"
#include "sprite/sprite.h"

namespace {

// A message sprite played by an ISprite of owner layer 0: the frame function advances it; the
// scenario places and draws it. As the enter cursor it also shows the skip and auto modes by their
// named patterns.
class PlayedMessageSprite : public MessageSprite, public ModePatternSprite {
 public:
  // Takes ownership: the sprite is deleted with this wrapper, so a caller must not keep or delete
  // it.
  explicit PlayedMessageSprite(ISprite* sprite) : sprite_(sprite) {}

  void SetPosition(float x, float y) override {
    sprite_->x = x;
    sprite_->y = y;
  }
  void SetScale(float scale) override { sprite_->scale_x = sprite_->scale_y = scale; }
  void SetAlpha(float alpha) override {
    // The clamp keeps the result within one byte, so the shift cannot spill over. An alpha of 0.5
    // gives 127.5, rounded to 128; it replaces the top byte and the colour's lower 24 bits stay.
    const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    sprite_->color = (sprite_->color & 0x00FFFFFFu) | (a << 24);
  }
  void SetVisible(bool visible) override {
    if (visible)
      sprite_->flags |= sprite_flag::kVisible;
    else
      sprite_->flags &= ~sprite_flag::kVisible;
  }
  bool Play(const char* pattern, int mode) override {
    return sprite_->SetPatternByName(pattern, static_cast<std::uint32_t>(mode), 0.0);
  }
  void Draw() override {
    if (sprite_->flags & sprite_flag::kVisible) sprite_->Draw(true);
  }

  bool CellPoint(int index, int* x, int* y) const override {
    const std::vector<std::uint32_t>* points = sprite_->CellPoints();
    if (!points || index < 0 || static_cast<std::size_t>(index) >= points->size()) return false;
    // Going through int16_t restores the sign of each half: 0xFFF00010 gives x = 16 and y = -16.
    const std::uint32_t p = (*points)[static_cast<std::size_t>(index)];
    *x = static_cast<std::int16_t>(p & 0xFFFFu);
    *y = static_cast<std::int16_t>(p >> 16);
    return true;
  }
  bool DrawnRect(RECT* rect) const override {
    const SpriteRect& r = sprite_->rect();
    // On false the caller's rectangle is left untouched.
    if (!sprite_->drawn() || r.Empty()) return false;
    *rect = RECT{r.left, r.top, r.right, r.bottom};
    return true;
  }
  std::unique_ptr<MessageSprite> Copy() const override {
    auto* copy = new ISprite();
    copy->CopyFrom(*sprite_);
    // A handler's user pointer names the wrapper that set it. The copy therefore starts without
    // handlers; otherwise its events would run this wrapper's hooks, even after this wrapper is
    // gone.
    copy->on_time = {};
    copy->on_end = {};
    copy->on_label = {};
    return std::make_unique<PlayedMessageSprite>(copy);
  }
  void SetBlendMode(int mode) override { sprite_->blend = mode; }
  void SetFilter(int filter) override { sprite_->filter = filter; }

  std::string CurrentPattern() const override { return sprite_->pattern_name(); }
  void StartPattern(const char* name, int play_mode) override {
    sprite_->SetPatternByName(name, static_cast<std::uint32_t>(play_mode), 0.0);
  }
  void SwitchPattern(const char* name) override {
    // Carries over the visible bit alone, so that a hidden sprite stays hidden through the switch,
    // and sets playing and looping anew whatever the old pattern did.
    const std::uint32_t flags = (sprite_->flags & sprite_flag::kVisible) | sprite_flag::kPlaying | sprite_flag::kLoop;
    sprite_->SetPatternByName(name, flags, 0.0);
  }
  void SetFrameHook(std::function<void()> hook) override {
    // Store first, then test: the line below looks at the member, since the parameter has been
    // moved from. An empty hook takes the handler off the sprite.
    frame_hook_ = std::move(hook);
    sprite_->on_time = {frame_hook_ ? &PlayedMessageSprite::OnTime : nullptr, this};
  }
  void SetEndHook(std::function<void()> hook) override {
    end_hook_ = std::move(hook);
    sprite_->on_end = {end_hook_ ? &PlayedMessageSprite::OnEnd : nullptr, this};
  }
  bool Visible() const override { return (sprite_->flags & sprite_flag::kVisible) != 0; }
  void SetPatternVisible(bool visible) override { SetVisible(visible); }

 private:
  static int OnTime(ISprite*, double, void* user) {
    auto* self = static_cast<PlayedMessageSprite*>(user);
    if (self->frame_hook_) self->frame_hook_();
    return 1;
  }
  static int OnEnd(ISprite*, double, void* user) {
    auto* self = static_cast<PlayedMessageSprite*>(user);
    if (self->end_hook_) self->end_hook_();
    return 1;
  }

  std::unique_ptr<ISprite> sprite_;
  std::function<void()> frame_hook_, end_hook_;
};

}  // namespace

void StartMessageSprites() {
  MessageSpriteFactory() = [](const char* path) -> std::unique_ptr<MessageSprite> {
    ISprite* sprite = ISprite::Create(path, 1);
    if (!sprite) return nullptr;
    return std::make_unique<PlayedMessageSprite>(sprite);
  };
}

// Sprites made earlier belong to their holders and are not touched. Calling an empty std::function
// throws, so a user of the factory has to test it first.
void StopMessageSprites() { MessageSpriteFactory() = nullptr; }
