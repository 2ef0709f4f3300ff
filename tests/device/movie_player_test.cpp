// The movie player decoding the sample's movie without a window: pictures follow the audio clock,
// the sound reaches the mixer, the end is reported once, and broken files are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/clock/clock.h"
#include "core/log.h"
#include "device/movie/ds_movie9.h"
#include "device/movie/movie_decoder.h"
#include "platform/audio/audio_mixer.h"

namespace {

const std::string kMovie = std::string(SORVANE_BINARY_DIR) + "/game/movie/opening.wmv";

// Counts the ends a movie reports.
class EndCounter final : public MovieEndHandler {
 public:
  void MovieEvent(int event) override { ++(event == DSMovie9::kEventComplete ? complete : other); }
  int complete = 0;
  int other = 0;
};

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = sorvane::AddLogListener([this](std::string_view line) { log.append(line).append("\n"); });
  }
  void TearDown() override {
    sorvane::RemoveLogListener(listener_);
    std::filesystem::remove(scratch_);
  }

  // Mixes 10 ms of output and lets the movie take its picture. The worker decodes ahead on its own
  // thread: while nothing new was queued the loop waits a moment (bounded by `rounds`).
  void Pump(DSMovie9& movie) {
    const double before = movie.Clock();
    mixer.mix(out.data(), out.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) heard += out[i] != 0;
    movie.Update();
    if (movie.Clock() == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::filesystem::path Scratch(const std::string& bytes) {
    std::ofstream(scratch_, std::ios::binary) << bytes;
    return scratch_;
  }

  sorvane::audio::mixer_t mixer{44100};
  std::vector<std::int16_t> out = std::vector<std::int16_t>(441 * 2);
  std::size_t heard = 0;
  std::string log;
  int listener_ = 0;
  std::filesystem::path scratch_ = std::filesystem::temp_directory_path() / "sorvane_movie_test.wmv";
};

TEST_F(MoviePlayerTest, PicturesFollowTheAudioClockAndTheEndIsReportedOnce) {
  std::unique_ptr<DSMovie9> movie = DSMovie9::Open(kMovie.c_str(), &mixer);
  ASSERT_NE(movie, nullptr) << log;
  EXPECT_EQ(movie->Width(), 1280);
  EXPECT_EQ(movie->Height(), 720);
  ASSERT_TRUE(movie->HasAudio());
  EndCounter ends;
  movie->SetEndHandler(&ends);
  ASSERT_TRUE(movie->Play());
  EXPECT_TRUE(movie->IsPlaying());

  std::vector<std::uint8_t> first;
  for (int round = 0; round < 20000 && (first.empty() || movie->Clock() < 0.5); ++round) {
    Pump(*movie);
    if (first.empty() && movie->CurrentFrame()) first = movie->CurrentFrame()->rgba;
  }
  ASSERT_FALSE(first.empty());
  ASSERT_GE(movie->Clock(), 0.5);
  const auto* shown = movie->CurrentFrame();
  EXPECT_GE(shown->pts, 0.4);
  EXPECT_LE(shown->pts, movie->Clock());
  EXPECT_NE(shown->rgba, first);
  EXPECT_GT(heard, 0u);  // the tone reached the mixer

  for (int round = 0; round < 40000 && movie->IsPlaying(); ++round) Pump(*movie);
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_NEAR(movie->Clock(), 2.0, 0.1);
  for (int i = 0; i < 5; ++i) Pump(*movie);
  EXPECT_EQ(ends.complete, 1);
  EXPECT_EQ(ends.other, 0);
}

TEST_F(MoviePlayerTest, BrokenFilesAreRefusedOrEndEarlyWithoutACrash) {
  EXPECT_EQ(DSMovie9::Open("/nonexistent/movie.wmv", &mixer), nullptr);
  std::string noise(64 * 1024, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  EXPECT_EQ(DSMovie9::Open(Scratch(noise).c_str(), &mixer), nullptr);
  EXPECT_EQ(DSMovie9::Open(nullptr, &mixer), nullptr);
  EXPECT_NE(log.find("DSMovie9: /nonexistent/movie.wmv: "), std::string::npos);

  // A movie cut off after a third of its bytes plays what it has and ends.
  std::ifstream in(kMovie, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  std::unique_ptr<DSMovie9> cut = DSMovie9::Open(Scratch(bytes.substr(0, bytes.size() / 3)).c_str(), &mixer);
  ASSERT_NE(cut, nullptr) << log;
  EndCounter ends;
  cut->SetEndHandler(&ends);
  cut->Play();
  for (int round = 0; round < 40000 && cut->IsPlaying(); ++round) Pump(*cut);
  EXPECT_EQ(ends.complete, 1);
  EXPECT_LT(cut->Clock(), 1.9);
}

TEST_F(MoviePlayerTest, StoppingMidwayJoinsTheWorkerAndSilencesTheStream) {
  std::unique_ptr<DSMovie9> movie = DSMovie9::Open(kMovie.c_str(), &mixer);
  ASSERT_NE(movie, nullptr);
  movie->SetVolume(-10000);
  movie->Play();
  for (int i = 0; i < 20; ++i) Pump(*movie);
  EXPECT_EQ(heard, 0u);  // at −100 dB nothing is heard
  movie->Stop();
  EXPECT_FALSE(movie->IsPlaying());
  const double at = movie->Clock();
  for (int i = 0; i < 5; ++i) Pump(*movie);
  EXPECT_EQ(movie->Clock(), at);
}

// A clock the test moves by hand.
class HandClock final : public sorvane::clock::ClockSource {
 public:
  double Seconds() override { return now; }
  double now = 0.0;
};

// Without sound the player's clock runs on by itself: however far ahead the worker has decoded, each
// picture comes when the clock reaches it, and the movie ends once its length has passed, not when
// the last picture was decoded.
TEST_F(MoviePlayerTest, AMovieWithoutSoundShowsEachPictureAtItsTimeAndEndsAfterItsLength) {
  // Three pictures at 10 a second, 0.3 s in all.
  const std::string silent = std::string(SORVANE_BINARY_DIR) + "/tests/movies/width-1.mkv";
  HandClock clock;
  std::unique_ptr<DSMovie9> movie = DSMovie9::Open(silent.c_str(), &mixer, &clock);
  ASSERT_NE(movie, nullptr) << log;
  ASSERT_FALSE(movie->HasAudio());
  EndCounter ends;
  movie->SetEndHandler(&ends);
  ASSERT_TRUE(movie->Play());
  for (int round = 0; round < 5000 && !movie->CurrentFrame(); ++round) {
    movie->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(movie->CurrentFrame(), nullptr);
  // The whole file is decoded by now; the clock has not moved.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const struct {
    double at;
    double shown;
    bool playing;
  } steps[] = {{0.0, 0.0, true}, {0.05, 0.0, true}, {0.1, 0.1, true},  {0.15, 0.1, true},
               {0.2, 0.2, true}, {0.28, 0.2, true}, {0.31, 0.2, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    clock.now = step.at;
    movie->Update();
    ASSERT_NE(movie->CurrentFrame(), nullptr);
    EXPECT_NEAR(movie->CurrentFrame()->pts, step.shown, 1e-9);
    EXPECT_EQ(movie->IsPlaying(), step.playing);
    EXPECT_EQ(ends.complete, step.playing ? 0 : 1);
  }
}

// Every width decodes into whole rows of width × 4 bytes, each row its own: the movies hold three
// bands of eight rows, dark, light and dark, down to the last column (the build makes them).
TEST(MovieDecoderTest, MoviesOfAnyWidthGiveWholeRowsInTheirPlace) {
  for (const char* name :
       {"width-1.mkv", "width-8.wmv", "width-40.wmv", "width-72.wmv", "width-136.wmv", "width-854.wmv"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(SORVANE_BINARY_DIR) + "/tests/movies/" + name;
    std::string error;
    auto decoder = sorvane::movie::decoder_t::open(path, 22050, &error);
    ASSERT_NE(decoder, nullptr) << error;
    const int expected_width = std::stoi(std::string(name).substr(6));
    int pictures = 0;
    const auto video = [&](sorvane::movie::video_frame_t&& frame) {
      ++pictures;
      ASSERT_EQ(frame.width, expected_width);
      ASSERT_EQ(frame.height, 24);
      ASSERT_EQ(frame.rgba.size(), static_cast<std::size_t>(frame.width) * frame.height * 4);
      for (int y = 0; y < frame.height; ++y) {
        const bool light = (y / 8) % 2 == 1;
        for (int x : {0, frame.width / 2, frame.width - 1}) {
          const int green = frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4 + 1];
          EXPECT_TRUE(light ? green > 160 : green < 90) << "row " << y << " column " << x << ": " << green;
        }
      }
    };
    std::size_t samples = 0;
    const auto audio = [&samples](const std::int16_t*, std::size_t frames) { samples += frames; };
    while (decoder->step(video, audio)) {
    }
    EXPECT_GE(pictures, 2);
    EXPECT_EQ(samples > 0, decoder->has_audio());
  }
}

}  // namespace
