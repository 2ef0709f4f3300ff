// The sample's movie played by a script in the running game: the screen is the movie's from the
// frame it starts, and the screenshot taken while it plays shows its picture; on the game clock it
// plays to its end, a click skips it, and a game folder without the movie, or a machine without
// FFmpeg, logs it and goes on to the page.
#include <gtest/gtest.h>
#include <stdlib.h>

extern "C" {
#include <libavutil/version.h>
}

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample game whose first script goes straight to the cinema, or first shows a page
// of its own (`page_before`) that a key moves on from.
fs::path CinemaGame(const fs::path& home, bool with_movie, bool page_before = false) {
  const fs::path game = home / "game";
  fs::remove_all(game);
  fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
  if (!with_movie) fs::remove(game / "movie" / "opening.wmv");
  std::ofstream trial(game / "script" / "trial.lua");
  trial << "scenario(\"trial\", { top = function()\n";
  if (page_before) trial << "  say(\"Narrator\", \"Before the movie.\")\n  page(1)\n";
  trial << "  exec(\"cinema\", \"top\")\nend })\n";
  return game;
}

// The cinema on the game clock for `frames` frames, with the events of `input` when given. A run
// that does not end in two minutes is ended (a movie that stands still would hold it for minutes).
e2e::started_game_t StartCinema(const fs::path& home, const fs::path& game, int frames, const std::string& input) {
  std::vector<std::string> args = {"--headless",           "--game",       game.string(),
                                   "--fixed-step",         "0.0333333",    "--frames",
                                   std::to_string(frames), "--screenshot", (home / "shot.bmp").string()};
  if (!input.empty()) {
    std::ofstream(home / "input.txt") << input;
    args.insert(args.end(), {"--input", (home / "input.txt").string()});
  }
  return e2e::start_game(args, home);
}

e2e::game_run_t PlayCinema(const fs::path& home, const fs::path& game, int frames, const std::string& input = "") {
  e2e::started_game_t started = StartCinema(home, game, frames, input);
  return e2e::wait_game(started, 120.0);
}

// Whether the screenshot shows the movie's test picture: many colours over the whole screen, where
// a page would be a dark screen with a text window.
::testing::AssertionResult ShowsTheMoviesPicture(const e2e::Picture& shot) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < shot.height; y += 8)
    for (int x = 0; x < shot.width; x += 8) {
      const std::uint8_t* p = shot.At(x, y);
      colours.insert(static_cast<std::uint32_t>(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
  if (colours.size() <= 40u) return ::testing::AssertionFailure() << "only " << colours.size() << " colours";
  const int lit_above = shot.LitIn(0, 0, shot.width, shot.height / 2);
  if (lit_above <= shot.width * shot.height / 8)
    return ::testing::AssertionFailure() << "only " << lit_above << " lit pixels above the middle";
  return ::testing::AssertionSuccess();
}

// Whether the screenshot shows the movie's screen: its picture, or black all over before the first
// one (no pixel of a text window, its name or its text).
::testing::AssertionResult ShowsTheMoviesScreen(const e2e::Picture& shot) {
  int shown = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = shot.At(x, y);
      if (p[0] > 4 || p[1] > 4 || p[2] > 4) ++shown;
    }
  if (shown == 0) return ::testing::AssertionSuccess();
  ::testing::AssertionResult picture = ShowsTheMoviesPicture(shot);
  if (picture) return picture;
  return ::testing::AssertionFailure() << "neither black (" << shown << " pixels not black) nor the movie's picture ("
                                       << picture.message() << "); the window shows " << shot.Lit(597, 597 + 30)
                                       << " lit text pixels";
}

// Whether the screenshot shows the page after the movie: its text in the window, the movie's colours
// gone from the screen above it.
::testing::AssertionResult ShowsThePage(const e2e::Picture& shot) {
  if (shot.Lit(597, 597 + 30) == 0) return ::testing::AssertionFailure() << "no text on the page";
  if (shot.Lit(0, shot.height / 2) != 0) return ::testing::AssertionFailure() << "the movie is still on the screen";
  return ::testing::AssertionSuccess();
}

TEST(MovieRunTest, TheScreenshotDuringTheMovieShowsItsPicture) {
  const fs::path home = e2e::fresh_home("movie_run_plays");
  const e2e::game_run_t run = PlayCinema(home, CinemaGame(home, true), 40);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("cinema: movie true"), std::string::npos) << run.log;
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(home / "shot.bmp"));
  EXPECT_TRUE(ShowsTheMoviesPicture(shot));
}

