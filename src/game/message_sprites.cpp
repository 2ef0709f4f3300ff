/*
 * Registers a factory that turns a sprite path into a scenario-facing wrapper owning one ISprite.
 * The wrapper's setters write straight into the sprite's position, scale, colour and flags, and
 * its Draw uses that state. Nothing here advances the animation.
 */
#include "game/message_sprites.h"

#include <algorithm>
#include <memory>

#include "adv/page/sprite_handle.h"
#include "sprite/sprite.h"

namespace {

// A message sprite played by an ISprite of owner layer 0: the frame function advances it; the
// scenario places and draws it.
class PlayedMessageSprite : public MessageSprite {
 public:
  explicit PlayedMessageSprite(ISprite* sprite) : sprite_(sprite) {}

  void SetPosition(float x, float y) override {
    sprite_->x = x;
    sprite_->y = y;
  }
  void SetScale(float scale) override { sprite_->scale_x = sprite_->scale_y = scale; }
  void SetAlpha(float alpha) override {
    // The clamp keeps the result in 0 to 255 and 0.5 rounds to nearest: alpha 0.5 gives 127.5 +
    // 0.5 = 128, 0x80 in the top byte.
    const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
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

 private:
  std::unique_ptr<ISprite> sprite_;
};

}  // namespace

void InstallMessageSprites() {
  MessageSpriteFactory() = [](const char* path) -> std::unique_ptr<MessageSprite> {
    ISprite* sprite = ISprite::Create(path, 1);
    // The wrapper dereferences its sprite unchecked, so a failed load must not reach it.
    if (!sprite) return nullptr;
    return std::make_unique<PlayedMessageSprite>(sprite);
  };
}
