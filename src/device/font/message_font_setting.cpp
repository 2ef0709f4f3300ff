/*
 * Builds the default message font and lays the registry's stored description over it when one can
 * be read and decoded; factor and quality stay at the defaults.
 */
#include "device/font/message_font_setting.h"

#include <cstdint>
#include <cstring>

#include "app/settings/settings_registry.h"
#include "app/shell/screen_geometry.h"
#include "device/font/font_description.h"

MessageFontSetting DefaultMessageFont() {
  MessageFontSetting s;
  // The product is truncated: a text size of 16 gives 17.
  s.desc.lfHeight = static_cast<LONG>(1.1 * GlobalTextSize);
  s.desc.lfWeight = 400;
  s.desc.lfCharSet = 128;  // Japanese
  s.desc.lfQuality = 4;
  // "ＭＳ ゴシック" in CP932.
  static const char kFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
  std::memcpy(s.desc.lfFaceName, kFace, sizeof kFace);
  s.factor = 0.0f;
  s.quality = 4;
  return s;
}

MessageFontSetting ReadMessageFontSetting() {
  MessageFontSetting s = DefaultMessageFont();
  std::uint8_t bytes[sorvane::font::kLogFontBytes] = {};
  LOGFONTA stored{};
  if (ReadRegistryBinary("main", "MessageFont", bytes, sizeof bytes) &&
      sorvane::font::DecodeLogFont(bytes, sizeof bytes, &stored)) {
    // A stored name may fill the whole field, so the end is forced.
    stored.lfFaceName[sizeof stored.lfFaceName - 1] = '\0';
    s.desc = stored;
  }
  return s;
}
