// The CPU cost of one frame over an empty process stack, drawn through the null device: the frame
// function's own overhead (slots, the process-stack rules, the input poll, clear, present).
#include <benchmark/benchmark.h>

#include "app/shell/frame.h"
#include "device/d3d/frame_device.h"
#include "null_device.h"

static void BM_EmptyFrame(benchmark::State& state) {
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no device");
    return;
  }
  StartFrameDevice();
  for (auto _ : state) shell::UpdateAndRenderFrame(1.0 / 60);
  StopFrameDevice();
  app.ReleaseDevice();
}
BENCHMARK(BM_EmptyFrame);

BENCHMARK_MAIN();
