/*
 * Moves the memo's text between the notepad and its file. Load decodes the file's bytes unless
 * unwritten text is waiting, and Save caches the text before it tries to write it. The cache and
 * its pending flag carry a failed write over to the next Save or Flush.
 */
#include "disguise/memo.h"

#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "core/codepage.h"
#include "core/log.h"

namespace disguise {
namespace {

constexpr char kMemoFile[] = "memo.txt";

// "memo.txt" of the user folder.
class user_memo_file_t final : public memo_file_t {
 public:
  bool Read(std::string* bytes) override {
    const std::string path = MakeFilePathW(0, "%s", kMemoFile);
    if (path.empty() || !LocateFileW(path)) return false;
    std::size_t size = 0;
    FileBuffer buffer = LoadFileW(path, &size);
    if (!buffer) return false;
    bytes->assign(buffer.chars(), size);
    return true;
  }
  bool Write(const std::string& bytes) override {
    const std::string path = MakeFilePathW(0, "%s", kMemoFile);
    return !path.empty() && SaveFileW(bytes.size(), true, path, bytes.data());
  }
};

}  // namespace

std::u16string DecodeMemo(const void* bytes, std::size_t size) {
  if (!bytes || size == 0) return {};
  std::size_t mark = 0;
  const int bom = sorvane::DetectTextBom(bytes, size, &mark);
  // The mark is skipped, not decoded: a UTF-8 file of 8 bytes with its 3-byte mark leaves 5 bytes
  // of text.
  const char* text = static_cast<const char*>(bytes) + mark;
  const auto length = static_cast<std::ptrdiff_t>(size - mark);
  unsigned code_page = sorvane::CP_NARROW;
  if (bom == sorvane::TEXT_BOM_UTF8) code_page = sorvane::CP_UTF8_PAGE;
  if (bom == sorvane::TEXT_BOM_UTF16LE) code_page = 1200;
  if (bom == sorvane::TEXT_BOM_UTF16BE) code_page = 1201;
  return sorvane::SplitLinesW(sorvane::StringToWide(code_page, text, length));
}

std::string EncodeMemo(std::u16string_view text) {
  return sorvane::string_cast_t<char, char16_t>(sorvane::SplitLinesW(text)).str();
}

std::u16string memo_store_t::Load() const {
  // The flag decides, not whether the cache is empty: a memo the user has cleared but that could
  // not be written loads as empty, not as the file's old text.
  if (pending_) return cache_;
  std::string bytes;
  if (!file_.Read(&bytes)) return {};
  return DecodeMemo(bytes.data(), bytes.size());
}

bool memo_store_t::Save(std::u16string_view text) {
  // Cached before the write, so a failure loses nothing and WriteCache has one source for both
  // Save and Flush.
  cache_ = sorvane::SplitLinesW(text);
  pending_ = true;
  return WriteCache();
}

bool memo_store_t::Flush() { return !pending_ || WriteCache(); }

bool memo_store_t::WriteCache() {
  if (file_.Write(EncodeMemo(cache_))) {
    cache_.clear();
    pending_ = false;
    return true;
  }
  DebugPrintf("Error: TDISGUISE_NOTEPAD: %s", "The memo cannot be written.");
  return false;
}

memo_store_t& Memo() {
  // Declared before the store, so it is built first and destroyed last, as the store's reference
  // to it requires.
  static user_memo_file_t file;
  static memo_store_t memo(file);
  return memo;
}

}  // namespace disguise
