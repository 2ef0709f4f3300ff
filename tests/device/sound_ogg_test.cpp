// data/tone441.ogg: 0.25 s of a 441 Hz sine at half scale, mono, 22050 Hz (libvorbisenc, VBR quality
// 0.1), made once for these tests.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "device/sound/music_player.h"
#include "device/sound/ogg_decoder.h"
#include "device/sound_test_support.h"

namespace {

using namespace sound_test;
using SoundOgg = device_fixture;

bytes_t tone() {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/tests/device/data/tone441.ogg", std::ios::binary);
  return bytes_t(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(SoundOgg, DecodesAtTheMixerRateWithTheGainAtLoad) {
  const bytes_t ogg = tone();
  ASSERT_GT(ogg.size(), 1000u);
  DSSound* s = ds->CreateWaveBufferFromMemory(shared(ogg), "tone", 1.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->GetLength(), 0.25, 0.002);
  s->Play();
  const auto out = render(4410);
  EXPECT_NEAR(peak(out), 16384, 1000);
  EXPECT_NEAR(s->GetCurrentPosition(), 16384 / std::sqrt(2.0), 600);  // a sine's RMS
  s->Release();

  DSSound* loud = ds->CreateWaveBufferFromMemory(shared(ogg), "tone", 2.0f);
  loud->Play();
  EXPECT_NEAR(peak(render(4410)), 32767, 2000);
  loud->Release();
}

TEST_F(SoundOgg, ATruncatedStreamKeepsWhatDecodesOrFailsWithALog) {
  bytes_t ogg = tone();
  ogg.resize(ogg.size() / 2);
  log_catcher_t log;
  DSSound* s = ds->CreateWaveBufferFromMemory(shared(ogg), "cut", 1.0f);
  if (s) {
    EXPECT_LT(s->GetLength(), 0.25);
    s->Release();
  } else {
    EXPECT_TRUE(log.has("DirectSound::CreateWaveBuffer"));
  }
}

// A voice padded with zeros (or other bytes) to many times its size: the decoder reads up to the
// end of its last page only, and the sound is the same.
TEST_F(SoundOgg, BytesAfterTheLastPageAreNeverRead) {
  const bytes_t ogg = tone();
  EXPECT_EQ(sorvane::sound::ogg_data_end(ogg), ogg.size());
  bytes_t padded = ogg;
  padded.resize(ogg.size() + (std::size_t{8} << 20), 0);
  EXPECT_EQ(sorvane::sound::ogg_data_end(padded), ogg.size());
  padded.resize(ogg.size() + 100);
  std::fill(padded.begin() + static_cast<std::ptrdiff_t>(ogg.size()), padded.end(), 'O');
  EXPECT_EQ(sorvane::sound::ogg_data_end(padded), ogg.size());
  // A cut last page ends the data before it; bytes that hold no page at all are left whole.
  EXPECT_LT(sorvane::sound::ogg_data_end(std::span(ogg).first(ogg.size() - 1)), ogg.size() - 1);
  const bytes_t junk(5000, 7);
  EXPECT_EQ(sorvane::sound::ogg_data_end(junk), junk.size());

  padded.resize(ogg.size() + (std::size_t{8} << 20), 0);
  DSSound* s = ds->CreateWaveBufferFromMemory(shared(padded), "padded", 1.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->GetLength(), 0.25, 0.002);
  s->Release();
}

TEST(MusicOgg, StreamsAndLoops) {
  // No fades here: the clock stands still.
  struct StillClock final : MusicClock {
    std::uint64_t Milliseconds() override { return 0; }
  } clock;
  sorvane::audio::mixer_t mixer(44100);
  MusicPlayer music(mixer, clock, false);
  ASSERT_TRUE(music.PlayFromMemory(shared(tone()), "bgm03a", 2, 0));
  std::vector<std::int16_t> out(2 * 4410);
  for (int i = 0; i < 5; ++i) {  // 0.5 s: twice the file
    mixer.mix(out.data(), 4410);
    music.Service();
    EXPECT_GT(peak(out), 10000) << i;
  }
  EXPECT_EQ(music.SendMessage(WM_MUSIC_ELAPSED, 0), 500);
}

}  // namespace
