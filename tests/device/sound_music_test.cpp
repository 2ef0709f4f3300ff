/*
 * Drives a music player by hand and checks its fades, pause, elapsed time, looping and refusal of
 * a bad file. Elapsed time follows the frames pulled from the mixer, while fades follow the clock
 * the test moves, so either can advance without the other. The sources hold one constant value, so
 * a sample of the output shows the gain directly.
 */
#include "device/sound/music_player.h"
#include "device/sound_test_support.h"

namespace {

using namespace sound_test;

// The music window on a mixer of its own, with a clock the test moves and no stream thread.
// Milliseconds the test sets.
class TestClock final : public MusicClock {
 public:
  std::uint64_t Milliseconds() override { return static_cast<std::uint64_t>(now_ms); }
  std::int64_t now_ms = 0;
};

// Member order matters: music is built on the mixer and the clock, so both must exist before it
// and outlive it.
class Music : public ::testing::Test {
 protected:
  TestClock clock;
  std::int64_t& now_ms = clock.now_ms;
  sorvane::audio::mixer_t mixer{44100};
  MusicPlayer music{mixer, clock, false};

  // Service is called after the mix because no thread does it here.
  std::vector<std::int16_t> render(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    mixer.mix(out.data(), frames);
    music.Service();
    return out;
  }
  std::intptr_t elapsed() { return music.SendMessage(WM_MUSIC_ELAPSED, 0); }
  bool start(std::size_t frames = 44100 * 2, std::int16_t value = 10000, std::uint32_t rate = 44100) {
    return music.PlayFromMemory(shared(make_wave(constant(frames, value), rate)), "bgm01a", 0, 7);
  }
};

// 8820 frames at 44100 Hz are 200 ms. A pause makes the count read 0 but keeps it, and the silent
// frames mixed meanwhile add nothing: it resumes at 200.
TEST_F(Music, PauseStopsTheElapsedCountAndResumeGoesOn) {
  EXPECT_EQ(elapsed(), 0);  // nothing playing
  ASSERT_TRUE(start());
  EXPECT_EQ(music.GetArgument(), 7);
  render(8820);
  EXPECT_EQ(elapsed(), 200);
  music.SendMessage(WM_MUSIC_PAUSE, 1);
  EXPECT_EQ(elapsed(), 0);
  EXPECT_EQ(peak(render(8820)), 0);
  EXPECT_EQ(elapsed(), 0);
  music.SendMessage(WM_MUSIC_PAUSE, 0);
  EXPECT_EQ(elapsed(), 200);
  render(4410);
  EXPECT_EQ(elapsed(), 300);
  music.Stop();
  EXPECT_EQ(elapsed(), 0);
}

TEST_F(Music, AFadeOf500MsReachesItsTargetInTenSteps) {
  ASSERT_TRUE(start());
  music.SendMessage(WM_MUSIC_VOLUME, 10000);
  music.Fade(0, 500);
  std::vector<int> levels;
  for (int step = 1; step <= 12; ++step) {
    now_ms += 50;
    music.Service();
    levels.push_back(music.GetVolumeLevel());
  }
  const std::vector<int> expected{9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 0, 0, 0};
  EXPECT_EQ(levels, expected);
  EXPECT_EQ(peak(render(100)), 0);
}

TEST_F(Music, ALateServiceCatchesUpOnTheStepsItMissed) {
  ASSERT_TRUE(start());
  // After 120 ms two 50 ms steps are due, so the level is 10000 − 2·250 = 9500.
  music.Fade(5000, 1000);  // 20 steps of −250
  now_ms += 120;
  music.Service();
  EXPECT_EQ(music.GetVolumeLevel(), 9500);
  now_ms += 10000;
  music.Service();
  EXPECT_EQ(music.GetVolumeLevel(), 5000);
  music.Fade(2000, 40);  // shorter than one step: at once
  EXPECT_EQ(music.GetVolumeLevel(), 2000);
  music.Fade(3000, 60);  // one step, 50 ms later
  EXPECT_EQ(music.GetVolumeLevel(), 2000);
  now_ms += 50;
  music.Service();
  EXPECT_EQ(music.GetVolumeLevel(), 3000);
}

// The cap of 9398 is 602 hundredths of a decibel below full, a gain of 10^(−602/2000) = 0.5, so
// 10000 comes out as about 5000.
TEST_F(Music, VolumeLevelIsCappedAndSetsTheGain) {
  ASSERT_TRUE(start());
  music.SetVolumeCap(9398);
  music.SendMessage(WM_MUSIC_VOLUME, 10000);
  EXPECT_EQ(music.GetVolumeLevel(), 9398);
  EXPECT_NEAR(render(10)[0], 5000, 3);
  music.SendMessage(WM_MUSIC_VOLUME, 0);
  EXPECT_EQ(peak(render(10)), 0);
}

TEST_F(Music, TheGlobalLimitSilencesMusicToo) {
  ASSERT_TRUE(start());
  // The limit is static and outlives the fixture, so it must be back at 0 before the test ends.
  DirectSound::SetVolumeLimit(-10000);
  music.ApplyVolume();
  EXPECT_EQ(peak(render(100)), 0);
  DirectSound::SetVolumeLimit(0);
  music.ApplyVolume();
  EXPECT_GT(peak(render(100)), 0);
}

TEST_F(Music, MusicLoopsAndStreamsFromOtherRates) {
  ASSERT_TRUE(start(2205, 8000, 22050));  // 0.1 s at half the rate
  for (int i = 0; i < 10; ++i) {
    const auto out = render(1024);
    EXPECT_EQ(out[0], 8000);
    EXPECT_EQ(out[2047], 8000);
  }
  // 10240 frames are 232 ms, more than twice the 100 ms file: the count runs on across loops.
  EXPECT_EQ(elapsed(), 10 * 1024 * 1000 / 44100);
}

TEST_F(Music, ABrokenFileDoesNotPlay) {
  ASSERT_TRUE(start());
  log_catcher_t log;
  bytes_t junk = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8};
  // The failed start also ends the music that was playing before it.
  EXPECT_FALSE(music.PlayFromMemory(shared(junk), "bgm02a", 1, 0));
  EXPECT_TRUE(log.has("bgm02a"));
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(elapsed(), 0);
  EXPECT_EQ(peak(render(100)), 0);
}

TEST(MusicWindow, NoneWithoutASoundDevice) {
  DirectSound::Destroy();
  EXPECT_EQ(GetMusicWindow(), nullptr);
  EXPECT_FALSE(PlayMusic("music\\bgm01a.wav", 0, 0));
  StopMusic();
  FadeMusic(0, 500);
}

}  // namespace
