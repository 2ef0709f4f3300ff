// Page text: laid out into the message window (a recording backend with a fixed-pitch font) as a
// page of the script would be, at once and glyph by glyph, and into a backlog row of three lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "adv/backlog/backlog_lines.h"
#include "adv/fixed_font.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_font.h"
#include "adv/message/message_text_state.h"
#include "adv/message/page_text.h"
#include "adv/process/page_play_start.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"

namespace {

class DiscardingBackend final : public MessageBackend {
 public:
  std::shared_ptr<MessageFont> MakeFont(const LOGFONTA&, float, int) override {
    return std::make_shared<FixedFont>(27);
  }
  bool BeginTextTarget(PageRecord&) override { return true; }
  void EndTextTarget() override {}
  void ClearTextTarget(PageRecord&) override {}
  void DrawGlyph(PageRecord&, int, int, MessageFont&, D3DCOLOR colour, D3DCOLOR* sink, std::string_view) override {
    if (sink) *sink = colour;
  }
};

DiscardingBackend g_backend;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SetClientSize(1280, 720);
  sorvane::settings::MainSettingValues() = sorvane::settings::MainSettings();
  sorvane::settings::MainSettingValues().Set("TextSpeed", data[0] & 1 ? 12 : 8);  // at once, or glyph by glyph
  ResetPagePlay();
  SetMessageBackend(&g_backend);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)DrawPageText(text);
  RevealAllGlyphsNow();
  RevealDueGlyphs();
  (void)LayOutBacklogText({text}, std::make_shared<FixedFont>(27), 39, 3);
  SetMessageBackend(nullptr);
  ResetPagePlay();
  return 0;
}
