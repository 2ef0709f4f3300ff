// The sample's movie played by a script in the running game: the screenshot taken while it plays
// shows the movie's picture; on the game clock it plays to its end, a click skips it, and a game
// folder without the movie, or a machine without FFmpeg, logs it and goes on to the page.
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

// A copy of the sample game whose first script goes straight to the cinema.
fs::path CinemaGame(const fs::path& home, bool with_movie) {
  const fs::path game = home / "game";
  fs::remove_all(game);
  fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
  if (!with_movie) fs::remove(game / "movie" / "opening.wmv");
  std::ofstream(game / "script" / "trial.lua")
      << "scenario(\"trial\", { top = function() exec(\"cinema\", \"top\") end })\n";
  return game;
}

// The cinema on the game clock for `frames` frames, with the events of `input` when given. A run
// that does not end in two minutes is ended (a movie that stands still would hold it for minutes).
e2e::game_run_t PlayCinema(const fs::path& home, const fs::path& game, int frames, const std::string& input = "") {
  std::vector<std::string> args = {"--headless",           "--game",       game.string(),
                                   "--fixed-step",         "0.0333333",    "--frames",
                                   std::to_string(frames), "--screenshot", (home / "shot.bmp").string()};
  if (!input.empty()) {
    std::ofstream(home / "input.txt") << input;
    args.insert(args.end(), {"--input", (home / "input.txt").string()});
  }
  e2e::started_game_t started = e2e::start_game(args, home);
  return e2e::wait_game(started, 120.0);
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
  // The movie's test picture: many colours over the whole screen, where the page would be a dark
  // screen with a text window.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < shot.height; y += 8)
    for (int x = 0; x < shot.width; x += 8) {
      const std::uint8_t* p = shot.At(x, y);
      colours.insert(static_cast<std::uint32_t>(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
  EXPECT_GT(colours.size(), 40u);
  EXPECT_GT(shot.LitIn(0, 0, shot.width, shot.height / 2), shot.width * shot.height / 8);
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
