/*
 * Runs the game as a separate process for the end-to-end tests and hands back its exit code,
 * output and log. A run begins as an argument list, which is moved past the title screen when the
 * sample game is played, and is then spawned in a home folder and an environment of its own. A
 * ledger shared by the runs of a test holds each started game until it is waited for; waiting
 * polls the process, kills it past its deadline and takes the launch out again. What the game
 * wrote is read only after the process has been reaped, and a report of it is kept in case the
 * test fails.
 */
#include "e2e/game_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

// The test program's own environment, which start_game filters before passing it on.
extern char** environ;

namespace e2e {

// Whatever an earlier run left under this name is deleted, so a second run that needs the first
// one's saves or log has to go through play_sample_in with the same home.
std::filesystem::path fresh_home(const std::string& test_name) {
  std::filesystem::path home = std::filesystem::path(SORVANE_BINARY_DIR) / "e2e-runs" / test_name;
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  return home;
}

std::filesystem::path sample_game_with_trial(const std::filesystem::path& home, const std::string& trial) {
  const std::filesystem::path game = home / "game";
  // The recursive copy fails on files that already exist, so an earlier copy has to go first.
  std::filesystem::remove_all(game);
  std::filesystem::copy(std::filesystem::path(SORVANE_BINARY_DIR) / "game", game,
                        std::filesystem::copy_options::recursive);
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before a game can be started on it.
  std::ofstream(game / "script" / "trial.lua") << trial;
  return game;
}

// Builds the smallest game that hangs: two scripts, whose loop function prints one line and then
// never returns. The printed line lets a test know through wait_for_log that the spinning has
// begun.
std::filesystem::path spinning_game(const std::filesystem::path& home) {
  const std::filesystem::path game = home / "game";
  std::filesystem::create_directories(game / "script");
  std::ofstream(game / "script" / "_global.lua") << "function reload() end\nfunction init() end\n";
  std::ofstream(game / "script" / "trial.lua") << "_trial_jump_ = function(label) end\n"
                                                  "_trial_loop_ = function(label)\n"
                                                  "  print('trial: spinning')\n"
                                                  "  while true do end\n"
                                                  "end\n";
  std::filesystem::create_directories(settings_file(home).parent_path());
  // sample_args overwrites this same file when its options carry settings, and the line written
  // here would then be lost.
  std::ofstream(settings_file(home)) << "[main]\nScriptTimeLimit=dword:0\n";
  return game;
}

// Gives the log from the trial's first start on, or an empty string when the trial was not
// reached. The run's home is replaced, so "/x/e2e-runs/a/data" becomes "<home>/data" and logs of
// runs in different homes can be compared.
std::string log_from_trial(const game_run_t& run) {
  const std::size_t at = run.log.find("scenario: trial at top");
  if (at == std::string::npos) return {};
  std::string text = run.log.substr(at);
  const std::string home = run.home.string();
  for (std::size_t found = text.find(home); found != std::string::npos; found = text.find(home, found))
    text.replace(found, home.size(), "<home>");
  return text;
}

// Binary mode keeps "\r\n" as it is in the file. A file that can't be opened reads as an empty
// string, which wait_for_log relies on while the log does not exist yet.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::filesystem::path settings_file(const std::filesystem::path& home) {
  return home / "config" / "QuenlowWorks" / "ombrel_11_trial" / "settings.ini";
}

namespace {

std::filesystem::path output_file(const game_run_t& run) { return run.home / "output.txt"; }
std::filesystem::path log_file(const game_run_t& run) { return run.user_folder / "ombrel_11_trial.log"; }

using run_clock_t = std::chrono::steady_clock;

double seconds_since(run_clock_t::time_point start) {
  return std::chrono::duration<double>(run_clock_t::now() - start).count();
}

// The runs of the test that runs now: the games started and not yet waited for, and a report of each
// run that ended. A failed test prints the reports after it; a game the test left running is killed
// when it ends.
class run_ledger_t final : public ::testing::EmptyTestEventListener {
 public:
  // What is known of a game when it starts; `run` has no output, log or exit code until collect
  // fills them in.
  struct launch_t {
    std::vector<std::string> command;
    run_clock_t::time_point start;
    game_run_t run;
  };

  static run_ledger_t& get() {
    // Given to Google Test's listeners, which own it from then on, before the first test starts.
    static run_ledger_t* const ledger = [] {
      auto* made = new run_ledger_t;
      ::testing::UnitTest::GetInstance()->listeners().Append(made);
      return made;
    }();
    return *ledger;
  }

