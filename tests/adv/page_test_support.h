// A message backend and font with fixed metrics that record what the page machinery draws, and a
// fixture that puts the scenario's page state, settings and services back to their start.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "adv/fixed_font.h"
#include "adv/message/cp932_text.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_font.h"
#include "adv/message/message_text_state.h"
#include "adv/page/page_record.h"
#include "adv/process/page_play_start.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"

struct GlyphDraw {
  int record;
  int x, y;
  D3DCOLOR colour;
  std::string text;
  int font_height;
};

class RecordingBackend final : public MessageBackend {
 public:
  std::shared_ptr<MessageFont> MakeFont(const LOGFONTA& desc, float, int) override {
    auto font = std::make_shared<FixedFont>(std::abs(static_cast<int>(desc.lfHeight)), proportional);
    fonts.push_back(font);
    return font;
  }
  // Bytes measured by every font made so far.
  std::size_t Measured() const {
    std::size_t n = 0;
    for (const auto& f : fonts) n += f->measured;
    return n;
  }
  bool BeginTextTarget(PageRecord&) override {
    ++begins;
    return target_ok;
  }
  void EndTextTarget() override {}
  void ClearTextTarget(PageRecord&) override { ++clears; }
  void DrawGlyph(PageRecord& record, int x, int y, MessageFont& font, D3DCOLOR colour, D3DCOLOR* sink,
                 std::string_view text) override {
    if (sink && *sink != 0) colour = *sink;
    draws.push_back({&record == &PageRecords()[1] ? 1 : 0, x, y, colour, std::string(text), font.Height()});
    if (sink) *sink = colour;
  }

  // The text of the draws in order, joined.
  std::string DrawnText() const {
    std::string out;
    for (const GlyphDraw& d : draws) out += d.text;
    return out;
  }

  std::vector<GlyphDraw> draws;
  int begins = 0;
  int clears = 0;
  bool target_ok = true;
  bool proportional = false;  // fonts made from now on
  std::vector<std::shared_ptr<FixedFont>> fonts;
};

class PageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClientSize(1280, 720);
    sorvane::settings::MainSettingValues() = sorvane::settings::MainSettings();
    ResetSystemFlags();
    ResetPagePlay();
    backend.draws.clear();
    backend.begins = backend.clears = 0;
    backend.target_ok = true;
    backend.proportional = false;
    backend.fonts.clear();
    SetMessageBackend(&backend);
  }
  void TearDown() override {
    SetMessageBackend(nullptr);
    ResetPagePlay();
    sorvane::settings::MainSettingValues() = sorvane::settings::MainSettings();
  }
  static void SetSetting(const char* name, DWORD value) { sorvane::settings::MainSettingValues().Set(name, value); }

  ScenarioScope scenario;  // a fresh scenario for each test
  RecordingBackend backend;
};

// CP932 bytes of a few characters used in the tests.
inline constexpr const char* kA = "\x82\xa0";      // あ
inline constexpr const char* kMaru = "\x81\x42";   // 。
inline constexpr const char* kKakko = "\x81\x76";  // 」
inline constexpr const char* kOpen = "\x81\x75";   // 「
inline constexpr const char* kKanji = "\x8a\xbf";  // 漢
