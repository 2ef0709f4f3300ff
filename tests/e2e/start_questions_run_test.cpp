// The questions of a start on the game's own message boxes: a start after a killed run asks
// whether to go on in safe mode ("OK" goes on; cancelling ends the program in order, so the next
// start asks no more); the network question comes on a first start once a service address is set,
// and its answer is kept.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

namespace fs = std::filesystem;

bool mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each start's log alone: the log file keeps the earlier starts' lines.
void ForgetLog(const fs::path& home) {
  fs::remove(home / "data" / "QuenlowWorks" / "ombrel_11_trial" / "ombrel_11_trial.log");
}

e2e::game_run_t Start(const fs::path& home, int frames, const std::string& input, const e2e::run_setup_t& setup = {}) {
  ForgetLog(home);
  return e2e::play_sample_in(home, frames, input, {.setup = setup});
}

// A run killed once it plays.
void KilledRun(const fs::path& home) {
  ForgetLog(home);
  e2e::started_game_t game = e2e::start_game(e2e::sample_args(home, 100000, ""), home);
  ASSERT_TRUE(e2e::wait_for_log(game, "trial: top", 60.0));
  ::kill(game.pid, SIGKILL);
  ASSERT_EQ(e2e::wait_game(game, 10.0).exit_code, 128 + SIGKILL);
}

// The box stands in the middle of the screen, over a black picture of the game.
int LitInTheMiddle(const fs::path& shot) {
  e2e::Picture picture;
  if (!picture.Read(shot)) return -1;
  return picture.LitIn(240, 200, 1040, 520);
}

TEST(StartQuestionsRun, AStartAfterAKilledRunAsksAboutSafeMode) {
  const fs::path home = e2e::fresh_home("start_after_kill");
  ASSERT_NO_FATAL_FAILURE(KilledRun(home));

  // The question shows; the game waits under it.
  const e2e::game_run_t asked = Start(home, 60, "");
  ASSERT_EQ(asked.exit_code, 0) << asked.output << asked.log;
  EXPECT_TRUE(mentions(asked.log, "safe-mode question is asked")) << asked.log;
  EXPECT_GT(LitInTheMiddle(home / "shot.bmp"), 500);
  // That run ended in order: the next start asks again only after another crash.
  const e2e::game_run_t plain = Start(home, 60, "");
  EXPECT_FALSE(mentions(plain.log, "safe-mode question")) << plain.log;
  EXPECT_LT(LitInTheMiddle(home / "shot.bmp"), 50);

  // After another killed run, "OK" (under the cursor at first: Space pressed and let go) lets the
  // game go on.
  ASSERT_NO_FATAL_FAILURE(KilledRun(home));
  // The question comes before the title takes input: "new game" is pressed after it.
  const e2e::game_run_t went_on =
      Start(home, 150, "40 key press 0x39\n50 click 640 360\n52 mouse move 0 0\n", {.start_at_title = true});
  EXPECT_TRUE(mentions(went_on.log, "Start: the game goes on in safe mode.")) << went_on.log;
  e2e::Picture page;
  ASSERT_TRUE(page.Read(home / "shot.bmp"));
  EXPECT_LT(page.LitIn(240, 200, 1040, 520), 50);
  EXPECT_GT(page.LitIn(200, 597, 1000, 627), 200);  // the first page's text

  // After another killed run, Escape cancels the question and the program ends at once, in order.
  ASSERT_NO_FATAL_FAILURE(KilledRun(home));
  const e2e::game_run_t cancelled = Start(home, 300, "30 key press 0x01\n");
  EXPECT_EQ(cancelled.exit_code, 0) << cancelled.output;
  EXPECT_TRUE(mentions(cancelled.log, "the safe-mode question was cancelled")) << cancelled.log;
  EXPECT_FALSE(mentions(cancelled.log, "Frames: 300")) << cancelled.log;
  EXPECT_TRUE(mentions(e2e::read_file(e2e::settings_file(home)), "SafetyQuit=dword:0"));
}

TEST(StartQuestionsRun, TheNetworkQuestionComesOnceWhenAServiceIsSet) {
  const fs::path home = e2e::fresh_home("start_network");
  fs::create_directories(e2e::settings_file(home).parent_path());
  // "https://127.0.0.1:9/" as the service: nothing answers there, which the game survives.
  std::ofstream(e2e::settings_file(home)) << "[online]\nServer=hex:68747470733a2f2f3132372e302e302e313a392f\n";
  const e2e::game_run_t asked = Start(home, 60, "30 key press 0x31\n");  // N: no
  ASSERT_EQ(asked.exit_code, 0) << asked.output << asked.log;
  EXPECT_TRUE(mentions(asked.log, "the network question is asked")) << asked.log;
  EXPECT_TRUE(mentions(asked.log, "Start: the network is not used.")) << asked.log;
  EXPECT_TRUE(mentions(e2e::read_file(e2e::settings_file(home)), "ConnectNetwork=dword:0"));
  const e2e::game_run_t next = Start(home, 30, "");
  EXPECT_FALSE(mentions(next.log, "network question")) << next.log;
}

}  // namespace
