// Sound files outside the limits (sample rate, channels, decoded size) are refused with a logged
// reason; float samples that are not numbers play as silence; empty Ogg input is refused safely.
#include <cmath>
#include <limits>

#include "device/sound/ogg_decoder.h"
#include "device/sound/sound_decoder.h"
#include "device/sound_test_support.h"

using namespace sound_test;

namespace {

// A 32-bit float WAVE file of the given mono samples.
bytes_t make_float_wave(const std::vector<float>& samples, std::uint32_t rate = 44100) {
  bytes_t b;
  const auto data = static_cast<std::uint32_t>(samples.size() * 4);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, 3);
  put16(b, 1);
  put32(b, rate);
  put32(b, rate * 4);
  put16(b, 4);
  put16(b, 32);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, data);
  for (float f : samples) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    put32(b, u);
  }
  return b;
}

TEST(SoundLimits, RatesAndChannelsOutsideTheLimitsAreRefused) {
  struct Case {
    std::uint32_t rate;
    std::uint16_t channels;
    const char* reason;  // null: accepted
  };
  const Case cases[] = {
      {1, 1, "sample rate 1 Hz outside 8000..192000 Hz"},
      {7999, 1, "sample rate 7999 Hz"},
      {192001, 2, "sample rate 192001 Hz"},
      {8000, 1, nullptr},
      {192000, 2, nullptr},
      {44100, 8, nullptr},
      {44100, 9, "9 channels (at most 8)"},
  };
  for (const Case& c : cases) {
    log_catcher_t log;
    const auto pcm = sorvane::sound::decode_sound(
        shared(make_wave(constant(1000u * c.channels, 100), c.rate, c.channels)), "limits", 1.0f, 44100);
    if (!c.reason) {
      EXPECT_NE(pcm, nullptr) << c.rate << " Hz, " << c.channels << " channels";
    } else {
      EXPECT_EQ(pcm, nullptr) << c.rate << " Hz";
      EXPECT_TRUE(log.has(c.reason)) << log.text();
    }
  }
}

TEST(SoundLimits, SoundsTooLongToDecodeWholeAreRefused) {
  // 8000 Hz made into 192000 Hz: each input frame becomes 24 output frames, so about 1.4 million
  // input frames pass the cap. The file says how many it holds, so nothing is decoded.
  const std::size_t over = sorvane::sound::kMaxDecodedSoundBytes / (24 * 2) + 8000;
  log_catcher_t log;
  EXPECT_EQ(sorvane::sound::decode_sound(shared(make_wave(constant(over, 1), 8000)), "long", 1.0f, 192000), nullptr);
  EXPECT_TRUE(log.has("longer than a sound decoded whole may be")) << log.text();
}

TEST(SoundLimits, FloatSamplesThatAreNoNumbersAreSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const auto pcm = sorvane::sound::decode_sound(shared(make_float_wave({nan, -nan, inf, -inf, 2.0f, 0.5f, -0.25f})),
                                                "nan", 1.0f, 44100);
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(pcm->samples, (std::vector<std::int16_t>{0, 0, 32767, -32768, 32767, 16384, -8192}));
  // A gain applied to a silenced sample stays silence.
  const auto loud = sorvane::sound::decode_sound(shared(make_float_wave({nan, 0.25f})), "nan", 2.0f, 44100);
  ASSERT_NE(loud, nullptr);
  EXPECT_EQ(loud->samples, (std::vector<std::int16_t>{0, 16384}));
}

TEST(SoundLimits, EmptyOrHeaderOnlyOggIsRefused) {
  for (const bytes_t& bytes : {bytes_t{}, bytes_t{'O', 'g', 'g', 'S'}}) {
    log_catcher_t log;
    EXPECT_EQ(sorvane::sound::open_ogg_decoder(shared(bytes), "empty.ogg"), nullptr);
    EXPECT_EQ(sorvane::sound::decode_sound(shared(bytes), "empty.ogg", 1.0f, 44100), nullptr);
    EXPECT_TRUE(log.has("empty.ogg")) << log.text();
  }
}

}  // namespace
