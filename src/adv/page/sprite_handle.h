// The sprite pictures the message window shows (the window frame, the enter cursor) come from the
// sprite-animation player. Until a player is installed, making a sprite gives none and the window
// is drawn without it.
#pragma once

#include <functional>
#include <memory>

class ISprite {
 public:
  virtual ~ISprite() = default;
  virtual void SetPosition(float x, float y) = 0;
  virtual void SetScale(float scale) = 0;
  // 0..1, multiplied into the sprite's own colours.
  virtual void SetAlpha(float alpha) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void Draw() = 0;
};

// Makes a sprite from a sprite file path (resource kind 6); null when the file cannot be played.
using SpriteFactory = std::function<std::unique_ptr<ISprite>(const char* path)>;

// The factory the sprite player installs; empty until then.
SpriteFactory& MessageSpriteFactory();
