#include "app/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::size_t kTemporarySuffix = 6;  // mkstemp's XXXXXX

}  // namespace

bool IsAtomicWriteTemporary(const std::string& file_name) {
  if (file_name.size() < 2 + kTemporaryMark.size() + kTemporarySuffix || file_name.front() != '.') return false;
  return file_name.compare(file_name.size() - kTemporarySuffix - kTemporaryMark.size(), kTemporaryMark.size(),
                           kTemporaryMark) == 0;
}

namespace {

// Runs the writer on a new temporary file beside the target (mode: the old target's, or 0644); the
// temporary file's path when every byte was written and flushed as asked, else empty (removed; the
// error in errno). An exception from the writer is passed on after the file is removed.
std::string WriteTemporary(const std::filesystem::path& target, const FileWriter& writer, bool durable) {
  const std::filesystem::path folder = target.parent_path();
  std::string temp = (folder / ("." + target.filename().string() + std::string(kTemporaryMark) + "XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int error = errno;
    DebugPrintf("WriteFileAtomic: cannot create a temporary file for %s: %s", target.c_str(), std::strerror(error));
    errno = error;
    return {};
  }
  // Keep the old file's permissions; a new file gets the usual ones.
  struct stat old_stat {};
  ::fchmod(fd, ::stat(target.c_str(), &old_stat) == 0 ? (old_stat.st_mode & 07777) : 0644);

  bool ok = false;
  errno = 0;
  try {
    FileSink sink(fd);
    ok = writer(sink);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  int error = ok ? 0 : (errno != 0 ? errno : EIO);
  if (error == 0 && durable && FlushToDisk(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    errno = error;
    return {};
  }
  return temp;
}

// Gives the temporary file the target's name unless something has that name; 0 or the error.
int LinkWithoutReplacing(const std::string& temp, const std::filesystem::path& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // A file system without the no-replace rename: a hard link is made under the same rule.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(temp.c_str(), target.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& target, const FileWriter& writer, bool durable) {
  const std::string temp = WriteTemporary(target, writer, durable);
  if (temp.empty()) return false;
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    DebugPrintf("WriteFileAtomic: cannot replace %s: %s", target.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  if (durable) SyncFolder(target.parent_path());
  return true;
}

int CreateFileAtomic(const std::filesystem::path& target, const FileWriter& writer, bool durable) {
  errno = 0;
  const std::string temp = WriteTemporary(target, writer, durable);
  if (temp.empty()) return errno != 0 ? errno : EIO;
  const int error = LinkWithoutReplacing(temp, target);
  if (error != 0) {
    if (error != EEXIST) DebugPrintf("CreateFileAtomic: cannot write %s: %s", target.c_str(), std::strerror(error));
    ::unlink(temp.c_str());
    return error;
  }
  if (durable) SyncFolder(target.parent_path());
  return 0;
}

}  // namespace sorvane::files
