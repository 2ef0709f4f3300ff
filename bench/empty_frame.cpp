// The CPU cost of one frame over an empty process stack, drawn through the null device: the frame
// function's own overhead (services, slots, the process-stack rules, clear, present).
#include <benchmark/benchmark.h>

#include "app/shell/frame.h"
#include "null_device.h"

static void BM_EmptyFrame(benchmark::State& state) {
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no device");
    return;
  }
  IDirect3DDevice9* device = app.device;
  shell::frame_services_t& s = shell::FrameServices();
  s.device_ready = [&] { return app.CheckDevice(); };
  s.begin_scene = [device] { return SUCCEEDED(device->BeginScene()); };
  s.clear_black = [device] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xff000000, 1.0f, 0);
  };
  s.end_scene = [device] { device->EndScene(); };
  s.present = [device] { device->Present(nullptr, nullptr, nullptr, nullptr); };
  for (auto _ : state) shell::UpdateAndRenderFrame(1.0 / 60);
  shell::FrameServices() = shell::frame_services_t{};
  app.ReleaseDevice();
}
BENCHMARK(BM_EmptyFrame);

BENCHMARK_MAIN();
