#include <chrono>
#include <cstdlib>
#include <thread>

#include "device/sound_test_support.h"

namespace {

using namespace sound_test;

// Without a sound device the mixer runs on a silent output in real time: a sound played then ends
// by itself as it would be heard, so whatever waits for it (a voice's end, the music's position) goes
// on. The missing device is logged once.
TEST(SoundDevice, WithoutADeviceASilentOutputPlaysSoundsToTheirEndAndSaysSoOnce) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SetDebugLog(true);
  log_catcher_t log;
  ASSERT_NE(DirectSound::Create(), nullptr);
  DirectSound* ds = DirectSound::Create();
  ASSERT_NE(ds, nullptr);
  EXPECT_TRUE(ds->HasOutput());
  EXPECT_NE(ds->Music(), nullptr);
  const std::string& text = log.text();
  const auto first = text.find("No sound device");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.find("No sound device", first + 1), std::string::npos);

  // A tenth of a second of sound, played once: the silent output takes it to its end.
  DSSound* sound = ds->CreateWaveBufferFromMemory(shared(make_wave(constant(4410, 1000))), "tenth");
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->Play(), S_OK);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sound->IsPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_GE(ds->Mixer().mixed_frames(), 4410u);
  sound->Release();

  // On the game clock nothing stands in for the device: the caller takes the mix.
  ds = DirectSound::Create(DirectSound::Output::kDeviceOrNone);
  ASSERT_NE(ds, nullptr);
  EXPECT_FALSE(ds->HasOutput());
  DirectSound::Destroy();
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundDevice, TheDummyDriverOpensAndClosesTheDeviceAndItsMusicThread) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  DirectSound* ds = DirectSound::Create();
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
