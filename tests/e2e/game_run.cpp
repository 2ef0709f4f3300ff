#include "e2e/game_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

std::filesystem::path fresh_home(const std::string& test_name) {
  std::filesystem::path home = std::filesystem::path(SORVANE_BINARY_DIR) / "e2e-runs" / test_name;
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  return home;
}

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

game_run_t collect(game_run_t run, int status) {
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = read_file(output_file(run));
  run.log = read_file(log_file(run));
  return run;
}

}  // namespace

started_game_t start_game(const std::vector<std::string>& args, const std::filesystem::path& home,
                          const run_setup_t& setup) {
  started_game_t game;
  game_run_t& run = game.run;
  run.home = home;
  run.user_folder = home / "data" / "QuenlowWorks" / "ombrel_11_trial";
  std::filesystem::path out_file = output_file(run);

  std::vector<std::string> env_strings = {
      "XDG_DATA_HOME=" + (home / "data").string(),
      "XDG_CONFIG_HOME=" + (home / "config").string(),
      "HOME=" + home.string(),
  };
  if (setup.offscreen_drivers) {
    env_strings.push_back("SDL_VIDEODRIVER=offscreen");
    env_strings.push_back("SDL_AUDIODRIVER=dummy");
  }
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("XDG_", 0) == 0 || s.rfind("HOME=", 0) == 0 || s.rfind("SDL_", 0) == 0) continue;
    if (!setup.offscreen_drivers && (s.rfind("DISPLAY=", 0) == 0 || s.rfind("WAYLAND_DISPLAY=", 0) == 0)) continue;
    env_strings.push_back(s);
  }
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings = {SORVANE_GAME_EXE};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int rc = posix_spawn(&game.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    game.pid = -1;
    run.output = "cannot start " + argv_strings[0];
  }
  return game;
}

game_run_t wait_game(started_game_t& game, double seconds) {
  if (game.pid < 0) return game.run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (waitpid(game.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(game.pid, SIGKILL);
      waitpid(game.pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  game.pid = -1;
  return collect(game.run, status);
}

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
  if (game.pid < 0) return game.run;
  int status = 0;
  waitpid(game.pid, &status, 0);
  return collect(game.run, status);
}

}  // namespace e2e
