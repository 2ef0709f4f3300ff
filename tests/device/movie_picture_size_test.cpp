// A movie far larger than the screen: its pictures are decoded at no more than the size they are
// drawn at (the game rectangle), keeping their shape, so that the pictures decoded ahead cost by what
// is shown; where memory still runs out on the worker, the movie ends and the program goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "app/clock/clock.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/movie/ds_movie9.h"
#include "device/movie/movie_decoder.h"

namespace {

// Made by the build: ten pictures of 3200 × 2400, the left half black, the right half white.
const std::string kLargeMovie = std::string(SORVANE_BINARY_DIR) + "/tests/movies/large-3200x2400.avi";

// Whether the picture shows the movie whole: dark a quarter of the way across, light three
// quarters of the way, on its middle row.
::testing::AssertionResult ShowsBothHalves(const sorvane::movie::video_frame_t& frame) {
  const std::size_t row = static_cast<std::size_t>(frame.height / 2) * frame.width;
  const int left = frame.rgba[(row + frame.width / 4) * 4];
  const int right = frame.rgba[(row + frame.width * 3 / 4) * 4];
  if (left < 60 && right > 200) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "left " << left << ", right " << right;
}

class EndTally final : public MovieEndHandler {
 public:
  void MovieEvent(int event) override { ends += event == DSMovie9::kEventComplete; }
  int ends = 0;
};

// The bound the decoder is given (0 × 0: none) and the size of the pictures it hands out.
struct bound_case_t {
  int max_width, max_height;
  int width, height;
};

TEST(MoviePictureSizeTest, PicturesLargerThanTheBoundAreScaledDownToFitKeepingTheirShape) {
  for (const bound_case_t& c :
       {bound_case_t{0, 0, 3200, 2400}, bound_case_t{1280, 720, 960, 720}, bound_case_t{640, 720, 640, 480},
        bound_case_t{3200, 2400, 3200, 2400}, bound_case_t{8000, 8000, 3200, 2400}, bound_case_t{1, 1, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.max_width) + " x " + std::to_string(c.max_height));
    std::string error;
    auto decoder = sorvane::movie::decoder_t::open(kLargeMovie, 44100, &error);
    ASSERT_NE(decoder, nullptr) << error;
    if (c.max_width > 0) decoder->set_picture_bound(c.max_width, c.max_height);
    EXPECT_EQ(decoder->width(), 3200);  // the movie's own size
    EXPECT_EQ(decoder->height(), 2400);
    sorvane::movie::video_frame_t picture;
    const auto video = [&picture](sorvane::movie::video_frame_t&& frame) { picture = std::move(frame); };
    const auto audio = [](const std::int16_t*, std::size_t) {};
    while (picture.rgba.empty() && decoder->step(video, audio)) {
    }
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    if (c.width >= 4) {
      EXPECT_TRUE(ShowsBothHalves(picture));
    }
  }
}

TEST(MoviePictureSizeTest, ThePlayerDecodesPicturesAtNoMoreThanTheGameRectangle) {
  const RECT kept = GameRect;
  GameRect = RECT{160, 90, 160 + 1280, 90 + 720};
  sorvane::clock::StepClock clock;
  std::unique_ptr<DSMovie9> movie = DSMovie9::Open(kLargeMovie.c_str(), nullptr, &clock);
  GameRect = kept;
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->Width(), 3200);
  EXPECT_EQ(movie->Height(), 2400);
  EndTally tally;
  movie->SetEndHandler(&tally);
  ASSERT_TRUE(movie->Play());
  int shown = 0;
  for (int round = 0; round < 20000 && movie->IsPlaying(); ++round) {
    clock.Advance(0.01);
    movie->Update();
    if (const sorvane::movie::video_frame_t* frame = movie->CurrentFrame()) {
      ++shown;
      // 4:3 in 16:9: as high as the game rectangle.
      ASSERT_EQ(frame->width, 960);
      ASSERT_EQ(frame->height, 720);
      ASSERT_LE(frame->rgba.size(), std::size_t{1280} * 720 * 4);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(shown, 0);
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_EQ(tally.ends, 1);
}

// A sanitizer's shadow memory does not fit under an address-space limit: these run in the plain build.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The bytes of address space the process holds now.
std::size_t AddressSpaceInUse() {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Plays the large movie at its own size (a game rectangle as large as it) with `room` bytes of
// address space left, and exits: 0 when the movie ended early with its reason logged and its end
// reported once.
[[noreturn]] void PlayTheLargeMovieShortOfMemory(std::size_t room) {
  std::string log;
  std::atomic<bool> ran_out{false};
  sorvane::AddLogListener([&log, &ran_out](std::string_view line) {
    log.append(line).append("\n");
    if (line.find("out of memory") != std::string_view::npos) ran_out = true;
  });
  GameRect = RECT{0, 0, 3200, 2400};
  // Stands still until the worker has run out, so that the pictures pile up as far as it goes; then
  // the movie plays what it has to its end.
  sorvane::clock::StepClock clock;
  std::unique_ptr<DSMovie9> movie = DSMovie9::Open(kLargeMovie.c_str(), nullptr, &clock);
  if (!movie) std::_Exit(2);
  EndTally tally;
  movie->SetEndHandler(&tally);
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = AddressSpaceInUse() + room;
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
  movie->Play();
  for (int round = 0; round < 20000 && movie->IsPlaying(); ++round) {
    if (ran_out) clock.Advance(0.01);
    movie->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool logged = log.find("Movie " + kLargeMovie + ": out of memory; the movie ends here") != std::string::npos;
  std::fprintf(stderr, "playing %d, ends %d, log:\n%s", movie->IsPlaying(), tally.ends, log.c_str());
  std::fflush(stderr);
  std::_Exit(!movie->IsPlaying() && tally.ends == 1 && logged ? 0 : 1);
}

TEST(MoviePictureSizeDeathTest, MemoryRunningOutOnTheWorkerEndsTheMovieNotTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr std::size_t kMegabyte = 1024 * 1024;
  // The worker's stack and heap and the decoder's picture fit in 150 MB, ten pictures of 3200 × 2400
  // decoded ahead take 300 MB: the player's pictures run out of memory.
  EXPECT_EXIT(PlayTheLargeMovieShortOfMemory(200 * kMegabyte), ::testing::ExitedWithCode(0), "");
  // The worker's stack fits, the decoder's picture of 11 MB does not.
  EXPECT_EXIT(PlayTheLargeMovieShortOfMemory(16 * kMegabyte), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
