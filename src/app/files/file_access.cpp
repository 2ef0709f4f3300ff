/*
 * Turns the names the game uses into files to look up, read or write. Lookups resolve a name
 * against the roots, try a loose file first and then an archive entry, and search again after a
 * rescan of the game folder when nothing was found or a found file has since gone. Writes go
 * through WriteTarget, which admits the user and settings folders only, and then either replace
 * the file before returning or queue it on one background writer shared by the whole program. A
 * refused name gives an empty buffer, 0 or false.
 */
#include "app/files/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "app/archive/archive_set.h"
#include "app/files/background_writer.h"
#include "app/files/content_name.h"
#include "app/files/loose_index.h"
#include "core/log.h"

namespace {

using sorvane::files::ContentName;
using sorvane::files::FileRoots;
using sorvane::files::RootKind;

// The seconds are widened to 64 bits before the multiplication; 2 s and 5 ns give 2000000005.
std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void FillInformation(const struct stat& st, FileInformation* info) {
  info->size = static_cast<std::uint64_t>(st.st_size);
  info->creation_time = Nanoseconds(st.st_ctim);
  info->access_time = Nanoseconds(st.st_atim);
  info->write_time = Nanoseconds(st.st_mtim);
}

// The loose regular file a resolved name stands for: in the game folder from its index, in the
// user and settings folders from the disk.
std::optional<std::filesystem::path> FindLoose(const ContentName& name, const FileRoots& roots) {
  if (name.root == RootKind::Content) return sorvane::files::FindContentFile(roots.content, name.relative);
  auto found = sorvane::files::FindCaseInsensitive(RootPath(roots, name.root), name.relative);
  std::error_code ec;
  // A folder can match the name too, so anything but a regular file counts as not found.
  if (!found || !std::filesystem::is_regular_file(*found, ec)) return std::nullopt;
  return found;
}

std::optional<sorvane::archive::ArchiveHit> FindArchived(const ContentName& name) {
  // Archives stand in for the game folder only, and an empty relative name is that folder itself,
  // which has no entry.
  if (name.root != RootKind::Content || name.relative.empty()) return std::nullopt;
  return sorvane::archive::Archives().Find(name.relative);
}

// Where a name is found: loose (first) or in an archive, or neither.
struct Found {
  std::optional<std::filesystem::path> loose;
  std::optional<sorvane::archive::ArchiveHit> archived;
  explicit operator bool() const { return loose || archived; }
};

Found FindOnce(const ContentName& name, const FileRoots& roots) {
  if (auto loose = FindLoose(name, roots)) return {std::move(loose), std::nullopt};
  return {std::nullopt, FindArchived(name)};
}

// Scans the game folder again when it changed where the name would lie; true when it did.
bool Refresh(const ContentName& name, const FileRoots& roots) {
  return name.root == RootKind::Content && sorvane::files::RefreshContentFiles(roots.content, name.relative);
}

// Finds the name; a miss scans the game folder again when it changed since the last scan.
Found Find(const ContentName& name, const FileRoots& roots) {
  Found found = FindOnce(name, roots);
  // Only a complete miss pays for the check of the folder; a hit, loose or archived, is returned
  // as it is. The second search runs only when the rescan found a change.
  if (!found && Refresh(name, roots)) found = FindOnce(name, roots);
  return found;
}

// The file's bytes; an empty buffer when it cannot be read, with *vanished set when it no longer
// exists.
FileBuffer ReadLoose(const std::filesystem::path& path, std::size_t max, bool* vanished) {
  *vanished = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    *vanished = fd < 0 && errno == ENOENT;
    if (fd >= 0) ::close(fd);
    return {};
  }
  std::size_t size = static_cast<std::size_t>(st.st_size);
  // A max of 0 means no limit. For a file of 10 bytes, max 4 reads 4 bytes and max 20 reads 10.
  if (max > 0 && max < size) size = max;
  FileBuffer buffer(size);
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd, buffer.data() + done, size - done);
    // A signal interrupted the call before any byte came; the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      // An error part way through drops the bytes already read, so a caller never takes a damaged
      // read for a short file.
      return {};
    }
    if (got == 0) break;  // the file shrank meanwhile
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // Cuts the buffer to what was really read, which is less than its first size when the file ended
  // early.
  buffer.Truncate(done);
  return buffer;
}

