// Small fixtures for the sound tests: WAVE files built in memory, a device without output whose
// mixer the test pulls, and a log catcher.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "device/sound/direct_sound.h"
#include "device/sound/sound_file_source.h"
#include "device/sound/sound_levels.h"

namespace sound_test {

using bytes_t = std::vector<std::uint8_t>;

inline void put16(bytes_t& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(bytes_t& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A 16-bit PCM WAVE file of the given interleaved samples.
inline bytes_t make_wave(const std::vector<std::int16_t>& samples, std::uint32_t rate = 44100,
                         std::uint16_t channels = 1) {
  bytes_t b;
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, 1);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * channels * 2);
  put16(b, channels * 2);
  put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, data);
  for (std::int16_t s : samples) put16(b, static_cast<std::uint16_t>(s));
  return b;
}

inline std::vector<std::int16_t> constant(std::size_t frames, std::int16_t value) {
  return std::vector<std::int16_t>(frames, value);
}

// Full-scale square wave, `period` frames long per cycle.
inline std::vector<std::int16_t> square(std::size_t frames, std::size_t period = 100) {
  std::vector<std::int16_t> s(frames);
  for (std::size_t i = 0; i < frames; ++i) s[i] = (i % period) < period / 2 ? 32767 : -32767;
  return s;
}

inline sorvane::sound::file_bytes_t shared(bytes_t b) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(b));
}

// Collects the log while it lives.
class log_catcher_t {
 public:
  log_catcher_t() {
    id_ = sorvane::AddLogListener([this](std::string_view t) { text_.append(t); });
  }
  ~log_catcher_t() { sorvane::RemoveLogListener(id_); }
  bool has(const std::string& s) const { return text_.find(s) != std::string::npos; }
  const std::string& text() const { return text_; }

 private:
  int id_ = 0;
  std::string text_;
};

// A sound device with no output, the files of `files` as its file source, default levels.
class device_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDebugLog(true);
    ds = DirectSound::Create(DirectSound::Output::kNone);
    ASSERT_NE(ds, nullptr);
    sorvane::sound::SetSoundFileLoader([this](const std::string& path) -> sorvane::sound::file_bytes_t {
      auto it = files.find(path);
      if (it == files.end()) {
        DebugPrintf("File not found. %s", path.c_str());
        return nullptr;
      }
      return shared(it->second);
    });
    sorvane::sound::SetCuePathMaker([](bool voice, const std::string& cue) {
      return (voice ? std::string("voice\\") : std::string("sound\\")) + cue;
    });
    se_volume_level = 10000;
    voice_volume_level = 10000;
  }
  void TearDown() override {
    DirectSound::Destroy();
    DirectSound::SetVolumeLimit(0);
    sorvane::sound::SetSoundFileLoader(nullptr);
    sorvane::sound::SetCuePathMaker(nullptr);
  }

  // Mixes `frames` frames and returns them (stereo interleaved).
  std::vector<std::int16_t> render(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    ds->Render(out.data(), frames);
    return out;
  }

  DSSound* make(const std::vector<std::int16_t>& samples, float gain = 1.0f) {
    return ds->CreateWaveBufferFromMemory(shared(make_wave(samples)), "test", gain);
  }

  DirectSound* ds = nullptr;
  std::map<std::string, bytes_t> files;
};

// The same device as a member of a fixture of another kind, which calls its SetUp and TearDown.
struct device_member_t : device_fixture {
  void TestBody() override {}
  using device_fixture::ds;
  using device_fixture::files;
  using device_fixture::render;
  using device_fixture::SetUp;
  using device_fixture::TearDown;
};

inline int peak(const std::vector<std::int16_t>& s) {
  int m = 0;
  for (std::int16_t v : s) m = std::max(m, std::abs(static_cast<int>(v)));
  return m;
}

}  // namespace sound_test
