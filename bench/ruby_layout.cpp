// Laying out a page whose text is one ruby base of 10 KB or 100 KB (kanji, a short reading over
// them), with the device's message font on the null backend: on the page, revealed glyph by glyph
// (the window's three lines of it; what is below them is not laid out), and in the backlog's row of
// three lines. The base breaks over the lines like text and the pen moves by each glyph, so the
// time grows with the text, not with its square: the bytes a second stay the same at both sizes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "adv/backlog/backlog_lines.h"
#include "adv/message/device_message_backend.h"
#include "adv/message/message_text_state.h"
#include "adv/message/page_text.h"
#include "adv/message/window_font.h"
#include "adv/page/page_record.h"
#include "adv/process/page_play_start.h"
#include "adv/process/scenario_state.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "null_device.h"

namespace {

void MakeNullLayoutDevice(D3DApplication& app) {
  bench::CreateNullDevice(app);
  SetClientSize(1280, 720);
  UseDeviceMessageBackend();
}

// "{" 漢漢… "/" かんじ "}" with `bytes` bytes of base.
std::string LongBase(std::size_t bytes) {
  std::string text = "{";
  while (text.size() < bytes + 1) text += "\x8a\xbf";
  return text + "/\x82\xa9\x82\xf1\x82\xb6}";
}

void BM_PageRubyBase(benchmark::State& state) {
  D3DApplication app;
  MakeNullLayoutDevice(app);
  ScenarioScope scenario;
  ResetPagePlay();
  sorvane::settings::MainSettingValues().Set("TextSpeed", 8);  // glyph by glyph
  const std::string text = LongBase(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CurrentPage().lineCount = -1;  // a new page
    benchmark::DoNotOptimize(DrawPageText(text));
  }
  state.counters["glyphs"] = static_cast<double>(MessageText().glyphs.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  ResetPagePlay();
}
BENCHMARK(BM_PageRubyBase)->Arg(10 * 1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

void BM_BacklogRubyBase(benchmark::State& state) {
  D3DApplication app;
  MakeNullLayoutDevice(app);
  ScenarioScope scenario;
  ResetPagePlay();
  const std::shared_ptr<MessageFont> font = EnsureMessageFont();
  const std::string text = LongBase(static_cast<std::size_t>(state.range(0)));
  std::size_t runs = 0;
  for (auto _ : state) runs = LayOutBacklogText({text}, font, 39, 3).runs.size();
  state.counters["runs"] = static_cast<double>(runs);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  ResetPagePlay();
}
BENCHMARK(BM_BacklogRubyBase)->Arg(10 * 1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
