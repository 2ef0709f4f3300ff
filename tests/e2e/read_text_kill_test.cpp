// The read-text table as pages are skipped through, and the choice history as a choice is taken on
// every page: a game killed while it reads pages or takes choices leaves each table whole on the disk
// (the one before or after a write, never a torn one), and a game that ends in order has in them
// every page it showed and every choice it took.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t U32(const std::string& file, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 3])) << 24;
}

// Where the one entry of the script "trial" begins its counts in a table file; nothing when the file
// does not begin with a count of one and that name.
std::optional<std::size_t> TrialEntry(const std::string& file) {
  const std::string name("trial\0", 6);
  if (file.size() < 4 + name.size() + 4 || U32(file, 0) != 1 || file.compare(4, name.size(), name) != 0)
    return std::nullopt;
  return 4 + name.size();
}

// The pages marked in the file when it is one whole table of the script "trial" whose marks run
// from page 1 without a gap; nothing otherwise.
std::optional<int> ContiguousPagesRead(const std::string& file) {
  const std::optional<std::size_t> entry = TrialEntry(file);
  if (!entry) return std::nullopt;
  const std::size_t bits_at = *entry + 4;
  if (file.size() != bits_at + U32(file, *entry)) return std::nullopt;
  int pages = 0;
  bool gap = false;
  for (std::size_t bit = 0; bit < (file.size() - bits_at) * 8; ++bit) {
    const bool set = (static_cast<std::uint8_t>(file[bits_at + bit / 8]) >> (bit % 8)) & 1;
    if (bit == 0) {
      if (set) return std::nullopt;  // there is no page 0
      continue;
    }
    if (set && gap) return std::nullopt;
    if (set) ++pages;
    gap = gap || !set;
  }
  return pages;
}

// The choices taken in the file when it is one whole choice history of the script "trial" with one
// option taken at each of the choices 1 to n (and none at 0); nothing otherwise.
std::optional<int> ContiguousChoicesTaken(const std::string& file) {
  const std::optional<std::size_t> entry = TrialEntry(file);
  if (!entry) return std::nullopt;
  const std::uint32_t slots = U32(file, *entry);
  std::size_t at = *entry + 4;
  for (std::uint32_t slot = 0; slot < slots; ++slot) {
    if (at + 4 > file.size() || U32(file, at) != (slot == 0 ? 0u : 1u)) return std::nullopt;
    at += slot == 0 ? 4 : 8;
    if (at > file.size()) return std::nullopt;
  }
  if (at != file.size() || slots == 0) return std::nullopt;
  return static_cast<int>(slots) - 1;
}

// A table and the long story that fills it: each step of the story is a page, or a choice (taken
// with Enter, pressed every other frame) and its page.
struct TableCase {
  const char* name;
  const char* file;                                           // in the save folder
  const char* step;                                           // Lua, with n the step's number
  const char* counted;                                        // the log line printed as step n is reached
  std::optional<int> (*steps_kept)(const std::string& file);  // steps the table's file holds
  bool takes_choices;
};
const TableCase kTables[] = {
    {"read_text", "save900.dat", "say(\"Narrator\", \"Page \" .. n .. \" of the long story.\")\n      page(n)\n",
     "page", ContiguousPagesRead, false},
    {"choices", "save901.dat",
     "say(\"Narrator\", \"Choice \" .. n .. \" of the long story.\")\n"
     "      choose(n, false, 0, \"Left\", \"Right\")\n      page(n)\n",
     "choose", ContiguousChoicesTaken, true},
};

// A copy of the built sample whose story is a long run of the case's steps, read with Control held.
fs::path LongStory(const fs::path& home, const TableCase& table) {
  const fs::path game = home / "game";
  fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
  std::ofstream(game / "script" / "trial.lua", std::ios::trunc) << "scenario(\"trial\", {\n"
                                                                   "  top = function()\n"
                                                                   "    for n = 1, 100000 do\n      "
                                                                << table.step
                                                                << "    end\n"
                                                                   "  end,\n"
                                                                   "})\n";
  std::ofstream input(home / "input.txt");
  input << "1 key down 0x1D\n";
  if (table.takes_choices)
    for (int frame = 2; frame < 40000; frame += 2) input << frame << " key press 0x1C\n";
  return game;
}

// Unread pages are skipped too; written before each start, so that a killed run's start is not
// taken for a crash (which would start in safe mode).
void WriteSettings(const fs::path& home) {
  fs::create_directories(e2e::settings_file(home).parent_path());
  std::ofstream(e2e::settings_file(home), std::ios::trunc) << "[main]\nMsgSkipUnseen=dword:1\n";
}

std::vector<std::string> Args(const fs::path& home, const fs::path& game) {
  return {"--headless", "--backend",   "null",
          "--game",     game.string(), "--fixed-step",
          "0.0333333",  "--input",     (home / "input.txt").string()};
}

// The number of the last "<line> N" in the log (0 when there is none).
int LastLogged(const std::string& log, const std::string& line) {
  const std::size_t at = log.rfind("\n" + line + " ");
  return at == std::string::npos ? 0 : std::stoi(log.substr(at + line.size() + 2));
}

TEST(ReadTextKill, AGameKilledWhileSkippingLeavesWholeTables) {
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.name);
    const fs::path home = e2e::fresh_home(std::string("read_text_kill_") + t.name);
    const fs::path game = LongStory(home, t);
    const fs::path table = home / "data" / "QuenlowWorks" / "ombrel_11_trial" / "save" / t.file;
    int earlier_steps = 0;
    // Killed at three points of the story; each run goes on from the steps it finds kept.
    for (const int step : {60, 240, 600}) {
      WriteSettings(home);
      e2e::started_game_t started = e2e::start_game(Args(home, game), home);
      ASSERT_GT(started.pid, 0) << started.run.output;
      const bool reached =
          e2e::wait_for_log(started, "\n" + std::string(t.counted) + " " + std::to_string(step) + "\r\n", 120);
      kill(started.pid, SIGKILL);
      const e2e::game_run_t run = e2e::wait_game(started, 60);
      ASSERT_TRUE(reached) << run.output << run.log;
      // No file yet is the table before the first write (a busy machine may kill the first run
      // before its writer got to the disk); a later run must find at least what an earlier one kept.
      const std::optional<int> steps = fs::exists(table) ? t.steps_kept(e2e::read_file(table)) : 0;
      ASSERT_TRUE(steps) << "a torn table after the kill at step " << step;
      EXPECT_GE(*steps, earlier_steps);
      EXPECT_LE(*steps, LastLogged(run.log, t.counted));
      earlier_steps = *steps;
    }
    EXPECT_GT(earlier_steps, 60);
  }
}

TEST(ReadTextKill, AGameEndedInOrderKeepsEveryPageItShowedAndChoiceItTook) {
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.name);
    const fs::path home = e2e::fresh_home(std::string("read_text_clean_exit_") + t.name);
    const fs::path game = LongStory(home, t);
    WriteSettings(home);
    std::vector<std::string> args = Args(home, game);
    args.insert(args.end(), {"--frames", "120"});
    const e2e::game_run_t run = e2e::run_game(args, home);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
    // A step is done once its page shows; the last choice may still be open at the end.
    const int done = LastLogged(run.log, "page");
    ASSERT_GT(done, 10) << run.log;
    const std::optional<int> steps = t.steps_kept(e2e::read_file(run.user_folder / "save" / t.file));
    ASSERT_TRUE(steps);
    EXPECT_GE(*steps, done);
    EXPECT_LE(*steps, LastLogged(run.log, t.counted));
  }
}

}  // namespace
