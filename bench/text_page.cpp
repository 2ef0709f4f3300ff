// A full page of message text (10 lines of kana, kanji and ASCII with colour tags) laid out and
// drawn with warm glyph pages: the layout alone, and layout plus the drawing step into the device
// (null backend, so the time is this layer's, not the GPU's). Aim: under 1 ms a page.
#include <benchmark/benchmark.h>

#include <string>

#include "core/codepage.h"
#include "device/d3d/d3d_application.h"
#include "device/font/d3d_font.h"
#include "null_device.h"

namespace {

std::string Page() {
  const std::u16string lines[] = {
      u"「おはよう。今日は[ff8080]いい天気[]だね」と彼女は言った。",
      u"The quick brown fox jumps over the lazy dog 0123456789.",
      u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。",
      u"何でも薄暗いじめじめした所で[80ffffff]ニャーニャー[]泣いていた事だけは記憶している。",
      u"ＡＢＣＤＥＦＧ　全角英数字と、半角ｶﾀｶﾅ、そして記号！？（）「」",
      u"吾輩はここで始めて人間というものを見た。しかもあとで聞くと",
      u"それは書生という人間中で一番獰悪な種族であったそうだ。",
      u"この書生というのは時々我々を捕えて煮て食うという話である。",
      u"[00ff00]しかしその当時は何という考もなかったから別段恐しいとも思わなかった。[]",
      u"ただ彼の掌に載せられてスーと持ち上げられた時何だかフワフワした感じがあったばかりである。",
  };
  std::string page;
  for (const std::u16string& line : lines) {
    if (!page.empty()) page += '\n';
    page += sorvane::wide_to_multibyte(line);
  }
  return page;
}

D3DFont* MakeFont() {
  D3DFontDesc desc;
  desc.logfont.lfHeight = 27;
  desc.logfont.lfWeight = 400;
  desc.logfont.lfCharSet = 128;
  desc.logfont.lfQuality = 4;
  sorvane::font::SetFaceName(&desc.logfont, sorvane::wide_to_multibyte(u"ＭＳ ゴシック").c_str());
  D3DFont* font = nullptr;
  CreateD3DFont(&font, &desc, 0);
  return font;
}

void BM_LayoutPage(benchmark::State& state) {
  D3DFont* font = MakeFont();
  const std::string page = Page();
  sorvane::font::LayoutStyle style;
  sorvane::font::TextLayout layout;
  sorvane::font::LayoutText(*font->Shared(), page.data(), page.data() + page.size(), style, true, &layout);  // warm
  for (auto _ : state) {
    sorvane::font::LayoutText(*font->Shared(), page.data(), page.data() + page.size(), style, true, &layout);
    benchmark::DoNotOptimize(layout.quads.data());
  }
  state.counters["glyphs"] = static_cast<double>(layout.quads.size());
  font->Release();
}
BENCHMARK(BM_LayoutPage)->Unit(benchmark::kMicrosecond);

void BM_DrawPage(benchmark::State& state) {
  D3DApplication app;
  bench::CreateNullDevice(app);
  D3DFont* font = MakeFont();
  const std::string page = Page();
  font->DrawAt(40, 40, page.data(), page.data() + page.size());  // warm the glyph pages
  for (auto _ : state) {
    benchmark::DoNotOptimize(font->DrawAt(40, 40, page.data(), page.data() + page.size()));
  }
  font->Release();
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMicrosecond);

// The same page with an eight-way outline pass before it, as the menus draw.
void BM_DrawPageOutlined(benchmark::State& state) {
  D3DApplication app;
  bench::CreateNullDevice(app);
  D3DFont* font = MakeFont();
  const std::string page = Page();
  const D3DXVECTOR2 offsets[8] = {{-0.92f, -0.38f}, {0.92f, -0.38f}, {-0.92f, 0.38f}, {0.92f, 0.38f},
                                  {-0.38f, -0.92f}, {0.38f, -0.92f}, {-0.38f, 0.92f}, {0.38f, 0.92f}};
  font->DrawAt(40, 40, page.data(), page.data() + page.size());
  for (auto _ : state) {
    D3DFont::Draw(40, 40, offsets, 8, page.data(), page.data() + page.size(), nullptr, font, 0x900, 0x5A000000, 1, 1,
                  nullptr);
    benchmark::DoNotOptimize(font->DrawAt(40, 40, page.data(), page.data() + page.size()));
  }
  font->Release();
}
BENCHMARK(BM_DrawPageOutlined)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
