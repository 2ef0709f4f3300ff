/*
 * Plays cues by name and checks the rendered samples, the sounds alive on the device and the size
 * of the cache. A name is looked up in the sound folder, or in the voice folder after a star, then
 * decoded, kept in the cache and started at the level of its kind. The fixture serves the waves
 * from its files map, so a test can remove or break a source between two plays. The cache outlives
 * a test and is therefore cleared on both sides of each one.
 */
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "app/files/file_roots.h"
#include "device/sound/sound_cache.h"
#include "device/sound_test_support.h"

namespace {

using namespace sound_test;
namespace snd = sorvane::sound;

class SoundCache : public device_fixture {
 protected:
  void SetUp() override {
    device_fixture::SetUp();
    snd::clear_cache();
    // Every sample has the same value, so one output sample divided by it gives the gain.
    files["sound\\se001"] = make_wave(constant(1000, 10000));
    files["voice\\Li0001"] = make_wave(constant(1000, 20000));
    files["voice\\Li0002"] = make_wave(constant(1000, 4000));
  }
  void TearDown() override {
    // The cache is emptied while the device still exists.
    snd::clear_cache();
    device_fixture::TearDown();
  }
};

TEST_F(SoundCache, PlaysACueAtTheSoundLevelAndKeepsPlayingWhenTheHandleIsDropped) {
  // Levels count hundredths of a decibel below 10000: -6.02 dB halves 10000 to about 5000.
  se_volume_level = 9398;  // −602: half gain
  snd::play("se001", 1.0f);
  EXPECT_EQ(ds->SoundCount(), 1u);
  // The wave is 1000 samples long, so this plays it to its end and the device lets the sound go.
  const auto out = render(1000);
  EXPECT_NEAR(out[0], 4999, 2);
  EXPECT_EQ(ds->SoundCount(), 0u);
}

TEST_F(SoundCache, AStarSelectsTheVoiceFolderAndTheVoiceLevel) {
  voice_volume_level = 8000;  // −2000: gain 0.1
  auto h = snd::play("*Li0001", 1.0f);
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->is_voice());
  EXPECT_EQ(h->sound()->GetKind(), DSSound::kKindVoice);
  EXPECT_NEAR(render(10)[0], 2000, 1);
  h->update_volume(0.5f);
  // Half volume is -602, added to the -2000 of the voice level.
  EXPECT_EQ(h->sound()->GetVolume(), -2602);
}

TEST_F(SoundCache, NothingPlaysForMutedEmptyOrMissingCues) {
  EXPECT_FALSE(snd::play("", 1.0f));
  EXPECT_FALSE(snd::play("*", 1.0f));
  EXPECT_FALSE(snd::play("se001", 0.0f));
  EXPECT_FALSE(snd::play("se001", -1.0f));
  se_volume_level = 0;
  EXPECT_FALSE(snd::play("se001", 1.0f));
  EXPECT_TRUE(snd::play("*Li0001", 1.0f));  // voices follow their own level
  se_volume_level = 10000;
  {
    log_catcher_t log;
    EXPECT_FALSE(snd::play("se999", 1.0f));
    EXPECT_TRUE(log.has("se999")) << log.text();
  }
  // The bytes open with the Ogg signature, so the Ogg reader takes them and fails on the rest.
  files["sound\\broken"] = {'O', 'g', 'g', 'S', 0, 0, 0, 0};
  log_catcher_t log;
  EXPECT_FALSE(snd::play("broken", 1.0f));
  EXPECT_TRUE(log.has("not a readable Ogg Vorbis stream"));
  EXPECT_EQ(snd::cache_size(), 1u);  // only the voice that played
}

TEST_F(SoundCache, ACueIsDecodedOnceUntilTheCacheIsCleared) {
  EXPECT_TRUE(snd::play("se001", 1.0f));
  // With its source gone, the cue can come only from the cache.
  files.erase("sound\\se001");
  EXPECT_TRUE(snd::play("se001", 1.0f));  // from the cache
  EXPECT_EQ(snd::cache_size(), 1u);
  snd::clear_cache();
  EXPECT_FALSE(snd::play("se001", 1.0f));
  render(2000);
}

TEST_F(SoundCache, PlayOneOfPlaysTheChosenVoiceAndEmptiesTheList) {
  std::vector<std::string> names{"Li0001", "Li0002"};
  std::size_t asked = 0;
  auto h = snd::play_one_of(names, 1.0f, 0, [&](std::size_t n) {
    asked = n;
    // The chooser gets the number of names and returns an index from 0, so 1 picks the second.
    return std::size_t{1};
  });
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(asked, 2u);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->sound()->GetName(), "*Li0002");
  names = {"Li0001"};
  voice_volume_level = 0;
  EXPECT_FALSE(snd::play_one_of(names, 1.0f, 0, nullptr));
  // The list is emptied even when muting keeps the voice from playing.
  EXPECT_TRUE(names.empty());
}

TEST_F(SoundCache, CuesAreReadThroughTheGameFolderWithTheWaveFallback) {
  namespace fs = std::filesystem;
  // Without the fixture's loader and path maker, cues are read from real files under the content
  // root.
  sorvane::sound::SetSoundFileLoader(nullptr);
  sorvane::sound::SetCuePathMaker(nullptr);
  const sorvane::files::FileRoots saved = sorvane::files::GetFileRoots();
  // The process id keeps test runs side by side out of each other's folder.
  const fs::path game = fs::temp_directory_path() / ("sound_cache_game_" + std::to_string(::getpid()));
  fs::create_directories(game / "sound");
  const bytes_t wave = make_wave(constant(100, 3000));
  std::ofstream(game / "sound" / "se005.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
  sorvane::files::FileRoots roots = saved;
  roots.content = game;
  sorvane::files::SetFileRoots(roots);
  auto h = snd::play("se005", 1.0f);
  EXPECT_TRUE(h);
  EXPECT_EQ(render(10)[0], 3000);
  EXPECT_FALSE(snd::play("se006", 1.0f));
  // The roots are shared by the whole process, so later tests need the old ones back.
  sorvane::files::SetFileRoots(saved);
  fs::remove_all(game);
}

TEST_F(SoundCache, NoDeviceNoSound) {
  DirectSound::Destroy();
  EXPECT_FALSE(snd::play("se001", 1.0f));
}

}  // namespace
