/*
 * Copies, deletes and renames save files, reporting failures as error numbers. Copy, delete and
 * move first ask the injected fault, which can end them before the disk is touched. MirrorFile is
 * built on the copy and the delete, and relies on ENOENT from the copy to tell a missing source
 * from other failures.
 */
#include "save/save_file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "app/files/file_access.h"
#include "core/log.h"

namespace {

save_file_fault_t& Fault() {
  static save_file_fault_t fault;
  return fault;
}

// With errno at 0 the answer is -1, so a failure can't be taken for success.
int LastError() { return errno != 0 ? errno : -1; }

void SyncFolderOf(const std::string& path) {
  // A rename is lasting only once its folder is flushed. Failures here are ignored, since the
  // rename has already happened.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void SetSaveFileFault(save_file_fault_t fault) { Fault() = std::move(fault); }

int InjectedSaveFileFault(const char* operation, const std::string& target) {
  return Fault() ? Fault()(operation, target) : 0;
}

int CopyFileRetrying(const std::string& target, const std::string& source) {
  if (target.empty() || source.empty()) return 3;
  if (int fault = InjectedSaveFileFault("copy", target)) return fault;
  std::size_t size = 0;
  // A source that cannot be looked at (a loop of links, a folder not to be searched) is an error of
  // its own, not a missing file: a missing source makes MirrorFile remove the target.
  std::error_code ec;
  if (!std::filesystem::exists(source, ec)) return ec ? ec.value() : ENOENT;
  // Cleared before the load, and again before the save, so LastError can't report a stale error
  // from an earlier call.
  errno = 0;
  FileBuffer bytes = LoadFileW(source, &size);
  if (!bytes) return LastError();
  errno = 0;
  if (!SaveFileW(size, true, target, bytes.data())) return LastError();
  return 0;
}

int DeleteFileRetrying(const std::string& path) {
  if (path.empty()) return 3;
  if (int fault = InjectedSaveFileFault("delete", path)) return fault;
  // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return 0;
  const int error = LastError();
  DebugPrintf("DeleteFileRetrying: %s: error %d.", path.c_str(), error);
  return error;
}

bool MirrorFile(const std::string& target, const std::string& source) {
  if (target.empty() || source.empty()) return false;
  const int result = CopyFileRetrying(target, source);
  if (result == 0) return true;
  // Only a missing source removes the target; after another error the old copy is not deleted.
  if (result == ENOENT) return DeleteFileRetrying(target) == 0;
  DebugPrintf("MirrorFile: %s <- %s: error %d.", target.c_str(), source.c_str(), result);
  return false;
}

int MoveFileReplacing(const std::string& target, const std::string& source) {
  if (target.empty() || source.empty()) return 3;
  if (int fault = InjectedSaveFileFault("move", target)) return fault;
  if (std::rename(source.c_str(), target.c_str()) != 0) return LastError();
  SyncFolderOf(target);
  return 0;
}
