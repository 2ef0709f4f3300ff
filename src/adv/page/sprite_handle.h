// The sprite pictures the message window shows (the window frame, the enter cursor) come from the
// sprite-animation player, which the game installs through a factory; the scenario sees them only
// through this small interface. Until a player is installed, making a sprite gives none and the
// window is drawn without it.
#pragma once

#include <functional>
#include <memory>

#include "platform/win_types.h"

class MessageSprite {
 public:
  virtual ~MessageSprite() = default;
  virtual void SetPosition(float x, float y) = 0;
  virtual void SetScale(float scale) = 0;
  // 0..1, multiplied into the sprite's own colours.
  virtual void SetAlpha(float alpha) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Starts a pattern by name with a play mode (25 loops, 9 plays once); false when it is missing.
  virtual bool Play(const char* pattern, int mode) = 0;
  // Draws the current frame while visible.
  virtual void Draw() = 0;

  // The window frame's needs; a sprite that cannot answer gives nothing.
  // Point `index` of the current cell: x in the low and y in the high 16 bits, both signed.
  virtual bool CellPoint(int index, int* x, int* y) const {
    (void)index, (void)x, (void)y;
    return false;
  }
  // The screen rectangle of the last draw; false when nothing was drawn.
  virtual bool DrawnRect(RECT* rect) const {
    (void)rect;
    return false;
  }
  // A new sprite sharing this one's data and play state (null when it cannot be made).
  virtual std::unique_ptr<MessageSprite> Copy() const { return nullptr; }
  // The blend-mode number (5: as the file says) and the texture filter (1 point, 2 linear).
  virtual void SetBlendMode(int mode) { (void)mode; }
  virtual void SetFilter(int filter) { (void)filter; }
};

// Makes a sprite from a sprite file path (resource kind 6); null when the file cannot be played.
using SpriteFactory = std::function<std::unique_ptr<MessageSprite>(const char* path)>;

// The factory the sprite player installs; empty until then.
SpriteFactory& MessageSpriteFactory();
