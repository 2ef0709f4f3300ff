// Saves survive a crash at any moment: a child process saves in a loop (player slots, the automatic
// ring and the system save) and is killed with SIGKILL at random moments. After each kill the last
// save the child finished loads, and every slot file present reads as a whole save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "save/save_game.h"
#include "save_test_support.h"

namespace {

using savetest::FakeScenario;
using savetest::SaveFolder;

constexpr int kPlayerSlotsUsed = 3;

class SaveCrash : public SaveFolder {
 protected:
  void SetUp() override {
    SaveFolder::SetUp();
    SetScenarioPort(&scenario_);
    scenario_.memory_names = {"seen"};
  }
  void TearDown() override {
    SetScenarioPort(nullptr);
    SaveFolder::TearDown();
  }

  // The child: saves numbered from `first` on, reporting each finished player-slot save on `out`.
  [[noreturn]] void SaveForever(int first, int out) {
    for (int seq = first;; ++seq) {
      scenario_.vars["seq"] = {seq, 0};
      scenario_.vars["seen"] = {seq, 0};  // a memory variable: loads take it from the system save
      const std::string title = std::to_string(seq);
      const bool automatic = seq % 3 == 0;  // every third save point also goes to the ring
      if (PushGameData(title.c_str(), nullptr, automatic, false, true, kSaveTargetCurrent, nullptr) != 0) _exit(2);
      if (SaveGameData(kSaveCommandBase + seq % kPlayerSlotsUsed, false, true) != 0) _exit(3);
      if (write(out, &seq, sizeof seq) != sizeof seq) _exit(4);
    }
  }

  FakeScenario scenario_;
};

TEST_F(SaveCrash, TheLastFinishedSaveLoadsAfterEveryKill) {
  std::mt19937 random(20261213);
  // Kills come within the first tenth of a second. On a machine so loaded (or a build so slow) that
  // a round ends before any save finished, the next round waits up to twice as long, and half as
  // long again after a round that finished one, so the kills still fall on every moment of a save.
  // The longest wait is 0.4 s: the rounds sleep 80 s at the very most, well inside the test
  // runner's limit for a test (300 s) even on a machine where no save ever finishes in time.
  constexpr int kRounds = 200;
  constexpr int kShortestDelayCapUs = 100000, kLongestDelayCapUs = 400000;
  static_assert(kRounds * static_cast<long long>(kLongestDelayCapUs) <= 80'000'000);
  int longest_delay_us = kShortestDelayCapUs;
  int last_finished = -1;
  // What each player slot may hold: its last reported save, and saves a kill caught after they
  // were written but before they were reported.
  std::map<int, std::set<int>> may_hold;
  for (int round = 0; round < kRounds; ++round) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_fds[0]);
      SaveForever(round * 100000, pipe_fds[1]);
    }
    close(pipe_fds[1]);
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, longest_delay_us)(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
    int seq = 0;
    int in_flight = round * 100000;
    while (read(pipe_fds[0], &seq, sizeof seq) == sizeof seq) {
      last_finished = seq;
      may_hold[seq % kPlayerSlotsUsed] = {seq};
      in_flight = seq + 1;
    }
    close(pipe_fds[0]);
    longest_delay_us = in_flight == round * 100000 ? std::min(longest_delay_us * 2, kLongestDelayCapUs)
                                                   : std::max(longest_delay_us / 2, kShortestDelayCapUs);
    may_hold[in_flight % kPlayerSlotsUsed].insert(in_flight);

    // No slot file is damaged, whatever the moment of the kill.
    ResetSaveSlotList();
    for (int slot : {0, 1, 2, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, kSystemSaveFileNumber}) {
      if (!Exists(SlotFilePath(slot))) continue;
      save_image_t image;
      ASSERT_TRUE(ReadSaveImage(SlotFilePath(slot), image)) << "round " << round << " slot " << slot;
      if (slot >= kPlayerSlotsUsed) continue;
      const int title = std::stoi(HeaderText(image.header.title));
      EXPECT_TRUE(may_hold[slot].count(title)) << "round " << round << " slot " << slot << ": " << title;
    }
    if (last_finished < 0) continue;  // killed before its first save
    // The last reported save loads (or the one after it in the same slot, when that was written).
    const int slot = last_finished % kPlayerSlotsUsed;
    ASSERT_TRUE(SlotRecord(slot).valid) << "round " << round;
    const std::string title = HeaderText(SlotRecord(slot).header.title);
    scenario_.vars.clear();
    ASSERT_EQ(LoadGameData(kLoadCommandBase + slot, false), 0) << "round " << round;
    EXPECT_EQ(std::to_string(scenario_.vars["seq"].first), title) << "round " << round;
  }
  EXPECT_GE(last_finished, 0);
}

}  // namespace