// The script goes on from `_playmovie` to its page in the update that starts the movie; the screen
// is the movie's from that frame on, and the page behind it never shows. A page of the trial's own
// comes first, and Enter moves on from it to the cinema: the frames around the one whose run logs
// the movie's start are each run to their end and their screens taken.
TEST(MovieRunTest, TheMovieHasTheScreenFromTheFrameItStarts) {
  constexpr int kEnterFrame = 40;
  constexpr int kFirst = kEnterFrame - 1, kLast = kEnterFrame + 4;
  const fs::path base = e2e::fresh_home("movie_run_start");
  const fs::path game = CinemaGame(base, true, true);
  std::vector<e2e::started_game_t> started;
  for (int frames = kFirst; frames <= kLast; ++frames) {
    const fs::path home = base / ("frames" + std::to_string(frames));
    fs::create_directories(home);
    started.push_back(StartCinema(home, game, frames, std::to_string(kEnterFrame) + " key press 0x1C\n"));
  }
  std::vector<e2e::game_run_t> runs;
  for (e2e::started_game_t& s : started) runs.push_back(e2e::wait_game(s, 120.0));
  int start = -1;  // the index of the first run whose frames start the movie
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ASSERT_EQ(runs[i].exit_code, 0) << runs[i].output << runs[i].log;
    if (start < 0 && runs[i].log.find("cinema: movie true") != std::string::npos) start = static_cast<int>(i);
  }
  ASSERT_GT(start, 0) << "the movie starts in frame " << kFirst + start << ", not after the page";
  ASSERT_LT(start + 1, static_cast<int>(runs.size())) << "the movie does not start by frame " << kLast - 1;
  e2e::Picture before, first, after;
  ASSERT_TRUE(before.Read(runs[start - 1].home / "shot.bmp"));
  ASSERT_TRUE(first.Read(runs[start].home / "shot.bmp"));
  ASSERT_TRUE(after.Read(runs[start + 1].home / "shot.bmp"));
  EXPECT_GT(before.Lit(597, 597 + 30), 0) << "the page before the movie shows its text";
  EXPECT_TRUE(ShowsTheMoviesScreen(first)) << "frame " << kFirst + start;
  EXPECT_TRUE(ShowsTheMoviesScreen(after)) << "frame " << kFirst + start + 1;
}

// On the game clock the movie's sound and pictures are timed by the frames: the movie (under five
// seconds) plays to its end and the page comes, frame after frame at the run's pace.
TEST(MovieRunTest, OnTheGameClockTheMoviePlaysToItsEndAndThePageComes) {
  const fs::path home = e2e::fresh_home("movie_run_to_its_end");
  const e2e::game_run_t run = PlayCinema(home, CinemaGame(home, true), 200);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(home / "shot.bmp"));
  EXPECT_TRUE(ShowsThePage(shot));
}

// A click skips the movie, as it goes on from a page; the page comes at once.
TEST(MovieRunTest, AClickSkipsTheMovie) {
  const fs::path home = e2e::fresh_home("movie_run_click");
  const e2e::game_run_t run = PlayCinema(home, CinemaGame(home, true), 40, "10 click 640 300\n");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(home / "shot.bmp"));
  EXPECT_TRUE(ShowsThePage(shot));
}

TEST(MovieRunTest, AMissingMovieIsLoggedAndTheScriptGoesOn) {
  const fs::path home = e2e::fresh_home("movie_run_missing");
  const e2e::game_run_t run = PlayCinema(home, CinemaGame(home, false), 40);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("cinema: movie false"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("_playmovie: the movie opening cannot be played; the script goes on"), std::string::npos);
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(home / "shot.bmp"));
  EXPECT_GT(shot.Lit(597, 597 + 30), 0);  // the page's text
}

// FFmpeg is opened only when the movie is: where its library cannot be opened (here an unusable
// file found first on the library path), the movie fails as a missing one does.
TEST(MovieRunTest, WithoutFfmpegTheMovieIsLoggedAndTheScriptGoesOn) {
  const fs::path home = e2e::fresh_home("movie_run_no_ffmpeg");
  const fs::path libraries = home / "libraries";
  fs::create_directories(libraries);
  std::ofstream(libraries / ("libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR))) << "not a library";
  const char* old = getenv("LD_LIBRARY_PATH");
  const std::string kept = old ? old : "";
  setenv("LD_LIBRARY_PATH", libraries.c_str(), 1);
  const e2e::game_run_t run = PlayCinema(home, CinemaGame(home, true), 40);
  if (old)
    setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
  else
    unsetenv("LD_LIBRARY_PATH");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("error: FFmpeg cannot be used: "), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("cinema: movie false"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("_playmovie: the movie opening cannot be played; the script goes on"), std::string::npos);
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(home / "shot.bmp"));
  EXPECT_GT(shot.Lit(597, 597 + 30), 0);  // the page's text
}

}  // namespace
