/*
 * Reads packed archive files: a background thread loads and checks the index while the opener
 * carries on, and lookups wait for that thread to finish. Bytes come from a memory map of the file
 * or, without one, from positioned reads. Once published, the entry table does not change, so it
 * is read without the lock. Read checks the stored bytes against the entry's checksum before it
 * hands out data.
 */
#include "app/archive/pak_archive.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

#include "app/archive/raw_deflate.h"
#include "app/files/content_name.h"
#include "core/log.h"

namespace sorvane::archive {
namespace {

std::string ChecksumError(const char* what, std::uint32_t stored, std::uint32_t computed) {
  char text[96];
  std::snprintf(text, sizeof text, "%s checksum wrong (stored %08x, computed %08x)", what, stored, computed);
  return text;
}

}  // namespace

// Null means only that the file could not be opened or its size not read. A bad header or index
// shows up later, when Find returns null for each key.
std::unique_ptr<PakArchive> PakArchive::Open(const std::filesystem::path& path, int number) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    DebugPrintf("PAK: cannot open %s", path.c_str());
    return nullptr;
  }
  std::unique_ptr<PakArchive> archive(new PakArchive(path, number, fd, static_cast<std::uint64_t>(st.st_size)));
  // Started only after the constructor has set the map and the size, which the loader uses. The
  // raw pointer holds because the destructor joins the thread.
  archive->loader_ = std::thread([a = archive.get()] { a->LoadIndex(); });
  return archive;
}

