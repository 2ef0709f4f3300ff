/*
 * Checks the life and playback of single sounds: loading from memory or through the file loader,
 * playing once or looping, and leaving the device's list when the last reference goes. Time passes
 * only as render pulls frames, so a test can stop on an exact sample and look at the list there.
 * Output is interleaved stereo, so the left sample of frame n is out[2 * n]. Sounds are counted by
 * reference: a test releases what it created, except where PlayAndDelete gives that reference up.
 */
#include "device/sound/sound_cache.h"
#include "device/sound_test_support.h"

namespace {

using namespace sound_test;
using SoundPlay = device_fixture;

TEST_F(SoundPlay, PlayAndDeleteLeavesTheListAfterItsLastSample) {
  DSSound* s = make(constant(1000, 1000));
  s->SetName("bell");
  s->PlayAndDelete();
  // One frame short of the end the sound must still be listed; the next render takes the last
  // frame and one of silence, and the sound is gone when it returns.
  render(999);
  EXPECT_EQ(ds->SoundCount(), 1u);
  EXPECT_EQ(ds->FindSound("bell"), s);
  const auto out = render(2);
  EXPECT_EQ(out[0], 1000);  // the last sample
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(ds->SoundCount(), 0u);
  EXPECT_EQ(ds->FindSound("bell"), nullptr);
}

TEST_F(SoundPlay, ASoundStillReferencedSurvivesPlayAndDelete) {
  DSSound* s = make(constant(100, 1000));
  // With two references held, playing out drops one and the sound stays listed, stopped. The
  // Release below drops the other and removes it at once, with no further render.
  s->AddRef();
  s->PlayAndDelete();
  render(200);
  EXPECT_EQ(ds->SoundCount(), 1u);
  EXPECT_FALSE(s->IsPlaying());
  s->Release();
  EXPECT_EQ(ds->SoundCount(), 0u);
}

// 44100 frames last 1 s, so 11025 mixed frames leave 0.75 s and 22050 more leave 0.25 s. A sound
// that is not playing reports 0, whatever its length.
TEST_F(SoundPlay, RemainingTimeFallsByTheMixedDuration) {
  DSSound* s = make(constant(44100, 100));
  EXPECT_DOUBLE_EQ(s->GetLength(), 1.0);
  EXPECT_EQ(s->GetRemainingTime(), 0.0);  // not playing
  s->Play();
  EXPECT_DOUBLE_EQ(s->GetRemainingTime(), 1.0);
  render(11025);
  EXPECT_DOUBLE_EQ(s->GetRemainingTime(), 0.75);
  render(22050);
  EXPECT_DOUBLE_EQ(s->GetRemainingTime(), 0.25);
  s->Release();
}

TEST_F(SoundPlay, OnceStopsAtTheEndAndLoopingGoesOn) {
  DSSound* once = make(constant(300, 1000));
  DSSound* loop = make(constant(300, 2000));
  once->Play(false);
  loop->Play(true);
  EXPECT_EQ(once->GetStatus(), DSBSTATUS_PLAYING);
  EXPECT_EQ(loop->GetStatus(), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  const auto out = render(1000);
  // Frame 299 is the last of both sounds, 1000 + 2000 = 3000. From frame 300 only the loop is
  // left, starting over without a gap.
  EXPECT_EQ(out[2 * 299], 3000);
  EXPECT_EQ(out[2 * 300], 2000);
  EXPECT_EQ(out[2 * 999], 2000);
  EXPECT_EQ(once->GetStatus(), 0u);
  EXPECT_TRUE(loop->IsPlaying());
  loop->Stop();
  EXPECT_EQ(peak(render(10)), 0);
  once->Release();
  loop->Release();
}

// GetCurrentPosition returns the loudness around the play position, not a position. A square
// wave's RMS equals its amplitude: 32767 at frame 4410, then 16383 at frame 26460, in the halved
// part (32767 / 2 rounds down).
TEST_F(SoundPlay, LevelAroundThePlayPositionFollowsTheSamples) {
  std::vector<std::int16_t> samples = square(44100);
  for (std::size_t i = 22050; i < 44100; ++i) samples[i] = samples[i] / 2;  // second half at −6 dB
  DSSound* s = make(samples);
  EXPECT_EQ(s->GetCurrentPosition(), 0);  // not playing
  s->Play();
  render(4410);
  EXPECT_NEAR(s->GetCurrentPosition(), 32767, 1);
  render(22050);
  EXPECT_NEAR(s->GetCurrentPosition(), 16383, 1);
  s->Release();
  DSSound* quiet = make(constant(44100, 0));
  quiet->Play();
  render(1000);
  EXPECT_EQ(quiet->GetCurrentPosition(), 0);
  quiet->Release();
}

// Doubling 20000 gives 40000, beyond 16 bits, so it is held at 32767 and −40000 at −32768 instead
// of wrapping round to the other sign.
TEST_F(SoundPlay, GainAtLoadScalesWithSaturation) {
  DSSound* s = make({1000, -1000, 20000, -20000}, 2.0f);
  s->Play();
  const auto out = render(4);
  EXPECT_EQ(out[0], 2000);
  EXPECT_EQ(out[2], -2000);
  EXPECT_EQ(out[4], 32767);
  EXPECT_EQ(out[6], -32768);
  s->Release();
}

TEST_F(SoundPlay, OtherRatesAndStereoAreConvertedAtLoad) {
  // 44100 interleaved samples are 22050 stereo frames, which last 1 s at 22050 Hz; the length must
  // survive the conversion to the mixer's rate.
  DSSound* s = ds->CreateWaveBufferFromMemory(shared(make_wave(constant(2 * 22050, 0), 22050, 2)), "half rate");
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->GetLength(), 1.0, 0.001);
  s->Release();
  std::vector<std::int16_t> lr;
  for (int i = 0; i < 100; ++i) lr.insert(lr.end(), {3000, -3000});
  DSSound* st = ds->CreateWaveBufferFromMemory(shared(make_wave(lr, 44100, 2)), "stereo");
  st->Play();
  const auto out = render(10);
  EXPECT_EQ(out[0], 3000);
  EXPECT_EQ(out[1], -3000);
  st->Release();
}

// Each case spoils one thing in a file. In the waves from make_wave, "WAVE" starts at byte 8, the
// format code at byte 20 and the "data" tag at byte 36. Dropping the first four bytes removes
// "RIFF", so neither known signature matches, while the bytes after "OggS" form no valid stream.
TEST_F(SoundPlay, BrokenFilesLogAndPlayNothing) {
  bytes_t good = make_wave(constant(100, 1000));
  bytes_t no_data = good;
  no_data.at(36) = 'j';  // the "data" chunk becomes "jata", an unknown chunk
  bytes_t not_wave = good;
  not_wave.at(8) = 'X';  // "RIFF" holding something else than "WAVE"
  bytes_t adpcm = good;
  adpcm[20] = 2;
  bytes_t broken_ogg = {'O', 'g', 'g', 'S'};
  for (int i = 0; i < 200; ++i) broken_ogg.push_back(static_cast<std::uint8_t>(i * 37));
  const std::pair<const char*, bytes_t> cases[] = {
      {"not a RIFF WAVE file", not_wave},
      {"neither WAVE nor Ogg Vorbis", bytes_t(good.begin() + 4, good.end())},
      {"no data chunk", no_data},
      {"unsupported sample format", adpcm},
      {"not a readable Ogg Vorbis stream", broken_ogg},
      {"empty or too short", bytes_t{}},
  };
  for (const auto& [why, bytes] : cases) {
    // A new catcher for each case, so a reason logged for an earlier file cannot satisfy this one.
    log_catcher_t log;
    EXPECT_EQ(ds->CreateWaveBufferFromMemory(shared(bytes), "bad", 1.0f), nullptr) << why;
    EXPECT_TRUE(log.has(why)) << log.text();
    EXPECT_TRUE(log.has("DirectSound::CreateWaveBuffer")) << why;
  }
  EXPECT_EQ(ds->SoundCount(), 0u);
  EXPECT_EQ(peak(render(100)), 0);
}

TEST_F(SoundPlay, TruncatedWaveKeepsTheFramesThatAreThere) {
  bytes_t wave = make_wave(constant(1000, 500));
  wave.resize(wave.size() - 1000);  // half the data is gone; the header still says 1000 frames
  DSSound* s = ds->CreateWaveBufferFromMemory(shared(wave), "cut");
  ASSERT_NE(s, nullptr);
  // 1000 frames take 2000 bytes, so cutting 1000 bytes leaves 500 frames, and the length counts
  // those rather than the header's figure.
  EXPECT_NEAR(s->GetLength(), 500.0 / 44100, 1e-9);
  s->Release();
}

TEST_F(SoundPlay, CreateWaveBufferIfReadyReportsThroughItsResult) {
  files["sound\\se001.wav"] = make_wave(constant(10, 1));
  // A non-null start value shows that the call writes the pointer itself. It is set again before
  // the last call, since a failure must store null and not leave the old value.
  DSSound* s = reinterpret_cast<DSSound*>(1);
  EXPECT_EQ(DirectSound::CreateWaveBufferIfReady("sound\\se001.wav", &s, 0x80, 0, 1.0f), S_OK);
  ASSERT_NE(s, nullptr);
  s->Release();
  log_catcher_t log;
  EXPECT_EQ(DirectSound::CreateWaveBufferIfReady("sound\\none.wav", &s, 0x80, 0, 1.0f), E_FAIL);
  EXPECT_EQ(s, nullptr);
  EXPECT_TRUE(log.has("DirectSound::CreateWaveBuffer"));
  // The file is still in the map, so the failure that follows comes from the absent device alone.
  DirectSound::Destroy();
  s = reinterpret_cast<DSSound*>(1);
  EXPECT_EQ(DirectSound::CreateWaveBufferIfReady("sound\\se001.wav", &s, 0x80, 0, 1.0f), E_FAIL);
  EXPECT_EQ(s, nullptr);
}

TEST_F(SoundPlay, PlaySoundFilePlaysOnceAndLetsGo) {
  files["sound\\se002.wav"] = make_wave(constant(100, 10000));
  EXPECT_EQ(PlaySoundFile("sound\\se002.wav", -600), S_OK);
  EXPECT_EQ(ds->SoundCount(), 1u);
  const auto out = render(200);
  // −600 is a gain of 10^(−600/2000) = 0.5012, so 10000 becomes 5012. The caller gets no pointer,
  // and the sound is off the list once its 100 frames are mixed.
  EXPECT_NEAR(out[0], 5012, 1);
  EXPECT_EQ(ds->SoundCount(), 0u);
  EXPECT_EQ(PlaySoundFile("sound\\missing.wav", 0), E_FAIL);
}

TEST_F(SoundPlay, FindSoundComparesNamesWithCase) {
  DSSound* s = make(constant(10, 1));
  s->SetName("Rain");
  EXPECT_EQ(ds->FindSound("Rain"), s);
  EXPECT_EQ(ds->FindSound("rain"), nullptr);
  s->PlayAndDelete();
  // FindSoundRef adds a reference that the caller must release, unlike FindSound, whose result is
  // only good while someone else holds the sound.
  DSSound* kept = ds->FindSoundRef("Rain");
  ASSERT_EQ(kept, s);
  render(20);  // played out: the device lets go of its reference, the found one keeps it
  EXPECT_EQ(ds->SoundCount(), 1u);
  kept->Release();
  EXPECT_EQ(ds->SoundCount(), 0u);
}

}  // namespace
