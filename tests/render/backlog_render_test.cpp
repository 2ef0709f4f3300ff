// The backlog screen drawn on a game-sized back buffer: the screen under it dimmed to half, the
// pages written in their rows, the selected row highlighted in blue, and everything fading in over
// the opening.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adv/backlog/backlog_lines.h"
#include "adv/backlog/backlog_screen.h"
#include "adv/message/device_message_backend.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_sizes.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/font/message_font_setting.h"
#include "render/gl_window.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class BacklogRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(app_, false, &device));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetClientSize(kWidth, kHeight);
    sorvane::settings::MainSettingValues() = sorvane::settings::MainSettings();
    SetMessageBackend(&backend_);
  }
  void TearDown() override {
    PageRecords()[0].Clear();
    SetMessageBackend(nullptr);
    app_.ReleaseDevice();
  }

  // Red, green and blue of a pixel of the back buffer.
  std::vector<std::uint8_t> Screen() {
    IDirect3DSurface9* back = nullptr;
    app_.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    std::vector<std::uint8_t> rgba;
    EXPECT_EQ(app_.device->ReadPixelsRGBA(back, &rgba), D3D_OK);
    back->Release();
    return rgba;
  }
  static const std::uint8_t* At(const std::vector<std::uint8_t>& s, int x, int y) {
    return &s[(static_cast<std::size_t>(y) * kWidth + x) * 4];
  }
  // Pixels of a box brighter than the dimmed grey of the screen under the backlog.
  static int Bright(const std::vector<std::uint8_t>& s, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (At(s, x, y)[0] > 200 && At(s, x, y)[1] > 200) ++n;
    return n;
  }
  void DrawOver(std::uint32_t background) {
    app_.device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
    app_.device->BeginScene();
    screen_.Draw();
    app_.device->EndScene();
  }

  static inline render_test::gl_window_t gl_;
  D3DApplication app_;
  DeviceMessageBackend backend_;
  ScenarioScope scenario_;
  BacklogScreen screen_;
};

TEST_F(BacklogRenderTest, PagesOverTheDimmedScreenWithTheSelectedRowInBlue) {
  for (const char* line : {"The lamps come on.", "Below the platforms.", "Keep the ticket.", "Let us go."}) {
    screen_.AddPage("Ilse", line);
    screen_.Commit();
  }
  ASSERT_TRUE(screen_.Open(false));
  // At the opening the text plane takes the screen under it, dimmed to half, with the rows on it,
  // and stands in for it at once; the highlight is still out of view.
  DrawOver(0xFFFFFFFFu);
  std::vector<std::uint8_t> s = Screen();
  const int row = kHeight / 4;
  EXPECT_NEAR(At(s, 10, 10)[0], 127, 3);
  EXPECT_NEAR(At(s, 10, 10)[2], 127, 3);
  EXPECT_NEAR(At(s, 10, 3 * row + 10)[2], 127, 3);
  for (int r = 0; r < 3; ++r) EXPECT_GT(Bright(s, 200, r * row, 1100, (r + 1) * row), 100) << "row " << r;
  // 0.2 s later the highlight is fully in. The plane keeps the screen it was made over while the
  // rows stay the same: the grey drawn under it now does not show.
  double dt = 0.25;
  screen_.Input(&dt, false);
  DrawOver(0xFF606060u);
  s = Screen();
  EXPECT_NEAR(At(s, 10, 10)[0], 127, 3);
  // The selection is the newest page, the bottom row: blue over the grey.
  const std::uint8_t* selected = At(s, 10, 3 * row + 10);
  EXPECT_NEAR(selected[0], 127, 3);
  EXPECT_GT(selected[2], 127 + 100);
  // Each row holds its page's name and line.
  for (int r = 0; r < 3; ++r) EXPECT_GT(Bright(s, 200, r * row, 1100, (r + 1) * row), 100) << "row " << r;
  // Halfway through the fade-out the selected row is still lit, at half its strength.
  const int lit_tint = selected[2] - selected[0];  // blue above red
  screen_.Close();
  dt = 0.1;
  screen_.Input(&dt, false);
  DrawOver(0xFFFFFFFFu);
  s = Screen();
  const std::uint8_t* fading = At(s, 10, 3 * row + 10);
  EXPECT_GT(fading[2] - fading[0], 30);
  EXPECT_LT(fading[2] - fading[0], lit_tint);
}

