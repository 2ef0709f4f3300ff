// Replacing a file so that it is either the old file or the complete new one: the data go to a
// temporary file in the target's folder, which is renamed over the target only when everything
// was written. With `durable` the data and then the folder entry are flushed to the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace sorvane::files {

// Where a writer puts the bytes of the new file.
class FileSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  // False when the bytes could not all be written (the write as a whole then fails).
  bool Write(const void* data, std::size_t count);

 private:
  int fd_;
};

using FileWriter = std::function<bool(FileSink&)>;

// A complete new file written under a work name in its target's folder, waiting to take its
// name. Until it is placed (and when placing fails) the work file is removed when this ends.
class PendingFile {
 public:
  // Runs the writer on a new work file beside `target` (mode: the old file's with the owner's
  // reading and writing, or 0644): under a fresh name ".<target name>.<product>-work-XXXXXX", or with `work`
  // given under that name, made only when nothing has it (error() is then EEXIST). error() is 0
  // when every byte was written and flushed as asked, else the error number (the work file is
  // gone). An exception from the writer is passed on after the work file is removed.
  PendingFile(const std::filesystem::path& target, const FileWriter& writer, bool durable,
              const std::filesystem::path& work = {});
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  int error() const { return error_; }
  explicit operator bool() const { return error_ == 0 && !work_.empty(); }
  // Gives the file the name `target` (in the same folder): replacing whatever has that name, or,
  // without `replace`, only when nothing has it, in one step (EEXIST: nothing changed, and the
  // file may be placed under another name). 0 or the error number; with `durable` the folder
  // entry is flushed.
  int Place(const std::filesystem::path& target, bool replace);

 private:
  std::string work_;  // empty when placed or never written
  bool durable_ = false;
  int error_ = 0;
};

// Moves `from` to `to` in one step unless something has the name `to`: 0, EEXIST (nothing
// changed), or the error number of the failed rename.
int MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Runs the writer on a temporary file and renames it over `target` when the writer returned true
// and every write succeeded. On failure (or an exception from the writer, which is passed on) the
// temporary file is removed, the target is left as it was and false is returned.
bool WriteFileAtomic(const std::filesystem::path& target, const FileWriter& writer, bool durable);

// The same for a file that must not replace another: the complete temporary file takes the target's
// name only when nothing has that name, in one step. 0 when written; EEXIST when the name is taken
// (nothing is changed); else the error number of the failed step (logged). The temporary file never
// stays behind, except when the process dies during the write.
int CreateFileAtomic(const std::filesystem::path& target, const FileWriter& writer, bool durable);

// Flushes to the disk (of a file or a folder) the calling thread has made: the frame's thread is to
// leave them to the background writer, and its tests check that it does.
std::uint64_t DiskFlushesOnThisThread();

// Whether a file name is one of the temporary files WriteFileAtomic makes
// (".<name>.<product>-work-XXXXXX", the product's name as in file_roots.h): a name only the game
// makes, so a sweep of those a killed write left never meets a player's file.
bool IsAtomicWriteTemporary(const std::string& file_name);

}  // namespace sorvane::files
