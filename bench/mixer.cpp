// Cost of the sound mixer: one second of stereo output at 44.1 kHz with 32 looping sounds (half mono,
// half stereo, different lengths and gains), mixed in device-sized blocks of 1024 frames. The counter
// "core_percent" is the share of one core that mixing in real time takes. The voice path: 32 page
// voices played by the scenario (their character volumes, the voice list) over streamed music, each
// 60th of a second the scenario's voice step (fades, background channels, the playing test) and
// that frame's output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "adv/process/scenario_state.h"
#include "adv/voice/scenario_voices.h"
#include "device/sound/direct_sound.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/stream_buffer.h"

namespace {

std::shared_ptr<sorvane::audio::pcm_buffer_t> tone(std::size_t frames, std::uint32_t channels, double hz) {
  auto pcm = std::make_shared<sorvane::audio::pcm_buffer_t>();
  pcm->channels = channels;
  pcm->samples.resize(frames * channels);
  for (std::size_t i = 0; i < pcm->samples.size(); ++i)
    pcm->samples[i] =
        static_cast<std::int16_t>(8000 * std::sin(6.2831853 * hz * static_cast<double>(i / channels) / 44100));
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

void BM_VoicePathOneSecond32VoicesAndMusic(benchmark::State& state) {
  DirectSound* ds = DirectSound::Create(DirectSound::Output::kNone);
  ScenarioScope scope;
  ScenarioVoices voices;
  voices.voiceLevelOverride = 10000;
  ScenarioServices().voices.Use(&voices);
  // Voices of a few seconds each, made from memory as a voice file would be.
  struct tone_files_t : VoiceFiles {
    explicit tone_files_t(DirectSound* device) : ds(device) {}
    std::string Path(const std::string& name) override { return "voice/" + name; }
    bool Exists(const std::string&) override { return true; }
    DSSound* Open(const std::string& path, float) override {
      const double hz = 200.0 + static_cast<double>(path.size() % 7) * 30.0;
      return ds->CreateSound(tone(44100 * 3 + 997 * (path.size() % 5), 1, hz));
    }
    DirectSound* ds;
  };
  voices.files = std::make_unique<tone_files_t>(ds);
  for (int i = 0; i < 32; ++i) voices.PlayVoice(("_v" + std::to_string(i)).c_str(), false);
  for (const auto& v : voices.voiceList) v->Play(true);  // kept playing for the measurement
  auto music = std::make_shared<sorvane::audio::stream_buffer_t>(44100);
  auto music_voice = ds->Mixer().add_stream(music);
  ds->Mixer().play(music_voice, true);
  const auto music_block = tone(735, 2, 330.0);

  constexpr std::size_t kFrame = 735;  // a 60th of a second
  std::vector<std::int16_t> out(kFrame * 2);
  for (auto _ : state) {
    for (int frame = 0; frame < 60; ++frame) {
      music->write(music_block->samples.data(), kFrame);
      voices.UpdateSoundFades(1.0 / 60.0);
      voices.UpdateBackVoices(1.0 / 60.0);
      benchmark::DoNotOptimize(voices.IsAnyVoicePlaying());
      ds->Render(out.data(), kFrame);
      benchmark::DoNotOptimize(out.data());
    }
  }
  const double audio_seconds = static_cast<double>(state.iterations());
  state.counters["core_percent"] =
      benchmark::Counter(audio_seconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  voices.ReleaseAllVoiceSounds();
  ds->Mixer().remove_voice(music_voice);
  ScenarioServices().voices.Use(nullptr);
  DirectSound::Destroy();
}
BENCHMARK(BM_VoicePathOneSecond32VoicesAndMusic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
