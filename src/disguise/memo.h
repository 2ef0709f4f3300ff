// The notepad memo: the text the notepad disguise edits, kept in "memo.txt" directly in the user
// folder. A file may be UTF-8 or UTF-16 (either byte order) with a byte-order mark, or the narrow
// code page without one; it is always written back in the narrow code page without a mark, as a
// plain text file of that code page is, and the next read finds the same text (a character the code
// page cannot hold is written as '?'). Line breaks are CR LF in memory and in the file.
//
// The memo cache holds text that is not yet in the file: an edit puts its text there and the cache
// is written at once; a failed write keeps it (the next notepad shows it) and it is written again
// when the program ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace disguise {

// The text of a memo file's bytes, with every line break made CR LF. Never fails: broken bytes
// become U+FFFD.
std::u16string DecodeMemo(const void* bytes, std::size_t size);
// The bytes of a memo file for the text: the text in the narrow code page, without a byte-order
// mark, with its line breaks made CR LF. A character the code page cannot hold becomes '?'.
std::string EncodeMemo(std::u16string_view text);

// The file a memo store reads and writes.
class memo_file_t {
 public:
  virtual ~memo_file_t() = default;
  // Reads the whole file; false when it is missing or unreadable.
  virtual bool Read(std::string* bytes) = 0;
  // Writes the whole file (flushed to the disk before it replaces the old one); false on failure.
  virtual bool Write(const std::string& bytes) = 0;
};

class memo_store_t {
 public:
  // The file must outlive the store.
  explicit memo_store_t(memo_file_t& file) : file_(file) {}

  // The memo to show: the cache when it holds text, else the file (empty when it cannot be read).
  std::u16string Load() const;
  // Puts the text in the cache and writes it; a successful write empties the cache. A failure is
  // logged and keeps the cache.
  bool Save(std::u16string_view text);
  // Writes the cache when it still holds text (at program exit).
  bool Flush();
  bool pending() const { return pending_; }

 private:
  bool WriteCache();
  memo_file_t& file_;
  std::u16string cache_;
  bool pending_ = false;
};

// The program's memo, reading and writing "memo.txt" of the user folder.
memo_store_t& Memo();

}  // namespace disguise
