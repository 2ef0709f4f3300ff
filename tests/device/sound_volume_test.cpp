/*
 * Checks how volume requests, limits, user settings and fades become the gain that is mixed.
 * Volumes are attenuations in hundredths of a decibel, from 0 at full down to −10000 for silence,
 * with gain 10^(v/2000); levels are the same scale moved up to 0..10000. The global limit, the
 * volume settings, the clock source and the main timer queue are shared by the whole process, so
 * what a test changes there must be put back by the test or the fixture.
 */
#include "app/clock/clock.h"
#include "app/clock/timer_queue.h"
#include "device/sound/attenuation.h"
#include "device/sound_test_support.h"

namespace {

using namespace sound_test;
using SoundVolume = device_fixture;

TEST_F(SoundVolume, AttenuationOf600HundredthsMixesAtHalfGain) {
  DSSound* s = make(constant(4000, 20000));
  ASSERT_NE(s, nullptr);
  s->SetVolume(-600);
  s->Play();
  const auto out = render(1000);
  // 10^(−600/2000) = 0.501
  EXPECT_NEAR(out[0] / 20000.0, 0.501, 0.001);
  // out[1999] is the right sample of the last frame, so the mono sound reaches both channels at a
  // steady gain.
  EXPECT_NEAR(out[1999] / 20000.0, 0.501, 0.001);
  s->Release();
}

// The lowest value wins and the three are not added up: −2000, −800 and −1200 give −2000. The
// result is then held to −10000..0, so −20000 becomes −10000 and a request of 500 becomes 0.
TEST_F(SoundVolume, PlaysAtTheLowestOfRequestOwnLimitAndGlobalLimit) {
  struct Case {
    LONG requested, own, global, expected;
  };
  const Case cases[] = {
      {-300, 0, 0, -300},          {0, -800, 0, -800},     {0, 0, -1200, -1200},
      {-2000, -800, -1200, -2000}, {-20000, 0, 0, -10000}, {500, 0, 0, 0},
  };
  for (const Case& c : cases) {
    DirectSound::SetVolumeLimit(c.global);
    DSSound* s = make(constant(2000, 16000));
    s->SetVolume(c.requested);
    s->SetVolumeLimit(c.own);
    EXPECT_EQ(s->GetEffectiveVolume(), c.expected) << c.requested << " " << c.own << " " << c.global;
    s->Play();
    const auto out = render(64);
    EXPECT_NEAR(out[10], 16000.0 * AttenuationToGain(c.expected), 1.0);
    s->Release();
  }
}

TEST_F(SoundVolume, GlobalLimitOfSilenceSilencesEverySoundUntilLifted) {
  DSSound* a = make(constant(8000, 12000));
  DSSound* b = make(square(8000));
  a->Play(true);
  b->Play(true);
  DirectSound::SetVolumeLimit(-10000);
  DSSound* c = make(constant(8000, -9000));  // made while the limit holds
  c->Play(true);
  EXPECT_EQ(peak(render(2000)), 0);
  // Lifting the limit reaches sounds already playing, with no call on any of them.
  DirectSound::SetVolumeLimit(0);
  EXPECT_GT(peak(render(100)), 0);
  a->Release();
  b->Release();
  c->Release();
}

// The limit is static, so it can be set and read back with no device, while playing a file then
// fails.
TEST_F(SoundVolume, LimitIsKeptWithoutADevice) {
  DirectSound::Destroy();
  DirectSound::SetVolumeLimit(-700);
  EXPECT_EQ(DirectSound::GetVolumeLimit(), -700);
  EXPECT_EQ(PlaySoundFile("sound\\x.wav", 0), E_FAIL);
}

// The result is in + 2000·log10(factor): −1000 at 0.1 gives −3000, and −2000 at 100 gives +2000,
// held to 0. Silence stays silence even at factor 2, and a factor of zero or below, which has no
// logarithm, gives −10000.
TEST(SoundAttenuation, ScalesTheGainAndClampsToTheRange) {
  struct Case {
    LONG in;
    double factor;
    LONG out;
  };
  const Case cases[] = {
      {-600, 1.0, -600}, {0, 0.5, -602},       {-1000, 0.1, -3000}, {-10000, 2.0, -10000},
      {0, 0.0, -10000},  {-500, -1.0, -10000}, {-2000, 100.0, 0},   {-9000, 0.01, -10000},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleAttenuation(c.in, c.factor), c.out) << c.in << " x " << c.factor;
}

// The first number scales both levels, the second only the effects and the third only the voices;
// the percentage multiplies in as well. At 1 percent the level is 10000 + 2000·log10(0.01) = 6000.
// The first flag mutes both, the second the effects alone.
TEST(SoundLevels, LevelsFollowTheVolumeSettingsAndMutes) {
  struct Case {
    VolumeSettings s;
    double percent;
    int se, voice;
  };
  const Case cases[] = {
      {{100, 100, 100, false, false, false}, 100.0, 10000, 10000},
      {{50, 100, 100, false, false, false}, 100.0, 9398, 9398},  // 2000·log10(0.5) = −602
      {{100, 10, 100, false, false, false}, 100.0, 8000, 10000},
      {{100, 100, 100, false, false, false}, 1.0, 6000, 6000},
      {{100, 100, 100, true, false, false}, 100.0, 0, 0},
      {{100, 100, 100, false, true, false}, 100.0, 0, 10000},
      {{100, 100, 0, false, false, false}, 100.0, 10000, 0},
      {{100, 100, 100, false, false, false}, 0.001, 0, 0},  // below silence
  };
  for (const Case& c : cases) {
    SetVolumeSettings(c.s);
    EXPECT_EQ(CalcSeVolumeLevel(c.percent), c.se);
    EXPECT_EQ(CalcVoiceVolumeLevel(c.percent), c.voice);
  }
  SetVolumeSettings({100, 50, 100, false, false, false});
  InitVolumeLevels();
  EXPECT_EQ(SeVolumeLevel, 9398);
  EXPECT_EQ(voice_volume_level, 10000);
  SetVolumeSettings({});
}

TEST_F(SoundVolume, FadeTimerStepsToItsTarget) {
  DSSound* s = make(constant(100, 100));
  s->SetVolume(-1000);
  EXPECT_EQ(s->StartFade(-3000, 2000, 100), 20u);  // one step every 20 ms
  // OnFadeTimer returns true while steps remain and false on the last one, so the loop counts 99
  // of the 100 steps. The timer's id is the sound's id plus 9000.
  int steps = 0;
  while (ds->OnFadeTimer(s->GetId() + 9000)) ++steps;
  EXPECT_EQ(steps + 1, 100);
  EXPECT_EQ(s->GetVolume(), -3000);
  EXPECT_FALSE(ds->OnFadeTimer(s->GetId() + 9000));
  s->Release();
}

// A clock the test moves by hand.
class manual_clock_t : public sorvane::clock::ClockSource {
 public:
  double Seconds() override { return seconds; }
  double seconds = 100.0;
};

TEST_F(SoundVolume, FadeRunsOnTheMainTimerQueueAndStopsItsTimer) {
  manual_clock_t clock;
  // The source is held by pointer to a local, so it must be reset before this function returns.
  sorvane::clock::SetClockSource(&clock);
  // Counted first, as the shared queue may already hold other timers.
  const std::size_t timers = sorvane::clock::MainTimerQueue().size();
  DSSound* s = make(constant(100, 100));
  s->SetVolume(0);
  s->Fade(-2000, 500, 100);  // a step every 5 ms
  EXPECT_EQ(sorvane::clock::MainTimerQueue().size(), timers + 1);
  for (int i = 0; i < 50; ++i) {
    clock.seconds += 0.0055;  // a little over a period: one step per dispatch
    DispatchTimers();
  }
  // Each step is −20, so 50 steps give −1000. The 275 ms passed hold 55 periods, yet lateness adds
  // no extra steps.
  EXPECT_EQ(s->GetVolume(), -1000);
  for (int i = 0; i < 50; ++i) {
    clock.seconds += 0.0055;  // a little over a period: one step per dispatch
    DispatchTimers();
  }
  EXPECT_EQ(s->GetVolume(), -2000);
  EXPECT_EQ(sorvane::clock::MainTimerQueue().size(), timers);  // the timer went with the fade
  s->Fade(0, 100, 10);
  s->Release();  // gone mid-fade: its timer stops at the next tick
  clock.seconds += 0.01;
  DispatchTimers();
  EXPECT_EQ(sorvane::clock::MainTimerQueue().size(), timers);
  sorvane::clock::SetClockSource(nullptr);
}

}  // namespace
