/*
 * Repairs stored display values by overwriting them with their defaults in the MainSettings it is
 * given. Width and height are judged and replaced as a pair, so a default never ends up beside a
 * rejected size's other half.
 */
#include "app/shell/display_settings.h"

#include "core/log.h"

namespace {

using sorvane::settings::MainSettingDefault;
using sorvane::settings::MainSettings;

constexpr const char* kDisplaySettings[] = {"ScreenWidth", "ScreenHeight", "FullScreen"};

void set_default_size(MainSettings& values) {
  values.Set("ScreenWidth", MainSettingDefault("ScreenWidth"));
  values.Set("ScreenHeight", MainSettingDefault("ScreenHeight"));
}

}  // namespace

bool FitStoredWindowSize(MainSettings& values, int limit_width, int limit_height) {
  // Read unsigned: a stored 0xFFFFFFFF is a huge size, not -1.
  const DWORD width = values.Get("ScreenWidth");
  const DWORD height = values.Get("ScreenHeight");
  // The limits must be above zero before the casts: -1 would become a huge DWORD that lets
  // oversized values pass. A stored 1280 x 100 fails on its height, and both values are reset.
  if (width >= kMinWindowWidth && height >= kMinWindowHeight && limit_width > 0 && limit_height > 0 &&
      width <= static_cast<DWORD>(limit_width) && height <= static_cast<DWORD>(limit_height))
    return true;
  set_default_size(values);
  DebugPrintf("Settings: the stored window size %u x %u does not fit in %d x %d: using %u x %u.", width, height,
              limit_width, limit_height, values.Get("ScreenWidth"), values.Get("ScreenHeight"));
  return false;
}

void ResetDisplaySettings(MainSettings& values) {
  for (const char* name : kDisplaySettings) values.Set(name, MainSettingDefault(name));
  DebugPrintf("Safe mode: the window size and screen mode are back at their defaults.");
}
