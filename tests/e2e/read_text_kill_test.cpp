// The read-text table as pages are skipped through: a game killed while it reads pages leaves a
// whole table on the disk (the one before or after a write, never a torn one), and a game that ends
// in order has every page it showed in its table.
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

// A copy of the built sample whose story is a long run of pages, read with Control held.
fs::path LongStory(const fs::path& home) {
  const fs::path game = home / "game";
  fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
  std::ofstream(game / "script" / "trial.lua", std::ios::trunc)
      << "scenario(\"trial\", {\n"
         "  top = function()\n"
         "    for n = 1, 100000 do\n"
         "      say(\"Narrator\", \"Page \" .. n .. \" of the long story.\")\n"
         "      page(n)\n"
         "    end\n"
         "  end,\n"
         "})\n";
  std::ofstream(home / "input.txt") << "1 key down 0x1D\n";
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

// The pages marked in the file when it is one whole table of the script "trial" whose marks run
// from page 1 without a gap; nothing otherwise.
std::optional<int> ContiguousPagesRead(const std::string& file) {
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 3])) << 24;
  };
  const std::string name("trial\0", 6);
  if (file.size() < 4 + name.size() + 4 || u32(0) != 1 || file.compare(4, name.size(), name) != 0) return std::nullopt;
  const std::size_t bits_at = 4 + name.size() + 4;
  if (file.size() != bits_at + u32(4 + name.size())) return std::nullopt;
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

int LastPageLogged(const std::string& log) {
  const std::size_t at = log.rfind("\npage ");
  return at == std::string::npos ? 0 : std::stoi(log.substr(at + 6));
}

TEST(ReadTextKill, AGameKilledWhileSkippingLeavesAWholeTable) {
  const fs::path home = e2e::fresh_home("read_text_kill");
  const fs::path game = LongStory(home);
  const fs::path table = home / "data" / "QuenlowWorks" / "ombrel_11_trial" / "save" / "save900.dat";
  int earlier_pages = 0;
  // Killed at three points of the story; each run reads on from the pages it finds read.
  for (const int page : {60, 240, 600}) {
    WriteSettings(home);
    e2e::started_game_t started = e2e::start_game(Args(home, game), home);
    ASSERT_GT(started.pid, 0) << started.run.output;
    const bool reached = e2e::wait_for_log(started, "\npage " + std::to_string(page) + "\r\n", 120);
    kill(started.pid, SIGKILL);
    const e2e::game_run_t run = e2e::wait_game(started, 60);
    ASSERT_TRUE(reached) << run.output << run.log;
    ASSERT_TRUE(fs::exists(table)) << run.log;
    const std::optional<int> pages = ContiguousPagesRead(e2e::read_file(table));
    ASSERT_TRUE(pages) << "a torn read-text table after the kill at page " << page;
    EXPECT_GE(*pages, earlier_pages);
    EXPECT_LE(*pages, LastPageLogged(run.log));
    earlier_pages = *pages;
  }
  EXPECT_GT(earlier_pages, 60);
}

TEST(ReadTextKill, AGameEndedInOrderKeepsEveryPageItShowed) {
  const fs::path home = e2e::fresh_home("read_text_clean_exit");
  const fs::path game = LongStory(home);
  WriteSettings(home);
  std::vector<std::string> args = Args(home, game);
  args.insert(args.end(), {"--frames", "120"});
  const e2e::game_run_t run = e2e::run_game(args, home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  const int shown = LastPageLogged(run.log);
  ASSERT_GT(shown, 10) << run.log;
  const std::optional<int> pages = ContiguousPagesRead(e2e::read_file(run.user_folder / "save" / "save900.dat"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(*pages, shown);
}

}  // namespace
