/*
 * Picks the reveal delay per glyph, a script's own time going before the player's setting.
 */
#include "adv/message/text_speed.h"

#include "adv/message/message_text_state.h"
#include "app/settings/main_settings.h"

double TextSpeedDelay(int speed) {
  static constexpr double kDelay[13] = {0.115, 0.095, 0.08, 0.065, 0.05,   0.04, 0.03,
                                        0.02,  0.015, 0.01, 0.005, 0.0025, 0.0};
  if (speed < 0) speed = 0;
  if (speed > 12) speed = 12;
  return kDelay[speed];
}

double GlyphDelay() {
  const double own = MessageText().textDrawTime;
  if (own >= 0.0) return own;
  const DWORD speed = sorvane::settings::MainSettingValues().Value("TextSpeed");
  // Clamped while still unsigned: 0xFFFFFFFF cast first would turn into -1 and count as the
  // slowest speed.
  return TextSpeedDelay(speed > 12 ? 12 : static_cast<int>(speed));
}