FileBuffer Load(const std::string& path, std::size_t* size, std::size_t max) {
  if (size) *size = 0;
  // The shared pointer is held for the whole call, so the roots stay alive while the reference to
  // them is in use.
  const std::shared_ptr<const FileRoots> shared_roots = sorvane::files::SharedFileRoots();
  const FileRoots& roots = *shared_roots;
  auto name = sorvane::files::ResolveName(path, RootKind::Content, roots);
  if (!name) return {};
  Found found = Find(*name, roots);
  bool vanished = false;
  FileBuffer buffer;
  if (found.loose) {
    buffer = ReadLoose(*found.loose, max, &vanished);
    // Removed or renamed since the folder was scanned: look again.
    if (vanished && Refresh(*name, roots)) {
      // The new result may be loose, archived or empty, and the branches below handle whichever it
      // is. An archive entry can thus take over from a loose file that was removed.
      found = FindOnce(*name, roots);
      if (found.loose) buffer = ReadLoose(*found.loose, max, &vanished);
    }
  }
  if (found.loose) {
    if (!buffer) DebugPrintf(vanished ? "File not found. %s" : "File cannot be read. %s", path.c_str());
  } else if (found.archived) {
    buffer = found.archived->archive->Read(*found.archived->entry, max);
  } else {
    DebugPrintf("File not found. %s", path.c_str());
  }
  if (buffer && size) *size = buffer.size();
  return buffer;
}

// The file a write goes to: inside the user or settings folder, its folders made when missing,
// existing folders and file matched without regard to case.
std::optional<std::filesystem::path> WriteTarget(const std::string& path) {
  FileRoots roots = sorvane::files::GetFileRoots();
  auto name = sorvane::files::ResolveName(path, RootKind::User, roots);
  if (!name) return std::nullopt;
  // An absolute name can resolve into the game folder even though the base is the user folder, so
  // the root is checked after resolving. An empty relative name would be the root folder itself.
  if (name->root == RootKind::Content || name->relative.empty()) {
    DebugPrintf("Path refused: %s", path.c_str());
    return std::nullopt;
  }
  const std::filesystem::path& root = RootPath(roots, name->root);
  if (root.empty()) {
    DebugPrintf("No user folder is set; not written: %s", path.c_str());
    return std::nullopt;
  }
  // Returns the path in the case it has on disk, so saving "Save.dat" replaces an existing
  // "save.dat" instead of making a second file beside it.
  if (auto existing = sorvane::files::FindCaseInsensitive(root, name->relative)) return existing;
  std::string folder_name, file_name = name->relative;
  // Splits at the last separator: "a/b/c.dat" gives the folder "a/b" and the file "c.dat". Without
  // a separator the file lies directly in the root.
  if (auto slash = name->relative.rfind('/'); slash != std::string::npos) {
    folder_name = name->relative.substr(0, slash);
    file_name = name->relative.substr(slash + 1);
  }
  std::filesystem::path folder = root;
  if (!folder_name.empty()) {
    if (auto existing = sorvane::files::FindCaseInsensitive(root, folder_name)) {
      folder = *existing;
    } else {
      folder = root / folder_name;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    DebugPrintf("Cannot make the folder %s: %s", folder.c_str(), ec.message().c_str());
    return std::nullopt;
  }
  return folder / file_name;
}

}  // namespace

