#include "app/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool WriteFileAtomic(const std::filesystem::path& target, const FileWriter& writer, bool durable) {
  const std::filesystem::path folder = target.parent_path();
  std::string temp = (folder / ("." + target.filename().string() + std::string(kTemporaryMark) + "XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    DebugPrintf("WriteFileAtomic: cannot create a temporary file for %s: %s", target.c_str(), std::strerror(errno));
    return false;
  }
  // Keep the old file's permissions; a new file gets the usual ones.
  struct stat old_stat {};
  ::fchmod(fd, ::stat(target.c_str(), &old_stat) == 0 ? (old_stat.st_mode & 07777) : 0644);

  bool ok = false;
  try {
    FileSink sink(fd);
    ok = writer(sink);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (ok && durable && FlushToDisk(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    DebugPrintf("WriteFileAtomic: cannot replace %s: %s", target.c_str(), std::strerror(errno));
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (durable) SyncFolder(folder);
  return true;
}

}  // namespace sorvane::files
