#include "app/shell/startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "app/archive/archive_set.h"
#include "app/clock/clock.h"
#include "app/files/file_access.h"
#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "app/online/online_start.h"
#include "app/settings/key_custom.h"
#include "app/settings/main_settings.h"
#include "app/settings/settings_registry.h"
#include "app/settings/settings_store.h"
#include "app/shell/application_identity.h"
#include "app/shell/display_settings.h"
#include "app/shell/system_info.h"
#include "core/log.h"
#include "core/log_file_limit.h"
#include "vlib/file_source.h"

namespace {

int instance_lock_fd = -1;

// A second running instance is refused: the first holds an exclusive lock on a file in the user
// folder for as long as it runs (the lock ends with the process, also after a crash).
bool take_instance_lock(const std::filesystem::path& user_folder) {
  std::filesystem::path lock_path = user_folder / "instance.lock";
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return true;  // a folder we cannot lock in: run anyway
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  instance_lock_fd = fd;
  return true;
}

std::string local_time_text() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
  return buf;
}

// Data documents and tables are the data files of resource kind 5; a missing one is no error here
// (the readers decide whether it is required).
std::optional<std::vector<std::uint8_t>> load_data_file(std::string_view name) {
  std::string path = MakeFilePath(5, "%.*s", static_cast<int>(name.size()), name.data());
  if (path.empty() || !LocateFile(path)) return std::nullopt;
  std::size_t size = 0;
  FileBuffer buffer = LoadFile(path, &size);
  if (!buffer) return std::nullopt;
  return std::vector<std::uint8_t>(buffer.data(), buffer.data() + size);
}

}  // namespace

void startup_sequence_t::add(std::string name, startup_stage_t& stage) { stages_.push_back({std::move(name), &stage}); }

void startup_sequence_t::add(std::string name, void (*start)(), void (*stop)()) {
  add_owned(std::move(name), std::make_unique<function_stage_t>(start, stop));
}

void startup_sequence_t::add_owned(std::string name, std::unique_ptr<startup_stage_t> stage) {
  owned_stages_.push_back(std::move(stage));
  add(std::move(name), *owned_stages_.back());
}

bool startup_sequence_t::start_all() {
  for (; started_ < stages_.size(); ++started_) {
    const entry_t& entry = stages_[started_];
    if (!entry.stage->start()) {
      DebugPrintf("start-up failed at: %s", entry.name.c_str());
      stop_all();
      return false;
    }
    started_names_.push_back(entry.name);
  }
  return true;
}

void startup_sequence_t::stop_all() {
  while (started_ > 0) stages_[--started_].stage->stop();
  started_names_.clear();
}

bool RotateLogFile(const std::filesystem::path& log, std::uintmax_t limit) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(log, ec);
  if (ec || limit == 0 || size <= limit) return false;
  std::filesystem::path old = log;
  old += ".old";
  std::filesystem::rename(log, old, ec);  // replaces the copy set aside before
  return !ec;
}

std::filesystem::path LogFilePath() {
  return sorvane::files::GetFileRoots().user / (std::string(sorvane::files::kProductName) + ".log");
}

shell_start_t StartShell(const run_options_t& options, const std::filesystem::path& game_folder,
                         const char* executable) {
  namespace files = sorvane::files;
  shell_start_t result;
  RestartEarlyLog();  // this start's early lines go to its own log file
  InitClock();
  SetProgramPath(executable ? executable : "");

  // The user's folders, named from the maker and product words.
  files::SetFileRoots(files::DefaultFileRoots(game_folder));
  files::FileRoots roots = files::GetFileRoots();
  std::error_code ec;
  std::filesystem::create_directories(roots.user, ec);
  std::filesystem::create_directories(roots.config, ec);

  // A second instance would write the same settings, saves and log.
  if (!take_instance_lock(roots.user)) {
    result.error = "The game is already running.";
    return result;
  }

  // The crash guard: set while the program runs, cleared on a clean exit.
  // A malformed settings file is logged before the log opens (the log keeps those lines).
  const bool settings_read = sorvane::settings::OpenSettings(sorvane::settings::DefaultSettingsFile());
  const bool crashed = ReadRegistryBool("main", "SafetyQuit") != 0;
  result.safe_mode = options.safe_mode || crashed;
  result.crashed = crashed;
  WriteRegistryDword("main", "SafetyQuit", 1);
  if (!settings_read) {
    const sorvane::settings::SettingsStore& store = sorvane::settings::Settings();
    const std::string file = store.file().string();
    if (!store.read_error().empty())
      result.warnings.push_back("the settings file " + file + " cannot be read (" + store.read_error() +
                                "): every setting is at its default, and what has that name is kept beside it "
                                "when the settings are written (the log names the copy)");
    else
      result.warnings.push_back("the settings file " + file +
                                " has lines the game cannot read (the log names them): they are skipped, the others "
                                "apply, and the file as it was is kept beside it (the log names the copy)");
  }

  sorvane::settings::MainSettingValues().Read(sorvane::settings::Settings());
  const std::uintmax_t log_limit = std::uintmax_t{sorvane::settings::MainSettingValues().Get("LogSizeLimit")} << 20;
  const bool log_set_aside = RotateLogFile(LogFilePath(), log_limit);
  SetLogFileLimit(log_limit);  // the same bound holds within the run
  SetLogPath(LogFilePath().string());
  DebugPrintf("Product: %s", files::kProductName);
  if (log_set_aside)
    DebugPrintf("The log grew past %ju MiB: the earlier one is kept as %s.old", log_limit >> 20,
                LogFilePath().filename().string().c_str());
  DebugPrintf("Time: %s", local_time_text().c_str());
  DebugPrintf("ExecutePath: %s", executable ? executable : "");
  DebugPrintf("WritePath: %s", roots.user.string().c_str());
  DebugPrintf("LogPath: %s", LogFilePath().string().c_str());
  if (crashed)
    DebugPrintf("The previous run did not end cleanly: starting in safe mode.");
  else if (options.safe_mode)
    DebugPrintf("Safe mode was asked for (--safe-mode).");

  sorvane::archive::MountArchives(roots.content);
  LogSystemInfo();
  vdl::set_data_file_loader(load_data_file);
  sorvane::settings::KeyCustomValues().Read(sorvane::settings::Settings());
  sorvane::online::StartOnline(sorvane::settings::Settings());
  if (result.safe_mode) ResetDisplaySettings(sorvane::settings::MainSettingValues());
  result.ok = true;
  return result;
}

void StopShell(bool clean_exit) {
  sorvane::online::StopOnline();
  // Files handed to the background writer (the read-text and choice tables) are written before the
  // log closes.
  WaitForBackgroundWrites();
  // The settings first: their copy of SafetyQuit is the one read at start. Both go into one save of
  // the file (each save waits for the disk).
  {
    sorvane::settings::SettingsStore::Batch one_save(sorvane::settings::Settings());
    sorvane::settings::MainSettingValues().WriteBack(sorvane::settings::Settings());
    if (clean_exit) WriteRegistryDword("main", "SafetyQuit", 0);
  }
  SetLogPath("");
  if (instance_lock_fd >= 0) {
    ::close(instance_lock_fd);
    instance_lock_fd = -1;
  }
}