  void started(pid_t pid, launch_t launch) { launched_[pid] = std::move(launch); }
  // The launch of a started game, taken from the ledger (its wall time counted up to now).
  launch_t ended(pid_t pid) {
    // The pid has to be one given to started() and not yet taken out: operator[] would make an
    // empty launch for any other.
    launch_t launch = std::move(launched_[pid]);
    launched_.erase(pid);
    launch.run.wall_seconds = seconds_since(launch.start);
    return launch;
  }
  void report(const std::string& text) { reports_.push_back(text); }

  // Seconds a wait may take: `asked`, kept a margin inside the time the test has left.
  double deadline(double asked) const {
    // With a limit of 120 s and 30 s of the test gone, 75 s are left after the margin: a wait of
    // 100 s is cut to 75 and one of 60 stays. When nothing is left the wait still gets 1 s.
    // std::clamp needs `asked` to be at least 1.
    const char* limit = std::getenv("SORVANE_TEST_TIME_LIMIT");
    if (!limit) return asked;
    constexpr double kMarginSeconds = 15;
    const double left = std::strtod(limit, nullptr) - seconds_since(test_start_) - kMarginSeconds;
    return std::clamp(left, 1.0, asked);
  }

  void OnTestStart(const ::testing::TestInfo&) override {
    test_start_ = run_clock_t::now();
    reports_.clear();
  }
  // Defined further down because it calls collect, which itself needs the complete class.
  void OnTestEnd(const ::testing::TestInfo& info) override;

