// A movie whose sound changes its channels, sample format or rate midway (clips joined end to end):
// every part comes out as stereo at the output rate, at its length, each channel with its own tone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "device/movie/movie_decoder.h"

namespace {

constexpr int kOutputRate = 44100;

// The part of a channel's power over [from, to) seconds that lies in a tone of `hz`: near 1 for a pure
// tone of that pitch, near 0 for another pitch. `level` receives the channel's RMS level there.
double ToneShare(const std::vector<std::int16_t>& stereo, int channel, double from, double to, double hz,
                 double* level) {
  const std::size_t first = static_cast<std::size_t>(from * kOutputRate);
  const std::size_t last = static_cast<std::size_t>(to * kOutputRate);
  double in_phase = 0.0, quadrature = 0.0, power = 0.0;
  for (std::size_t i = first; i < last; ++i) {
    const double x = stereo[i * 2 + channel];
    const double angle = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / kOutputRate;
    in_phase += x * std::cos(angle);
    quadrature += x * std::sin(angle);
    power += x * x;
  }
  const double n = static_cast<double>(last - first);
  *level = std::sqrt(power / n);
  if (power == 0.0) return 0.0;
  return 2.0 * (in_phase * in_phase + quadrature * quadrature) / n / power;
}

// A movie made by the build of two clips, half a second of sound each: 440 Hz on the left, and on
// the right 660 Hz where a part is stereo (or 5.1) and 440 Hz where it is mono. Each part's length
// is whole codec frames: MP2 frames of 1152 samples, AAC frames of 1024 after a lead-in frame, AC-3
// frames of 1536.
struct joined_movie_t {
  const char* name;
  double first_right_hz;
  double second_right_hz;
  double seconds;
};

TEST(MovieSoundChangeTest, EveryPartOfJoinedClipsSoundsAtItsLengthWithItsChannels) {
  for (const joined_movie_t& movie : {
           joined_movie_t{"stereo-then-mono.ts", 660, 440, 2 * 10 * 1152 / 22050.0},
           joined_movie_t{"mono-then-stereo.ts", 440, 660, 2 * 10 * 1152 / 22050.0},
           joined_movie_t{"22-then-44-khz.ts", 660, 660, 10 * 1152 / 22050.0 + 20 * 1152 / 44100.0},
           joined_movie_t{"aac-stereo-then-mono.ts", 660, 440, 2 * 12 * 1024 / 22050.0},
           joined_movie_t{"ac3-6-then-2.ts", 660, 660, 2 * 16 * 1536 / 48000.0},
       }) {
    SCOPED_TRACE(movie.name);
    std::string error;
    auto decoder = sorvane::movie::decoder_t::open(std::string(SORVANE_BINARY_DIR) + "/tests/movies/" + movie.name,
                                                   kOutputRate, &error);
    ASSERT_NE(decoder, nullptr) << error;
    ASSERT_TRUE(decoder->has_audio());
    std::vector<std::int16_t> sound;
    const auto video = [](sorvane::movie::video_frame_t&&) {};
    const auto audio = [&sound](const std::int16_t* stereo, std::size_t frames) {
      sound.insert(sound.end(), stereo, stereo + frames * 2);
    };
    while (decoder->step(video, audio)) {
    }
    // Every frame of both parts, the tail the resampler held at the join too (a few dozen frames),
    // within the rounding of the rate conversion.
    const double frames = static_cast<double>(sound.size() / 2);
    EXPECT_NEAR(frames, movie.seconds * kOutputRate, 4.0);
    const double seconds = frames / kOutputRate;
    if (seconds < 0.9) continue;
    // Inside each part, away from the join and the ends.
    const struct {
      double from, to, right_hz;
    } parts[] = {{0.1, 0.4, movie.first_right_hz}, {seconds - 0.4, seconds - 0.1, movie.second_right_hz}};
    for (const auto& part : parts) {
      SCOPED_TRACE("from " + std::to_string(part.from) + " s");
      for (const auto& [channel, hz] : {std::pair{0, 440.0}, std::pair{1, part.right_hz}}) {
        double level = 0.0;
        EXPECT_GT(ToneShare(sound, channel, part.from, part.to, hz, &level), 0.9) << "channel " << channel;
        EXPECT_GT(level, 2000.0) << "channel " << channel;
      }
    }
  }
}

}  // namespace