int LocateFile(const std::string& path, FileInformation* info, int* in_archive) {
  if (in_archive) *in_archive = 0;
  const std::shared_ptr<const FileRoots> shared_roots = sorvane::files::SharedFileRoots();
  const FileRoots& roots = *shared_roots;
  auto name = sorvane::files::ResolveName(path, RootKind::Content, roots);
  if (!name) return 0;
  Found found = Find(*name, roots);
  struct stat st {};
  // Besides checking that the indexed file still exists, this fills st, from which the information
  // is taken below.
  if (found.loose && ::stat(found.loose->c_str(), &st) != 0) {
    // Removed or renamed since the folder was scanned: look again.
    found = Refresh(*name, roots) ? FindOnce(*name, roots) : Found{};
    if (found.loose && ::stat(found.loose->c_str(), &st) != 0) found = Found{};
  }
  if (found.loose) {
    if (info) FillInformation(st, info);
    return 1;
  }
  if (found.archived) {
    if (info) {
      if (::stat(found.archived->archive->path().c_str(), &st) == 0) FillInformation(st, info);
      // The times come from the archive file, but its size is that of the whole archive, so the
      // entry's own size must be set after them.
      info->size = found.archived->entry->size;
    }
    if (in_archive) *in_archive = 1;
    return 1;
  }
  return 0;
}

int LocateFileW(const std::string& path, FileInformation* info, int* in_archive) {
  return LocateFile(path, info, in_archive);
}

FileBuffer LoadFile(const std::string& path, std::size_t* size, std::size_t max) { return Load(path, size, max); }
FileBuffer LoadFileW(const std::string& path, std::size_t* size, std::size_t max) { return Load(path, size, max); }
FileBuffer LoadFileObject(const std::string& path) { return Load(path, nullptr, 0); }
FileBuffer LoadFileObjectW(const std::string& path) { return Load(path, nullptr, 0); }

bool WriteFileAtomicW(const std::string& path, const sorvane::files::FileWriter& writer, bool durable) {
  // The target is settled first, so the writer is not run at all for a refused path.
  auto target = WriteTarget(path);
  if (!target) return false;
  return sorvane::files::WriteFileAtomic(*target, writer, durable);
}

namespace {

sorvane::files::BackgroundWriter& ProgramBackgroundWriter() {
  // Made at the first use and destroyed at normal program exit, where its destructor writes what
  // is still pending.
  static sorvane::files::BackgroundWriter writer;
  return writer;
}

}  // namespace

// Names are resolved and folders made on the calling thread; only the bytes wait for the writer.
// True means queued, not yet written.
bool SaveFileInBackgroundW(const std::string& path, std::vector<std::uint8_t> bytes) {
  auto target = WriteTarget(path);
  if (!target) return false;
  ProgramBackgroundWriter().Submit(std::move(*target), std::move(bytes));
  return true;
}

bool WaitForBackgroundWrites() { return ProgramBackgroundWriter().Wait(); }

// Resolves the path just as the save did, since the writer compares resolved paths. Its Wait
// covers all queued files and clears the failure flag, so a later WaitForBackgroundWrites no
// longer reports failures that ended before this call.
bool BackgroundWriteFailedW(const std::string& path) {
  auto target = WriteTarget(path);
  if (!target) return false;
  ProgramBackgroundWriter().Wait();
  return ProgramBackgroundWriter().Failed(*target);
}

bool BackgroundWriteFailedSoFarW(const std::string& path) {
  auto target = WriteTarget(path);
  // A write still queued or under way does not count yet, so the answer may change once it
  // finishes.
  return target && ProgramBackgroundWriter().Failed(*target);
}

bool SaveFileW(std::size_t count, bool durable, const std::string& path, const void* data) {
  // The lambda may capture by reference because the writer runs before this call returns; `data`
  // needs to stay valid only that long.
  return WriteFileAtomicW(
      path, [&](sorvane::files::FileSink& sink) { return sink.Write(data, count); }, durable);
}
