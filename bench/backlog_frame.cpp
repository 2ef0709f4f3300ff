// One frame of the open backlog on the gl backend (headless, Mesa llvmpipe) at 1280 × 720 with
// 5,000 pages in the history, four of them on view (a name and three lines each), presented.
// "AtRest" is the backlog while nothing changes: its text plane (the dimmed screen with the rows
// on it) drawn as one quad, the highlight and the controls. "Scrolling" moves the view a row every
// frame: the plane is drawn again each time and one new page is laid out.
// "LongPage" keeps a page of one 1 MB line (0) or of 40,000 unclosed "[" (1) in view while the
// view moves between two places that both show it: the plane is drawn again every frame and the
// pages come from the kept layouts, so a frame costs what a frame of short pages costs ("layouts"
// counts the pages laid out a frame). "LongPageLayout" is the one layout of such a page that the
// backlog makes when it first shows it.
// The CPU column is the main thread's: Mesa's rasterizer threads fill the pixels besides.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "adv/backlog/backlog_screen.h"
#include "adv/message/device_message_backend.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_sizes.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/font/message_font_setting.h"
#include "headless_window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPages = 5000;

// The device on the headless window; null (the run skipped) when there is no GL context.
IDirect3DDevice9* MakeDevice(D3DApplication& app, benchmark::State& state) {
  platform::Window* window = bench::SharedHeadlessWindow(kWidth, kHeight);
  if (!window) {
    state.SkipWithError("no GL context");
    return nullptr;
  }
  D3DPRESENT_PARAMETERS pp = bench::BackBufferParameters(kWidth, kHeight);
  IDirect3DDevice9* device = nullptr;
  std::string error;
  if (FAILED(window->CreateDevice(pp, &device, &error)) || FAILED(app.AttachDevice(device))) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  SetClientSize(kWidth, kHeight);
  sorvane::settings::MainSettingValues().Set("AdvEffectEnable", 0);  // no fade: fully shown at once
  UseDeviceMessageBackend();
  return device;
}

// The backlog open over `kPages` pages of a speaker and three lines of text.
void FillAndOpen(BacklogScreen& screen) {
  const std::string line = "The board shows a station nobody remembers, and the train keeps on.";
  for (int i = 0; i < kPages; ++i) {
    screen.AddPage("Ilse", line + " (" + std::to_string(i) + ")");
    screen.AddPage("", line);
    screen.AddPage("", line);
    screen.Commit();
  }
  screen.Open(false);
}

void Present(IDirect3DDevice9* device, BacklogScreen& screen) {
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040u, 1.0f, 0);
  screen.Draw();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

void BM_BacklogAtRest(benchmark::State& state) {
  D3DApplication app;
  IDirect3DDevice9* device = MakeDevice(app, state);
  if (!device) return;
  {
    BacklogScreen screen;
    FillAndOpen(screen);
    for (auto _ : state) Present(device, screen);
    state.counters["pages"] = static_cast<double>(screen.store.entries().size());
    screen.Reset();
  }
  app.ReleaseDevice();
}
BENCHMARK(BM_BacklogAtRest)->Unit(benchmark::kMillisecond);

void BM_BacklogScrolling(benchmark::State& state) {
  D3DApplication app;
  IDirect3DDevice9* device = MakeDevice(app, state);
  if (!device) return;
  {
    BacklogScreen screen;
    FillAndOpen(screen);
    int position = screen.view.end();
    int frames = 0;
    for (auto _ : state) {
      position = position > 0 ? position - 1 : screen.view.end();
      screen.view.ScrollTo(position);
      Present(device, screen);
      if (++frames == 1) device->Backend().ResetStats();  // counted from the second frame
    }
    // Batches sent to GL a frame (each one buffer writes and a GL draw), and the buffer stores made
    // after the first frame (the streams go round their rings: none).
    const double counted = std::max(frames - 1, 1);
    state.counters["draws"] = static_cast<double>(device->Backend().Stats().draws) / counted;
    state.counters["submitted"] = static_cast<double>(device->Backend().Stats().submitted) / counted;
    state.counters["stores"] = static_cast<double>(device->Backend().Stats().stores);
    screen.Reset();
  }
  app.ReleaseDevice();
}
BENCHMARK(BM_BacklogScrolling)->Unit(benchmark::kMillisecond);

// Two short pages, the long one, and three short pages after it.
std::string LongLine(int kind) {
  if (kind == 0) {
    std::string line;
    const std::string words = "The board shows a station nobody remembers. ";
    while (line.size() < 1000000) line += words;
    return line;
  }
  return std::string(40000, '[');
}

void FillWithLongPage(BacklogScreen& screen, int kind) {
  const std::string line = "Below the platforms, a forgotten train is waiting.";
  for (int i = 0; i < 6; ++i) {
    screen.AddPage("Ilse", i == 2 ? LongLine(kind) : line);
    screen.Commit();
  }
}

void BM_BacklogLongPage(benchmark::State& state) {
  D3DApplication app;
  IDirect3DDevice9* device = MakeDevice(app, state);
  if (!device) return;
  {
    BacklogScreen screen;
    FillWithLongPage(screen, static_cast<int>(state.range(0)));
    screen.Open(false);
    int frame = 0;
    std::uint64_t laid = 0;
    for (auto _ : state) {
      screen.view.ScrollTo(frame % 2);  // pages 0-3 and 1-4: the long page stays in view
      Present(device, screen);
      if (++frame == 2) laid = screen.LayoutsMade();  // counted from the third frame
    }
    state.counters["layouts"] =
        frame > 2 ? static_cast<double>(screen.LayoutsMade() - laid) / static_cast<double>(frame - 2) : 0.0;
    screen.Reset();
  }
  app.ReleaseDevice();
}
BENCHMARK(BM_BacklogLongPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BacklogLongPageLayout(benchmark::State& state) {
  D3DApplication app;
  if (!MakeDevice(app, state)) return;
  {
    MessageFontSetting setting = ReadMessageFontSetting();
    const int L = CurrentMessageSizes().L;
    setting.desc.lfHeight = L;
    const std::shared_ptr<MessageFont> font =
        GetMessageBackend()->MakeFont(setting.desc, setting.factor, setting.quality);
    const std::vector<std::string> lines{LongLine(static_cast<int>(state.range(0)))};
    int laid = 0;
    for (auto _ : state) laid = LayOutBacklogText(lines, font, L, 3).lines;
    state.counters["lines"] = laid;
  }
  app.ReleaseDevice();
}
BENCHMARK(BM_BacklogLongPageLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
