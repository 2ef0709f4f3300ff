// A scenario with a sound device whose mixer the test pulls, a game folder holding a few music
// and sound files, and stand-ins for replay, skip and the layers that record what was asked.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/sound/scenario_sounds.h"
#include "adv/variables/script_variables.h"
#include "app/archive/archive_set.h"
#include "app/files/file_roots.h"
#include "app/settings/main_settings.h"
#include "core/log.h"
#include "device/movie/ds_movie9.h"
#include "device/sound/direct_sound.h"
#include "device/sound/sound_levels.h"

namespace sound_cmd_test {

// A mono 16-bit WAVE file of `frames` samples of a square wave.
inline std::string Wave(std::size_t frames) {
  // Appends the low n bytes of v, least significant first, as RIFF stores numbers: 44100 (0xAC44)
  // over 4 bytes gives 44 AC 00 00.
  auto put = [](std::string& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  std::string b = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus 2 bytes a sample.
  put(b, static_cast<std::uint32_t>(36 + frames * 2), 4);
  b += "WAVEfmt ";
  put(b, 16, 4);
  put(b, 1, 2);
  put(b, 1, 2);
  put(b, 44100, 4);
  put(b, 88200, 4);
  put(b, 2, 2);
  put(b, 16, 2);
  b += "data";
  put(b, static_cast<std::uint32_t>(frames * 2), 4);
  // The sign flips every 50 samples, so a period is 100 samples, or 441 Hz. 0xE000 read as signed
  // 16 bits is -8192, the mirror of 0x2000.
  for (std::size_t i = 0; i < frames; ++i) put(b, (i / 50) % 2 ? 0x2000 : 0xE000, 2);
  return b;
}

struct ReplaySwitch : NullSaveRecords {
  bool replaying = false;
  bool Replaying() override { return replaying; }
};
struct SkipSwitch : NullSkipAuto {
  bool skipping = false;
  int offs = 0;
  bool IsSkipping() override { return skipping; }
  void SkipAutoOff() override { ++offs; }
};
struct LayerCounter : NullLayers {
  int faces = 0, layers = 0;
  void RemoveFace() override { ++faces; }
  void RemoveLayers() override { ++layers; }
};

class SoundCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_sound_XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
    base_ = mkdtemp(pattern);
    // Write opens files without creating folders, so these must exist first.
    for (const char* sub : {"game/music", "game/sound/se", "game/movie", "user", "config"})
      std::filesystem::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
    // From here to the sound level, state that outlives a single test is put back to a known
    // start.
    sorvane::archive::Archives().Clear();
    sorvane::settings::MainSettingValues() = sorvane::settings::MainSettings();
    ResetSystemFlags();
    ScriptVariables().clear();
    se_volume_level = 10000;
    Write("music/bgm03a.wav", Wave(44100));
    Write("music/bgm05a.wav", Wave(44100));
    Write("sound/rain.wav", Wave(44100));
    Write("sound/se/bell.wav", Wave(4410));
    // A real file just outside the sound folder, so a name climbing out with ".." has something to
    // find and silence is not merely a missing file.
    Write("secret.wav", Wave(4410));
    sc().saveRecords.Use(&replay);
    sc().skipAuto.Use(&skip);
    sc().layers.Use(&layers);
    // The callback holds this fixture's address, so TearDown has to remove it before the fixture
    // goes.
    listener_ = sorvane::AddLogListener([this](std::string_view line) { log.append(line).append("\n"); });
    ASSERT_NE(DirectSound::Create(DirectSound::Output::kNone), nullptr);
  }
  void TearDown() override {
    StopMovie();
    // Sounds are dropped while the device still exists; the listener goes after both, so lines
    // logged during the shutdown still reach the log.
    ResetScenarioSounds();
    DirectSound::Destroy();
    sorvane::RemoveLogListener(listener_);
    sorvane::settings::MainSettingValues() = sorvane::settings::MainSettings();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }

  void Write(const std::string& relative, const std::string& bytes) {
    std::ofstream(base_ / "game" / relative, std::ios::binary) << bytes;
  }
  static scenario_services_t& sc() { return ScenarioServices(); }
  static MusicPlayer& Music() { return *DirectSound::Get()->Music(); }
  // Sounds playing now, by name ("" for unnamed ones).
  static std::vector<std::string> Playing() {
    std::vector<std::string> names;
    for (DSSound* s : DirectSound::Get()->Sounds()) {
      // The name is copied before the release below, which each listed sound gets whether it plays
      // or not.
      if (s->IsPlaying()) names.push_back(s->GetName());
      s->Release();
    }
    return names;
  }

  std::filesystem::path base_;
  std::string log;
  int listener_ = 0;
  ReplaySwitch replay;
  SkipSwitch skip;
  LayerCounter layers;
  ScenarioScope scope;
};

}  // namespace sound_cmd_test
