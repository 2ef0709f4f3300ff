#include "app/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/files/file_roots.h"
#include "core/log.h"

namespace sorvane::files {
namespace {

thread_local std::uint64_t disk_flushes = 0;

int FlushToDisk(int fd) {
  ++disk_flushes;
  return ::fsync(fd);
}

void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  FlushToDisk(fd);
  ::close(fd);
}

}  // namespace

std::uint64_t DiskFlushesOnThisThread() { return disk_flushes; }

bool FileSink::Write(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t written = ::write(fd_, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

namespace {

constexpr std::size_t kTemporarySuffix = 6;  // mkstemp's XXXXXX

// What goes between the target's name and mkstemp's six characters: it carries the product's name,
// so a temporary file is one no other program or player makes, and a sweep of stale ones never
// takes a player's file that merely looks like a temporary file (".notes.txt.tmp123456").
const std::string& TemporaryMark() {
  static const std::string mark = "." + std::string(kProductName) + "-work-";
  return mark;
}

bool IsTemporarySuffixCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool IsAtomicWriteTemporary(const std::string& file_name) {
  const std::string& mark = TemporaryMark();
  if (file_name.size() < 2 + mark.size() + kTemporarySuffix || file_name.front() != '.') return false;
  const std::size_t suffix = file_name.size() - kTemporarySuffix;
  if (file_name.compare(suffix - mark.size(), mark.size(), mark) != 0) return false;
  return std::all_of(file_name.begin() + static_cast<std::ptrdiff_t>(suffix), file_name.end(),
                     IsTemporarySuffixCharacter);
}

PendingFile::PendingFile(const std::filesystem::path& target, const FileWriter& writer, bool durable,
                         const std::filesystem::path& work)
    : durable_(durable) {
  int fd = -1;
  std::string path;
  if (work.empty()) {
    path = (target.parent_path() / ("." + target.filename().string() + TemporaryMark() + "XXXXXX")).string();
    fd = ::mkstemp(path.data());
  } else {
    path = work.string();
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  if (fd < 0) {
    error_ = errno;
    if (error_ != EEXIST || work.empty())
      DebugPrintf("WriteFileAtomic: cannot create a temporary file for %s: %s", target.c_str(), std::strerror(error_));
    return;
  }
  // Keep the old file's permissions, with the owner's reading and writing so that the game can read
  // back what it wrote; a new file (or one replacing something else) gets the usual ones.
  struct stat old_stat {};
  const bool old_file = ::stat(target.c_str(), &old_stat) == 0 && S_ISREG(old_stat.st_mode);
  ::fchmod(fd, old_file ? (old_stat.st_mode & 07777) | S_IRUSR | S_IWUSR : 0644);

  bool ok = false;
  errno = 0;
  try {
    FileSink sink(fd);
    ok = writer(sink);
  } catch (...) {
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  int error = ok ? 0 : (errno != 0 ? errno : EIO);
  if (error == 0 && durable && FlushToDisk(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(path.c_str());
    error_ = error;
    return;
  }
  work_ = std::move(path);
}

PendingFile::~PendingFile() {
  if (!work_.empty()) ::unlink(work_.c_str());
}

int MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // A file system without the no-replace rename: a hard link is made under the same rule.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

int PendingFile::Place(const std::filesystem::path& target, bool replace) {
  if (work_.empty()) return error_ != 0 ? error_ : ENOENT;
  int error = 0;
  if (replace) {
    if (::rename(work_.c_str(), target.c_str()) != 0) error = errno;
  } else {
    error = MoveWithoutReplacing(work_, target);
  }
  if (error != 0) return error;
  work_.clear();
  if (durable_) SyncFolder(target.parent_path());
  return 0;
}

bool WriteFileAtomic(const std::filesystem::path& target, const FileWriter& writer, bool durable) {
  PendingFile file(target, writer, durable);
  if (!file) return false;
  if (const int error = file.Place(target, true); error != 0) {
    DebugPrintf("WriteFileAtomic: cannot replace %s: %s", target.c_str(), std::strerror(error));
    return false;
  }
  return true;
}

int CreateFileAtomic(const std::filesystem::path& target, const FileWriter& writer, bool durable) {
  errno = 0;
  PendingFile file(target, writer, durable);
  if (!file) return file.error() != 0 ? file.error() : EIO;
  const int error = file.Place(target, false);
  if (error != 0 && error != EEXIST)
    DebugPrintf("CreateFileAtomic: cannot write %s: %s", target.c_str(), std::strerror(error));
  return error;
}

}  // namespace sorvane::files