TEST_F(BacklogRenderTest, ScrollingDrawsThePlaneAgainOverTheScreenOfThatFrame) {
  for (int i = 0; i < 6; ++i) {
    screen_.AddPage("Ilse", "Page " + std::to_string(i) + ".");
    screen_.Commit();
  }
  sorvane::settings::MainSettingValues().Set("AdvEffectEnable", 0);
  ASSERT_TRUE(screen_.Open(false));
  DrawOver(0xFF000000u);
  EXPECT_NEAR(At(Screen(), 10, 10)[0], 0, 2);
  // The same rows over another screen: the plane is kept.
  DrawOver(0xFFFFFFFFu);
  EXPECT_NEAR(At(Screen(), 10, 10)[0], 0, 2);
  // The view moves a page: the plane is drawn again from the screen of that frame.
  ASSERT_TRUE(screen_.ScrollUp(kScrollLine));
  DrawOver(0xFFFFFFFFu);
  EXPECT_NEAR(At(Screen(), 10, 10)[0], 127, 3);
}

TEST_F(BacklogRenderTest, APageLongerThanItsRowKeepsOutOfTheNextRow) {
  // The second page of four has six lines, twice what a row holds under its name.
  const char* const pages[][6] = {
      {"The lamps come on.", nullptr},
      {"One.", "Two.", "Three.", "Four.", "Five.", "Six."},
      {"Keep the ticket.", nullptr},
      {"Let us go.", nullptr},
  };
  for (const auto& page : pages) {
    for (const char* line : page)
      if (line) screen_.AddPage("Ilse", line);
    screen_.Commit();
  }
  ASSERT_TRUE(screen_.Open(false));
  double dt = 0.25;
  screen_.Input(&dt, false);
  DrawOver(0xFF000000u);
  const std::vector<std::uint8_t> s = Screen();
  const int row = kHeight / 4;
  // The long page fills its own row; the band above the third page's name stays dark.
  EXPECT_GT(Bright(s, 200, row, 1100, 2 * row), 300);
  EXPECT_EQ(Bright(s, 0, 2 * row, kWidth, 2 * row + 10), 0);
  EXPECT_GT(Bright(s, 200, 2 * row, 1100, 3 * row), 100);
}

// The quoted lines the sample's scripts give say(): its English text (the Japanese lines are
// written in long brackets and wrap as Japanese text does).
std::vector<std::string> SampleSayLines() {
  std::vector<std::string> lines;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SORVANE_SOURCE_DIR) / "content" / "script")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    for (std::size_t at = script.find("say("); at != std::string::npos; at = script.find("say(", at + 1)) {
      // The literals up to the call's closing parenthesis; the first is the speaker.
      bool speaker = true;
      int depth = 1;
      for (std::size_t i = at + 4; i < script.size() && depth > 0; ++i) {
        if (script[i] == '(') ++depth;
        if (script[i] == ')') --depth;
        if (script[i] != '"') continue;
        const std::size_t close = script.find('"', i + 1);
        if (close == std::string::npos) break;
        if (!speaker) lines.push_back(script.substr(i + 1, close - i - 1));
        speaker = false;
        i = close;
      }
    }
  }
  return lines;
}

TEST_F(BacklogRenderTest, TheSampleStorysLinesFitTheColumnWhole) {
  const int L = CurrentMessageSizes().L;
  MessageFontSetting setting = ReadMessageFontSetting();
  setting.desc.lfHeight = L;
  const std::shared_ptr<MessageFont> font = backend_.MakeFont(setting.desc, setting.factor, setting.quality);
  ASSERT_NE(font, nullptr);
  const std::vector<std::string> lines = SampleSayLines();
  ASSERT_GT(lines.size(), 10u);
  for (const std::string& line : lines) {
    // One line in the backlog, as on the page: within the limit of 29 full-width characters.
    EXPECT_EQ(LayOutBacklogText({line}, font, L, 3).lines, 1) << line;
    std::string shown;  // colour tags take no room
    for (std::size_t i = 0; i < line.size(); ++i) {
      const std::size_t close = line[i] == '[' ? line.find(']', i) : std::string::npos;
      if (close != std::string::npos)
        i = close;
      else
        shown += line[i];
    }
    EXPECT_LE(shown.size(), 58u) << line;
  }
}

}  // namespace