 private:
  std::map<pid_t, launch_t> launched_;
  std::vector<std::string> reports_;
  // Replaced at each test's start; this first value serves a wait made before that.
  run_clock_t::time_point test_start_ = run_clock_t::now();
};

// Made before the first test starts, so that it sees every test start.
[[maybe_unused]] const run_ledger_t& kLedger = run_ledger_t::get();

// The last `count` lines of a text (read from its last 64 KiB), each cut to a readable width and
// indented.
std::string last_lines(const std::string& text, std::size_t count) {
  // Cutting the text may leave the first line of the tail without its beginning.
  constexpr std::size_t kTailBytes = 64 * 1024;
  std::istringstream in(text.size() > kTailBytes ? text.substr(text.size() - kTailBytes) : text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // A "\r\n" line end leaves its "\r" on the line, which would disturb the printed report.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.substr(0, 200));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  // With 40 lines and a count of 12 this starts at index 28; a shorter text is shown from its
  // first line.
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    out += "    " + lines[i] + "\n";
  return out.empty() ? "    (nothing)\n" : out;
}

// The frames the run asked for, in the log's last line, without the title's.
void take_off_title_frames(game_run_t& run) {
  if (run.title_frames == 0) return;
  const std::string key = "Frames: ";
  // The last match is taken because the log of a reused home also holds the lines of earlier runs.
  const std::size_t at = run.log.rfind(key);
  if (at == std::string::npos) return;
  const std::size_t from = at + key.size();
  const std::size_t to = run.log.find_first_not_of("0123456789", from);
  const std::string digits = run.log.substr(from, to == std::string::npos ? std::string::npos : to - from);
  if (digits.empty()) return;
  // A test that asked for 130 frames had the title's frames added to them by arguments_for_run;
  // taking them off again lets it look for "Frames: 130".
  const long frames = std::strtol(digits.c_str(), nullptr, 10) - run.title_frames;
  run.log.replace(from, digits.size(), std::to_string(frames));
}

// The run of a game that ended with `status`, kept in the test's reports.
game_run_t collect(run_ledger_t::launch_t launch, int status, const std::string& how) {
  // The process must have been reaped before this, so that both files are final. The frames are
  // corrected before the report is made, so the report shows the numbers the test asked for.
  game_run_t& run = launch.run;
  // A game ended by a signal gets 128 plus the signal's number, as in a shell: SIGKILL, 9, gives
  // 137. run_report turns it back into the signal.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = read_file(output_file(run));
  run.log = read_file(log_file(run));
  take_off_title_frames(run);
  run_ledger_t::get().report(how + run_report(run, launch.command));
  return run;
}

// The games left over are collected before the reports are printed, so theirs are among them. The
// loop ends because ended() erases the entry it takes.
void run_ledger_t::OnTestEnd(const ::testing::TestInfo& info) {
  while (!launched_.empty()) {
    const pid_t pid = launched_.begin()->first;
    kill(pid, SIGKILL);
    int status = 0;
    // Reaps the killed child, so that no zombie stays behind and `status` is known to collect.
    waitpid(pid, &status, 0);
    collect(ended(pid), status, "still running when the test ended, and killed; ");
  }
  if (info.result()->Failed()) {
    for (std::size_t i = 0; i < reports_.size(); ++i)
      std::printf("Game run %zu of this test: %s", i + 1, reports_[i].c_str());
    std::fflush(stdout);
  }
  reports_.clear();
}

// The value after an option, or nothing.
std::optional<std::size_t> option_at(const std::vector<std::string>& args, const std::string& name) {
  // Stops one short of the end, so an option that comes last without a value counts as absent. The
  // result is the index of the value, not of the option.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) return i + 1;
  return std::nullopt;
}

// Arguments without --game count as the sample. Paths are compared as files on disk, so another
// spelling of the same folder matches, while a copy such as sample_game_with_trial makes does not;
// a path that can't be looked up gives false.
bool is_sample_game(const std::vector<std::string>& args) {
  const std::optional<std::size_t> game = option_at(args, "--game");
  if (!game) return true;
  const std::filesystem::path built = std::filesystem::path(SORVANE_BINARY_DIR);
  std::error_code ec;
  return std::filesystem::equivalent(args[*game], built / "game", ec) ||
         std::filesystem::equivalent(args[*game], built / "game-pak", ec);
}

std::optional<long> whole_number(const std::string& text) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number has to fill the whole text: "12" is read, while "12a" and an empty text give
  // nothing.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// One line of an input file with its time moved on by `frames` frames of `step` seconds; nothing
// when its time can't be read.
std::optional<std::string> shifted_line(const std::string& line, int frames, double step) {
  const std::size_t start = line.find_first_not_of(" \t");
  // Blank lines and comments carry no time and are kept as they are.
  if (start == std::string::npos || line[start] == '#') return line;
  const std::size_t end = line.find_first_of(" \t", start);
  const std::string when = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const std::string rest = end == std::string::npos ? std::string() : line.substr(end);
  // With 30 frames of 0.05 s, "1.5s click 3 4" becomes "3s click 3 4".
  if (!when.empty() && when.back() == 's') {
    char* stop = nullptr;
    const std::string number = when.substr(0, when.size() - 1);
    const double seconds = std::strtod(number.c_str(), &stop);
    if (number.empty() || stop != number.c_str() + number.size()) return std::nullopt;
    std::ostringstream out;
    // The stream's default of 6 digits would round later times, such as 1234.5678, to another
    // moment.
    out.precision(12);
    out << seconds + frames * step << "s" << rest;
    return out.str();
  }
  const std::optional<long> frame = whole_number(when);
  if (!frame) return std::nullopt;
  // With 30 frames, "100 key press 0x3B" becomes "130 key press 0x3B".
  return std::to_string(*frame + frames) + rest;
}

}  // namespace

std::vector<std::string> arguments_for_run(const std::vector<std::string>& args, const std::filesystem::path& home,
                                           const run_setup_t& setup) {
  // Gets a run of the sample past its title: frames and input times move on by kTitleFrames and a
  // click on "new game" is put into the gap. A run that starts at the title, plays another game or
  // asks for help keeps its arguments.
  if (setup.start_at_title || !is_sample_game(args)) return args;
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return args;
  std::vector<std::string> out = args;
  // Used to move times in seconds when --fixed-step is absent or not a positive number.
  double step = 1.0 / 30;
  if (const std::optional<std::size_t> at = option_at(args, "--fixed-step")) {
    char* stop = nullptr;
    const double value = std::strtod(args[*at].c_str(), &stop);
    if (value > 0 && stop == args[*at].c_str() + args[*at].size()) step = value;
  }
  if (const std::optional<std::size_t> at = option_at(args, "--frames")) {
    const std::optional<long> frames = whole_number(args[*at]);
    // Arguments that can't be read go to the game unchanged, so that the game itself deals with
    // them.
    if (!frames) return args;
    out[*at] = std::to_string(*frames + kTitleFrames);
  }
  std::string input;
  if (const std::optional<std::size_t> at = option_at(args, "--input")) {
    if (!std::filesystem::is_regular_file(args[*at])) return args;
    std::istringstream lines(read_file(args[*at]));
    std::string line;
    while (std::getline(lines, line)) {
      const std::optional<std::string> shifted = shifted_line(line, kTitleFrames, step);
      // Returns `args` and not `out`, whose frame count has already been raised: either everything
      // is moved or nothing is.
      if (!shifted) return args;
      input += *shifted + "\n";
    }
  }
  // The press of "new game": a click as soon as the title takes input, the pointer back to where a
  // run starts before the story does.
  input += "# The title: \"new game\", then the pointer back to the corner.\n";
  // These lines stand at the end of the file although their frames come first.
  input += "2 click " + std::to_string(kNewGameX) + " " + std::to_string(kNewGameY) + "\n";
  input += "4 mouse move 0 0\n";
  // A file of its own, so that the input.txt written by sample_args stays as the test gave it.
  const std::filesystem::path file = home / "input-after-title.txt";
  std::ofstream(file, std::ios::binary) << input;
  if (const std::optional<std::size_t> at = option_at(args, "--input")) {
    out[*at] = file.string();
  } else {
    // A run without input of its own still needs the click on the title.
    out.push_back("--input");
    out.push_back(file.string());
  }
  return out;
}

started_game_t start_game(const std::vector<std::string>& args, const std::filesystem::path& home,
                          const run_setup_t& setup) {
  started_game_t game;
  game_run_t& run = game.run;
  run.home = home;
  run.user_folder = home / "data" / "QuenlowWorks" / "ombrel_11_trial";
  std::filesystem::path out_file = output_file(run);

  // Keeps the run inside its home. Without a bus from the test the address names a socket path in
  // the home, so the game does not reach the desktop's session bus.
  std::vector<std::string> env_strings = {
      "XDG_DATA_HOME=" + (home / "data").string(),
      "XDG_CONFIG_HOME=" + (home / "config").string(),
      "HOME=" + home.string(),
      "DBUS_SESSION_BUS_ADDRESS=" + (setup.session_bus_address.empty()
                                         ? "unix:path=" + (home / "no-session-bus").string()
                                         : setup.session_bus_address),
  };
  if (setup.offscreen_drivers) {
    env_strings.push_back("SDL_VIDEODRIVER=offscreen");
    env_strings.push_back("SDL_AUDIODRIVER=" + setup.audio_driver);
  }
  // Inherited variables that would compete with the ones set above are left out, along with other
  // XDG_ and SDL_ settings of the machine.
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("XDG_", 0) == 0 || s.rfind("HOME=", 0) == 0 || s.rfind("SDL_", 0) == 0 ||
        s.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0)
      continue;
    // With no offscreen driver chosen, a display of the desktop must not be found either.
    if (!setup.offscreen_drivers && (s.rfind("DISPLAY=", 0) == 0 || s.rfind("WAYLAND_DISPLAY=", 0) == 0)) continue;
    env_strings.push_back(s);
  }
  // The pointers lead into env_strings, which must not change from here until the spawn; the same
  // holds for argv and argv_strings below.
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings = {SORVANE_GAME_EXE};
  const std::vector<std::string> run_args = arguments_for_run(args, home, setup);
  // The index found in `args` also fits `run_args`, since arguments_for_run only replaces values
  // or appends. This has to be set before the ledger copies the run.
  if (const std::optional<std::size_t> at = option_at(args, "--frames"); at && run_args[*at] != args[*at])
    run.title_frames = kTitleFrames;
  argv_strings.insert(argv_strings.end(), run_args.begin(), run_args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output goes to a file emptied for each run, and standard error joins it on the next
  // line.
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int rc = posix_spawn(&game.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error itself. The pid of -1 makes wait_game return this run at once,
  // and nothing is entered in the ledger.
  if (rc != 0) {
    game.pid = -1;
    run.output = "cannot start " + argv_strings[0];
    return game;
  }
  // The ledger keeps a copy: the result is built from it, so later changes to `game.run` don't
  // reach it.
  run_ledger_t::get().started(game.pid, {argv_strings, run_clock_t::now(), run});
  return game;
}

game_run_t wait_game(started_game_t& game, double seconds) {
  if (game.pid < 0) return game.run;
  int status = 0;
  const double allowed = run_ledger_t::get().deadline(seconds);
  const auto deadline = run_clock_t::now() + std::chrono::duration<double>(allowed);
  bool past_deadline = false;
  // WNOHANG gives 0 while the game still runs; a return with its pid has reaped it and filled
  // `status`.
  while (waitpid(game.pid, &status, WNOHANG) == 0) {
    if (run_clock_t::now() > deadline) {
      kill(game.pid, SIGKILL);
      // This wait blocks until the kill has taken effect, and the exit code becomes 137.
      waitpid(game.pid, &status, 0);
      past_deadline = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run_ledger_t::launch_t launch = run_ledger_t::get().ended(game.pid);
  // The pid may be reused by the system once reaped. A second wait on the same game returns the
  // run as it stood at its start.
  game.pid = -1;
  launch.run.past_deadline = past_deadline;
  std::string how;
  if (past_deadline) {
    std::ostringstream seconds;
    seconds.precision(1);
    seconds << std::fixed << allowed;
    how = "past its deadline of " + seconds.str() + " s, and killed; ";
    // Marks the test as failed without leaving the function, so the run is still collected and
    // OnTestEnd prints its report.
    ADD_FAILURE() << "A game run went on past its deadline of " << seconds.str()
                  << " s and was killed (its report follows the test's end).";
  }
  return collect(std::move(launch), status, how);
}

std::string run_report(const game_run_t& run, const std::vector<std::string>& command) {
  std::ostringstream out;
  out.precision(1);
  out << std::fixed << "exit code " << run.exit_code;
  if (run.exit_code > 128) out << " (signal " << run.exit_code - 128 << ")";
  out << " after " << run.wall_seconds << " s\n  command:";
  for (const std::string& word : command) out << ' ' << word;
  out << "\n  its output's last lines:\n" << last_lines(run.output, 6);
  out << "  its log's last lines (" << log_file(run).string() << "):\n" << last_lines(run.log, 12);
  return out.str();
}

// Looks at the log alone, so a game that has already ended is noticed only when the time is up.
// The game is left running whatever the result, and the caller still has to call wait_game.
bool wait_for_log(const started_game_t& game, const std::string& text, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (read_file(log_file(game.run)).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

game_run_t run_game(const std::vector<std::string>& args, const std::filesystem::path& home, const run_setup_t& setup) {
  started_game_t game = start_game(args, home, setup);
  return wait_game(game, setup.deadline_seconds);
}

std::vector<std::string> sample_args(const std::filesystem::path& home, int frames, const std::string& input,
                                     const play_options_t& options) {
  // Empty settings leave the file alone, so a run in a reused home keeps those of the run before.
  if (!options.settings.empty()) {
    std::filesystem::create_directories(settings_file(home).parent_path());
    std::ofstream(settings_file(home), std::ios::binary) << options.settings;
  }
  std::vector<std::string> args = {"--headless"};
  if (!options.backend.empty()) args.insert(args.end(), {"--backend", options.backend});
  const std::string game = options.game.empty() ? std::string(SORVANE_BINARY_DIR) + "/game" : options.game.string();
  args.insert(args.end(), {"--game", game, "--fixed-step", options.fixed_step, "--frames", std::to_string(frames)});
  // Without input no --input is passed here; arguments_for_run may still add one for the title.
  if (!input.empty()) {
    const std::filesystem::path file = home / "input.txt";
    std::ofstream(file, std::ios::binary) << input;
    args.insert(args.end(), {"--input", file.string()});
  }
  if (!options.screenshot.empty()) args.insert(args.end(), {"--screenshot", (home / options.screenshot).string()});
  return args;
}

game_run_t play_sample(const std::string& name, int frames, const std::string& input, const play_options_t& options) {
  // Wipes the home first, while play_sample_in keeps the saves, settings and log found there.
  return play_sample_in(fresh_home(name), frames, input, options);
}

game_run_t play_sample_in(const std::filesystem::path& home, int frames, const std::string& input,
                          const play_options_t& options) {
  return run_game(sample_args(home, frames, input, options), home, options.setup);
}

::testing::AssertionResult logged_in_order(const std::string& log, std::initializer_list<std::string> texts) {
  std::size_t previous = 0;
  const std::string* before = nullptr;
  for (const std::string& text : texts) {
    // Each text is searched from the log's start, so the order is that of first occurrences: in "A
    // B A", asking for B and then A fails. A text given twice in a row fails as well.
    const std::size_t at = log.find(text);
    if (at == std::string::npos) return ::testing::AssertionFailure() << "not logged: " << text << "\n" << log;
    if (before && at <= previous)
      return ::testing::AssertionFailure() << "logged before " << *before << ": " << text << "\n" << log;
    previous = at;
    before = &text;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
