#include <cstdlib>

#include "device/sound_test_support.h"

namespace {

using namespace sound_test;

TEST(SoundDevice, WithoutADeviceTheGameRunsOnSilentlyAndSaysSoOnce) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SetDebugLog(true);
  log_catcher_t log;
  EXPECT_EQ(DirectSound::Create(true), nullptr);
  EXPECT_EQ(DirectSound::Create(true), nullptr);
  EXPECT_EQ(DirectSound::Get(), nullptr);
  const std::string& text = log.text();
  const auto first = text.find("No sound device");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.find("No sound device", first + 1), std::string::npos);
  EXPECT_EQ(PlaySoundFile("sound\\se001.wav", 0), E_FAIL);
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundDevice, TheDummyDriverOpensAndClosesTheDeviceAndItsMusicThread) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  DirectSound* ds = DirectSound::Create(true);
  ASSERT_NE(ds, nullptr);
  EXPECT_EQ(GetMusicWindow(), ds->Music());
  EXPECT_FALSE(PlayMusic("music\\no-such-music.wav", 0, 0));
  DirectSound::Destroy();
  EXPECT_EQ(GetMusicWindow(), nullptr);
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
