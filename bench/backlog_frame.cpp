// One frame of the open backlog on the gl backend (headless, Mesa llvmpipe) at 1280 × 720 with
// 5,000 pages in the history, four of them on view (a name and three lines each), presented.
// "Straight" is the backlog as it draws: the dimmer and the four rows' shadowed text every frame.
// "Scrolling" is the same with the view moved up a row every frame (new pages laid out each time).
// The CPU column is the main thread's: Mesa's rasterizer threads fill the pixels besides.
// "Plane" is what a frame costs once the rows stand in a text plane of the game rectangle's size:
// that one textured quad and the highlight; redrawing the plane when the rows change costs about
// one straight frame more.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adv/backlog/backlog_screen.h"
#include "adv/message/device_message_backend.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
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

void BM_BacklogStraight(benchmark::State& state) {
  D3DApplication app;
  IDirect3DDevice9* device = MakeDevice(app, state);
  if (!device) return;
  {
    BacklogScreen screen;
    FillAndOpen(screen);
    for (auto _ : state) {
      device->BeginScene();
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040u, 1.0f, 0);
      screen.Draw();
      device->EndScene();
      device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    state.counters["pages"] = static_cast<double>(screen.store.entries().size());
    screen.Reset();
  }
  app.ReleaseDevice();
}
BENCHMARK(BM_BacklogStraight)->Unit(benchmark::kMillisecond);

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
      device->BeginScene();
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040u, 1.0f, 0);
      screen.Draw();
      device->EndScene();
      device->Present(nullptr, nullptr, nullptr, nullptr);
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

void BM_BacklogPlane(benchmark::State& state) {
  D3DApplication app;
  IDirect3DDevice9* device = MakeDevice(app, state);
  if (!device) return;
  {
    D3DTexture* made = nullptr;
    if (FAILED(CreateEmptyTexture(&made, kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED))) {
      state.SkipWithError("no texture");
      app.ReleaseDevice();
      return;
    }
    const D3DTextureRef plane = D3DTextureRef::Adopt(made);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4, 0x40);
    WriteTextureRGBA(plane->texture, RECT{0, 0, kWidth, kHeight}, rgba.data(), kWidth * 4);
    plane->image_width = plane->used_width = kWidth;
    plane->image_height = plane->used_height = kHeight;
    const RECT whole{0, 0, kWidth, kHeight};
    const RECT row{0, kHeight / 4, kWidth, kHeight / 2};
    for (auto _ : state) {
      device->BeginScene();
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040u, 1.0f, 0);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      D3DTexture::Draw(plane.get(), &whole, &whole, 0xFFFFFFFFu);
      device->SetTexture(0, nullptr);
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
      D3D_ColorFillRect(row, 0xC00000A0u);
      device->EndScene();
      device->Present(nullptr, nullptr, nullptr, nullptr);
    }
  }
  app.ReleaseDevice();
}
BENCHMARK(BM_BacklogPlane)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
