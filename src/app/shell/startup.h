// Start-up and shutdown of the program. The shell's own steps run first, in this order: the user
// folder, the crash guard (`SafetyQuit`), the log with its header lines, the archives, the settings;
// then a second running instance is refused. The later stages (window, sound, device, input, fonts,
// the character-model runtime, the script engine) belong to the subsystems above the shell: they
// are added as stages, started in order and stopped in reverse.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/shell/options.h"

// One stage of the start-up: a subsystem's start and its stop. A stage whose start fails ends the
// start-up.
class startup_stage_t {
 public:
  virtual ~startup_stage_t() = default;
  virtual bool start() = 0;  // false ends the start-up
  virtual void stop() = 0;
};

class startup_sequence_t {
 public:
  startup_sequence_t() = default;
  startup_sequence_t(const startup_sequence_t&) = delete;
  startup_sequence_t& operator=(const startup_sequence_t&) = delete;

  // A stage of the caller's, which outlives the sequence's `stop_all`.
  void add(std::string name, startup_stage_t& stage);
  // A library's own start and stop functions; its start cannot fail (either may be null).
  void add(std::string name, void (*start)(), void (*stop)());
  // A start and a stop of `owner` (`stop` may be null); the owner outlives the sequence's
  // `stop_all`.
  template <class Owner>
  void add(std::string name, Owner& owner, bool (Owner::*start)(), void (std::type_identity_t<Owner>::*stop)()) {
    add_owned(std::move(name), std::make_unique<member_stage_t<Owner>>(owner, start, stop));
  }

  // Starts the stages in order; on a failure it stops the ones already started (in reverse) and
  // returns false.
  bool start_all();
  // Stops every started stage in reverse order.
  void stop_all();
  const std::vector<std::string>& started() const { return started_names_; }

 private:
  // The stage of a library's start and stop functions.
  class function_stage_t final : public startup_stage_t {
   public:
    function_stage_t(void (*start)(), void (*stop)()) : start_(start), stop_(stop) {}
    bool start() override {
      if (start_ != nullptr) start_();
      return true;
    }
    void stop() override {
      if (stop_ != nullptr) stop_();
    }

   private:
    void (*start_)();
    void (*stop_)();
  };
  // The stage of an object's start and stop.
  template <class Owner>
  class member_stage_t final : public startup_stage_t {
   public:
    member_stage_t(Owner& owner, bool (Owner::*start)(), void (Owner::*stop)())
        : owner_(owner), start_(start), stop_(stop) {}
    bool start() override { return (owner_.*start_)(); }
    void stop() override {
      if (stop_ != nullptr) (owner_.*stop_)();
    }

   private:
    Owner& owner_;
    bool (Owner::*start_)();
    void (Owner::*stop_)();
  };
  struct entry_t {
    std::string name;
    startup_stage_t* stage;
  };

  void add_owned(std::string name, std::unique_ptr<startup_stage_t> stage);

  std::vector<entry_t> stages_;
  std::vector<std::unique_ptr<startup_stage_t>> owned_stages_;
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
