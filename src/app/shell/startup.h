// Start-up and shutdown of the program. The shell's own steps run first, in this order: the user
// folder, the crash guard (`SafetyQuit`), the log with its header lines, the archives, the settings;
// then a second running instance is refused. The later stages (window, sound, device, input, fonts,
// the character-model runtime, the script engine) belong to the subsystems above the shell: they
// are added as stages, started in order and stopped in reverse.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/options.h"

struct startup_stage_t {
  std::string name;
  std::function<bool()> start;  // false ends the start-up
  std::function<void()> stop;   // may be empty
};

class startup_sequence_t {
 public:
  void add(startup_stage_t stage) { stages_.push_back(std::move(stage)); }
  // Starts the stages in order; on a failure it stops the ones already started (in reverse) and
  // returns false.
  bool start_all();
  // Stops every started stage in reverse order.
  void stop_all();
  const std::vector<std::string>& started() const { return started_names_; }

 private:
  std::vector<startup_stage_t> stages_;
  std::size_t started_ = 0;
  std::vector<std::string> started_names_;
};

struct shell_start_t {
  bool ok = false;
  bool safe_mode = false;  // the previous run did not end cleanly, or --safe-mode
  bool crashed = false;    // the previous run did not end cleanly
  std::string error;
  std::vector<std::string> warnings;  // for the terminal; the log has them already
};

// The shell's own start-up steps for a game folder.
shell_start_t StartShell(const run_options_t& options, const std::filesystem::path& game_folder,
                         const char* executable);
// Clears `SafetyQuit` when the run ended in order (also a start-up refused with a message: only a
// run that never gets here counts as a crash), writes the settings back and releases the instance
// lock.
void StopShell(bool clean_exit);

// The log file of the user folder.
std::filesystem::path LogFilePath();
// A log file larger than `limit` bytes (0: no limit) is renamed to its name with ".old" added,
// replacing an earlier one, so that a new log begins; true when it was. Run at start.
bool RotateLogFile(const std::filesystem::path& log, std::uintmax_t limit);
