// One frame of the text input screen (`_input_text`) on the null backend at 1280 × 720: the box,
// the prompt and the typed line with its cursor, for a prompt and a default text of 1 KB and of
// 1 MB each. The box shows a line's worth of each, so both frames cost the same ("triangles" counts
// the triangles drawn a frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "adv/system/text_input_screen.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "null_device.h"

namespace {

void BM_TextInputFrame(benchmark::State& state) {
  D3DApplication app;
  bench::CreateNullDevice(app);
  SetClientSize(1280, 720);
  const auto bytes = static_cast<std::size_t>(state.range(0));
  auto request = std::make_shared<INPUTTEXTINFO>();
  request->prompt = std::string(bytes, 'p');
  for (std::size_t i = 0; i < bytes / 2; ++i) request->text += "\x82\xa0";  // あ
  TextInputScreen screen(request);
  screen.Draw();  // the font and its glyphs are made
  app.device->Backend().ResetStats();
  for (auto _ : state) benchmark::DoNotOptimize(screen.Draw());
  state.counters["triangles"] = benchmark::Counter(static_cast<double>(app.device->Backend().Stats().primitives),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TextInputFrame)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
