#include "app/shell/display_settings.h"

#include <gtest/gtest.h>

namespace {

using sorvane::settings::MainSettings;

TEST(DisplaySettings, AStoredWindowSizeIsKeptOnlyWhenItFitsTheLimit) {
  struct Case {
    DWORD width, height;
    int limit_width, limit_height;
    bool kept;
  } const cases[] = {
      {1920, 1080, 1920, 1080, true},        // exactly the display
      {320, 180, 1920, 1080, true},          // the smallest kept
      {1921, 1080, 1920, 1080, false},       // one pixel too wide
      {1280, 1081, 1920, 1080, false},       // one pixel too high
      {20000, 20000, 8192, 8192, false},     // the size that stopped every start
      {0xFFFFFFFF, 720, 8192, 8192, false},  // not read as -1
      {0, 0, 1920, 1080, false},             // nothing to show in
      {319, 720, 1920, 1080, false},         // below the smallest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in " << c.limit_width << " x "
                                    << c.limit_height);
    MainSettings values;
    values.Set("ScreenWidth", c.width);
    values.Set("ScreenHeight", c.height);
    EXPECT_EQ(FitStoredWindowSize(values, c.limit_width, c.limit_height), c.kept);
    EXPECT_EQ(values.Get("ScreenWidth"), c.kept ? c.width : 1280u);
    EXPECT_EQ(values.Get("ScreenHeight"), c.kept ? c.height : 720u);
  }
}

TEST(DisplaySettings, SafeModePutsTheWindowSizeAndScreenModeBack) {
  MainSettings values;
  values.Set("ScreenWidth", 960);
  values.Set("ScreenHeight", 540);
  values.Set("FullScreen", 1);
  values.Set("TextSpeed", 3);
  ResetDisplaySettings(values);
  EXPECT_EQ(values.Get("ScreenWidth"), 1280u);
  EXPECT_EQ(values.Get("ScreenHeight"), 720u);
  EXPECT_EQ(values.Get("FullScreen"), 0u);
  EXPECT_EQ(values.Get("TextSpeed"), 3u);  // not a display setting
}

}  // namespace
