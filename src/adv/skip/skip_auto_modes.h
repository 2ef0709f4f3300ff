// Skip and auto modes: the mode words (auto, skip request, skipping, skip forbidden, interface lock,
// Ctrl skip off, Ctrl latch, held as system flags 3, 23, 14, 4, 8, 20 and 24), the per-frame skip
// test, the toggles of the window menu, keys, pad and scripts, the availability of the two
// window-menu commands, and the mode patterns of the enter cursor.
#pragma once

#include "adv/process/scenario_service_interfaces.h"

class ModePatternSprite;

// The patterned cursor sprite, when the enter cursor has one that plays patterns; null otherwise.
using ModeSpriteSource = ModePatternSprite* (*)();

class SkipAutoModes : public SkipAutoService {
 public:
  SkipAutoModes();

  bool IsSkipping() override;
  bool IsAutoMode() override;
  bool UpdateSkipping() override;
  void ToggleSkipMode() override;
  void SkipAutoOff() override;
  void AutoOff() override;
  void SkipOff() override;
  void StopSkipping() override;
  bool FastAdvanceTest() override;
  void StartAutoMark() override { ShowModeBegin(); }
  void ShowMode(bool begin) override;

  // The skip test of this frame, without storing it.
  bool SkipTest();
  void ToggleAutoMode();
  // Whether the window-menu commands skip (41021) and auto (41022) are available.
  bool CanSkip();
  bool CanAuto();

  void ShowModeBegin();
  void ShowModeEnd();

  // Where the patterned sprite comes from (the enter cursor's, by default).
  void SetSpriteSource(ModeSpriteSource source) { sprite_source_ = source; }

 private:
  void ModeWatcher();
  bool ModesAvailable();

  ModeSpriteSource sprite_source_;
  int shown_mode_ = 0;
  int begin_mode_ = 0;
};
