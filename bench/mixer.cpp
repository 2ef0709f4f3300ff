// Cost of the sound mixer: one second of stereo output at 44.1 kHz with 32 looping sounds (half mono,
// half stereo, different lengths and gains), mixed in device-sized blocks of 1024 frames. The counter
// "core_percent" is the share of one core that mixing in real time takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace {

std::shared_ptr<sorvane::audio::pcm_buffer_t> tone(std::size_t frames, std::uint32_t channels, double hz) {
  auto pcm = std::make_shared<sorvane::audio::pcm_buffer_t>();
  pcm->channels = channels;
  pcm->samples.resize(frames * channels);
  for (std::size_t i = 0; i < pcm->samples.size(); ++i)
    pcm->samples[i] = static_cast<std::int16_t>(8000 * std::sin(6.2831853 * hz * static_cast<double>(i / channels) / 44100));
  return pcm;
}

void BM_MixOneSecond32Sounds(benchmark::State& state) {
  sorvane::audio::mixer_t mixer(44100);
  for (int i = 0; i < 32; ++i) {
    auto id = mixer.add_voice(tone(20000 + 997 * static_cast<std::size_t>(i), 1 + (i & 1), 220.0 + 20 * i));
    mixer.set_gain(id, 0.2f + 0.02f * static_cast<float>(i));
    mixer.play(id, true);
  }
  constexpr std::size_t kBlock = 1024;
  std::vector<std::int16_t> out(kBlock * 2);
  for (auto _ : state) {
    for (int block = 0; block < 43; ++block) {
      mixer.mix(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Seconds of processor time per second of sound, as a percentage: time / (audio seconds / 100).
  const double audio_seconds = static_cast<double>(state.iterations()) * (43.0 * kBlock) / 44100.0;
  state.counters["core_percent"] =
      benchmark::Counter(audio_seconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixOneSecond32Sounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
