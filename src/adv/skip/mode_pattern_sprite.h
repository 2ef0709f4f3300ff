// What the skip and auto modes need of the enter cursor's sprite to show the active mode: named
// patterns ("STANDARD", "AUTO", "SKIP", "AUTO_BEGIN", "SKIP_BEGIN", "AUTO_END", "SKIP_END"), a
// per-frame hook and an end-of-pattern hook. A cursor sprite that can play patterns implements it
// beside ISprite; one that cannot shows no mode.
#pragma once

#include <functional>
#include <string>

class ModePatternSprite {
 public:
  virtual ~ModePatternSprite() = default;
  // The name of the pattern playing; empty when none.
  virtual std::string CurrentPattern() const = 0;
  // Starts a pattern from its first frame with the play mode's flags.
  virtual void StartPattern(const char* name, int play_mode) = 0;
  // Switches to a pattern, keeping bit 0 of the play flags and adding 0x18.
  virtual void SwitchPattern(const char* name) = 0;
  virtual void SetFrameHook(std::function<void()> hook) = 0;
  virtual void SetEndHook(std::function<void()> hook) = 0;
  virtual bool Visible() const = 0;
  virtual void SetPatternVisible(bool visible) = 0;
};
