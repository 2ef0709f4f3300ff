// The CPU cost of one 1280x720 movie frame: decoding the next picture of the sample's movie (with
// the sound packets between pictures resampled as the player does), converting it to RGBA, writing
// it into the streaming texture and drawing it through the null device. Decoding runs on one
// thread, as on the player's worker.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "device/movie/movie_decoder.h"
#include "device/movie/movie_texture.h"
#include "null_device.h"

namespace {

const std::string kMovie = std::string(SORVANE_BINARY_DIR) + "/game/movie/opening.wmv";

void BM_MovieFrame720p(benchmark::State& state) {
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no device");
    return;
  }
  std::string error;
  std::unique_ptr<sorvane::movie::decoder_t> decoder;
  sorvane::movie::movie_texture_t texture;
  sorvane::movie::video_frame_t picture;
  bool got = false;
  const auto video = [&](sorvane::movie::video_frame_t&& frame) {
    picture = std::move(frame);
    got = true;
  };
  const auto audio = [](const std::int16_t* samples, std::size_t frames) {
    benchmark::DoNotOptimize(samples[frames - 1]);
  };
  const RECT screen{0, 0, 1280, 720};
  for (auto _ : state) {
    got = false;
    while (!got) {
      if (!decoder || !decoder->step(video, audio)) {
        if (got) break;
        decoder = sorvane::movie::decoder_t::open(kMovie, 44100, &error);
        if (!decoder) {
          state.SkipWithError(error.c_str());
          return;
        }
      }
    }
    app.device->BeginScene();
    texture.upload(picture);
    texture.draw(screen);
    app.device->EndScene();
  }
  if (picture.width != 1280 || picture.height != 720) state.SkipWithError("the sample movie is not 1280x720");
  texture = {};
  app.ReleaseDevice();
}
BENCHMARK(BM_MovieFrame720p)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