PakArchive::PakArchive(std::filesystem::path path, int number, int fd, std::uint64_t file_size)
    : path_(std::move(path)), number_(number), fd_(fd), file_size_(file_size) {
  // An empty file cannot be mapped, and a size beyond size_t would be cut short. In both cases, or
  // when mmap fails, map_ stays null and Bytes falls back to reading.
  if (file_size_ > 0 && file_size_ <= std::numeric_limits<std::size_t>::max()) {
    void* map = ::mmap(nullptr, static_cast<std::size_t>(file_size_), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (map != MAP_FAILED) map_ = static_cast<const std::uint8_t*>(map);
  }
}

PakArchive::~PakArchive() {
  // The join comes first, since the loader may still be using the map and the descriptor.
  if (loader_.joinable()) loader_.join();
  if (map_) ::munmap(const_cast<std::uint8_t*>(map_), static_cast<std::size_t>(file_size_));
  ::close(fd_);
}

// Succeeds only with all the bytes: short reads continue, an interrupted call is repeated, and the
// end of the file counts as failure.
bool PakArchive::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
  while (count > 0) {
    ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    offset += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

const std::uint8_t* PakArchive::Bytes(std::uint64_t offset, std::size_t count,
                                      std::vector<std::uint8_t>& scratch) const {
  // Callers have checked that the bytes lie inside the file.
  if (map_) return map_ + offset;
  scratch.resize(count);
  return ReadAt(offset, scratch.data(), count) ? scratch.data() : nullptr;
}

void PakArchive::LoadIndex() {
  bool ok = false;
  std::string error;
  std::unordered_map<std::string, PakEntry> entries;
  std::uint8_t head[kPakHeaderSize];
  std::optional<PakHeader> header;
  if (file_size_ < kPakHeaderSize || !ReadAt(0, head, kPakHeaderSize)) {
    error = "file too short";
  } else {
    header = DecodePakHeader(head, kPakHeaderSize, &error);
  }
  if (header) {
    // The offset is tested against the file size first, so the subtraction cannot wrap. In a file
    // of 1000 bytes with the index at 900, a packed size of 200 fails because only 100 bytes
    // remain.
    if (header->index_offset < kPakHeaderSize || header->index_offset > file_size_ ||
        header->index_packed_size > file_size_ - header->index_offset) {
      error = "index outside the file";
    } else if (header->index_size > kPakMaxIndexSize ||
               header->index_size > MaxInflatedSize(header->index_packed_size)) {
      error = "index too large";
    } else {
      std::vector<std::uint8_t> scratch;
      std::vector<std::uint8_t> index(header->index_size);
      std::vector<PakEntry> list;
      const std::uint8_t* packed = Bytes(header->index_offset, header->index_packed_size, scratch);
      if (!packed) {
        error = "cannot read the index";
      } else if (const std::uint32_t crc = PakChecksum(packed, header->index_packed_size); crc != header->index_crc) {
        error = ChecksumError("index", header->index_crc, crc);
      } else if (!RawInflate(packed, header->index_packed_size, index.data(), index.size())) {
        error = "broken index";
      } else if (DecodePakIndex(index.data(), index.size(), header->entry_count, &list, &error)) {
        // From here the archive is usable; a bad entry is logged and left out by itself without
        // failing the rest.
        ok = true;
        for (PakEntry& entry : list) {
          std::string why;
          files::FileRoots no_roots;
          auto name = files::ResolveName(entry.name, files::RootKind::Content, no_roots);
          if (!name || name->relative.empty()) {
            DebugPrintf("PAK: %s: entry refused: %s: bad name", path_.c_str(), entry.name.c_str());
          } else if (!CheckPakEntry(entry, file_size_, &why)) {
            DebugPrintf("PAK: %s: entry refused: %s: %s", path_.c_str(), entry.name.c_str(), why.c_str());
          } else {
            std::string key = files::ArchiveKey(name->relative);
            // The emplace keeps the first entry under a key, so a later one whose name gives the
            // same key is refused.
            if (!entries.emplace(key, entry).second)
              DebugPrintf("PAK: %s: entry refused: %s: name stored twice", path_.c_str(), entry.name.c_str());
          }
        }
      }
    }
  }
  if (!ok) DebugPrintf("PAK: %s: %s", path_.c_str(), error.c_str());
  // The table is in place before usable_ is stored with release order, so a thread that sees it
  // true also sees the full table. Setting done_ under the mutex keeps a waiter from missing the
  // wake-up.
  std::lock_guard lock(mutex_);
  entries_ = std::move(entries);
  ok_ = ok;
  done_ = true;
  usable_.store(ok, std::memory_order_release);
  ready_cv_.notify_all();
}

bool PakArchive::WaitReady() const {
  // The quick path for a loaded archive, without the lock. A failed archive goes through the lock
  // each time and returns at once, as done_ is set.
  if (usable_.load(std::memory_order_acquire)) return true;
  std::unique_lock lock(mutex_);
  ready_cv_.wait(lock, [this] { return done_; });
  return ok_;
}

const PakEntry* PakArchive::Find(std::string_view key) const {
  if (!WaitReady()) return nullptr;
  auto it = entries_.find(std::string(key));
  // The pointer stays valid as long as the archive lives, since the table is not touched after
  // loading.
  return it == entries_.end() ? nullptr : &it->second;
}

std::size_t PakArchive::entry_count() const {
  WaitReady();
  return entries_.size();
}

FileBuffer PakArchive::Read(const PakEntry& entry, std::size_t max) const {
  // A max of 0 asks for the whole entry. For an entry of 5000 bytes, a max of 100 gives 100 and a
  // max of 9000 gives 5000.
  const std::size_t want = (max > 0 && max < entry.size) ? max : entry.size;
  // The stored bytes are taken whole, even for the first `max` bytes, so that no byte is handed
  // out before the entry's checksum has been checked.
  std::vector<std::uint8_t> scratch;
  const std::uint8_t* stored = Bytes(entry.offset, entry.stored_size, scratch);
  FileBuffer buffer(want);
  std::string error;
  if (!stored) {
    error = "cannot read the data";
  } else if (const std::uint32_t crc = PakChecksum(stored, entry.stored_size); crc != entry.crc) {
    error = ChecksumError("data", entry.crc, crc);
  } else if ((entry.flags & kPakDeflated) == 0) {
    std::copy(stored, stored + want, buffer.data());
  } else if (!RawInflate(stored, entry.stored_size, buffer.data(), want, want == entry.size)) {
    error = "data do not unpack to the stated size";
  }
  if (!error.empty()) {
    DebugPrintf("PAK: %s: cannot read %s: %s", path_.c_str(), entry.name.c_str(), error.c_str());
    return {};
  }
  return buffer;
}

}  // namespace sorvane::archive
