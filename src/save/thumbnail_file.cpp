/*
 * Puts a small checked record into a BMP file and takes it out again, so that a slot's picture
 * carries its slot number, a flag and a label. Writing runs from the captured BMP through the
 * record's filling and insertion to one whole-file write; reading finds and checks the record
 * first, then strips it and cleans the label. The writer inserts at the pixel offset stored in the
 * BMP, while the reader works out the place from the header sizes, so the two agree only when the
 * pixels directly follow the info header and a full palette.
 */
#include "save/thumbnail_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/files/file_access.h"
#include "core/codepage.h"
#include "core/little_endian.h"
#include "core/log.h"
#include "save/save_file_ops.h"
#include "save/save_paths.h"

namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kMinBmpSize = 54;  // a file of this size or less holds no picture
constexpr std::size_t kPixelOffsetField = 10;
constexpr std::uint32_t kRecordVersion = 2;
// The label's area runs from byte 20 to the CRC at 128, which is 108 bytes; with at most 106 bytes
// of text, at least two zero bytes end it.
constexpr std::size_t kLabelOffset = 20;
constexpr std::size_t kCrcOffset = 128;

bool IsLead(char c) { return sorvane::is_cp932_lead_byte(static_cast<unsigned char>(c)); }

// Length of the character at text[i]: 2 for a double-byte character that is whole, else 1.
std::size_t CharLength(std::string_view text, std::size_t i) { return IsLead(text[i]) && i + 1 < text.size() ? 2 : 1; }

// Walks the text a whole character at a time. At each character `markup` may take the markup that
// starts there (appending what stays of it) and answer the index after it, answer npos to drop the
// rest of the text, or answer the same index to keep the character as it is.
template <class Markup>
std::string RewriteText(std::string_view text, Markup markup) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t next = markup(text, i, out);
    if (next == std::string_view::npos) break;
    if (next != i) {
      i = next;
      continue;
    }
    // Stepping by whole characters keeps a second byte from being taken for markup: in the pair 81
    // 5B the 5B equals '[', but it is copied with its lead byte and never offered to `markup`.
    const std::size_t len = CharLength(text, i);
    out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

void FillRecord(std::uint8_t* record, int slot, std::string_view label, bool flag) {
  // The unused label bytes lie under the CRC and go into the file, so they must be zero and not
  // whatever the caller's buffer held.
  std::memset(record, 0, kThumbnailRecordSize);
  constexpr std::uint8_t kMagic[4] = {'D', 'W', 'S', 'S'};
  std::copy_n(kMagic, 4, record);
  sorvane::write_le<std::uint32_t>(record + 4, kThumbnailRecordSize);
  sorvane::write_le<std::uint32_t>(record + 8, kRecordVersion);
  sorvane::write_le<std::int32_t>(record + 12, slot);
  sorvane::write_le<std::uint32_t>(record + 16, flag ? 1u : 0u);
  // Whole characters only, up to the label's byte limit, stopping at a zero byte.
  std::size_t n = 0;
  while (n < label.size() && label[n] != 0) {
    const std::size_t len = CharLength(label, n);
    // A double-byte character at n = 105 would end at 107, past the limit of 106, so the label
    // stops at 105 bytes and the character is not split.
    if (n + len > kThumbnailLabelBytes) break;
    n += len;
  }
  std::copy_n(label.data(), n, record + kLabelOffset);
  // Comes last, because the CRC covers the 128 bytes filled in above.
  sorvane::write_le<std::uint32_t>(record + kCrcOffset, ThumbnailCrc32({record, kCrcOffset}));
}

// The pixel offset of a BMP, when it lies inside the bytes and after the headers.
std::optional<std::size_t> PixelOffset(std::span<const std::uint8_t> bmp) {
  if (bmp.size() <= kMinBmpSize) return std::nullopt;
  const std::uint64_t offset = sorvane::read_le<std::uint32_t>(bmp.data() + kPixelOffsetField);
  if (offset < kBmpFileHeaderSize || offset > bmp.size()) return std::nullopt;
  return static_cast<std::size_t>(offset);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  // A missing, unreadable or empty file gives no bytes, which the record search then refuses as
  // too short, so the caller needs no test of its own.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::size_t size = 0;
  FileBuffer file = LoadFileW(path, &size);
  if (!file) return {};
  return {file.data(), file.data() + size};
}

}  // namespace

std::uint32_t ThumbnailCrc32(std::span<const std::uint8_t> bytes) {
  // The inner call with Z_NULL yields zlib's starting value; zlib does the initial and final
  // inversion itself, so none is added here.
  return static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

std::optional<std::size_t> ThumbnailRecordOffset(std::span<const std::uint8_t> bytes) {
  if (bytes.size() <= kMinBmpSize) return std::nullopt;
  const std::uint64_t info_size = sorvane::read_le<std::uint32_t>(bytes.data() + 14);
  const std::uint16_t bit_count = sorvane::read_le<std::uint16_t>(bytes.data() + 28);
  const std::uint64_t palette = bit_count <= 8 ? 4ull << bit_count : 0;
  // With a 40-byte info header, a 24-bit picture gives 14 + 40 + 0 = 54 and an 8-bit one 14 + 40 +
  // 1024 = 1078. The sum is 64 bits wide so that a huge header size read from the file cannot wrap
  // round.
  const std::uint64_t offset = kBmpFileHeaderSize + info_size + palette;
  // The offset is compared first, since the subtraction would wrap if it lay past the end.
  if (offset > bytes.size() || bytes.size() - offset < kThumbnailRecordSize) return std::nullopt;
  return static_cast<std::size_t>(offset);
}

std::optional<thumbnail_record_t> ReadThumbnailRecord(std::span<const std::uint8_t> file, int slot) {
  const auto at = ThumbnailRecordOffset(file);
  if (!at) return std::nullopt;
  const std::uint8_t* record = file.data() + *at;
  if (std::memcmp(record, "DWSS", 4) != 0 || sorvane::read_le<std::uint32_t>(record + 4) != kThumbnailRecordSize ||
      sorvane::read_le<std::uint32_t>(record + 8) != kRecordVersion ||
      sorvane::read_le<std::int32_t>(record + 12) != slot ||
      sorvane::read_le<std::uint32_t>(record + kCrcOffset) != ThumbnailCrc32({record, kCrcOffset}))
    return std::nullopt;
  thumbnail_record_t out;
  out.slot = slot;
  out.flag = (sorvane::read_le<std::uint32_t>(record + 16) & 1u) != 0;
  const char* text = reinterpret_cast<const char*>(record + kLabelOffset);
  // The length is bounded by the label's area, as bytes read from a file need not hold a closing
  // zero.
  out.label.assign(text, strnlen(text, kCrcOffset - kLabelOffset));
  return out;
}

std::vector<std::uint8_t> BuildThumbnailFile(std::span<const std::uint8_t> bmp, int slot, std::string_view label,
                                             bool flag) {
  const auto pixels = PixelOffset(bmp);
  if (!pixels) return {};
  std::vector<std::uint8_t> out;
  out.reserve(bmp.size() + kThumbnailRecordSize);
  out.insert(out.end(), bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(*pixels));
  // The pixels move back by the record's size, so a picture whose pixels began at 54 now says 186.
  // The record is built separately and goes in between the two halves.
  sorvane::write_le<std::uint32_t>(out.data() + kPixelOffsetField,
                                   static_cast<std::uint32_t>(*pixels + kThumbnailRecordSize));
  std::uint8_t record[kThumbnailRecordSize];
  FillRecord(record, slot, label, flag);
  out.insert(out.end(), record, record + kThumbnailRecordSize);
  out.insert(out.end(), bmp.begin() + static_cast<std::ptrdiff_t>(*pixels), bmp.end());
  return out;
}

// Cuts 132 bytes at the computed place without looking at them, so the caller must have checked
// that a record is there; on a plain BMP this would cut out pixels.
std::vector<std::uint8_t> StripThumbnailRecord(std::span<const std::uint8_t> file) {
  const auto at = ThumbnailRecordOffset(file);
  if (!at) return {};
  std::vector<std::uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(*at));
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(*at + kThumbnailRecordSize), file.end());
  // Undoes the shift made on building, 186 back to 54. An offset below 132 becomes 0 instead of
  // wrapping to a huge value.
  const std::uint32_t pixels = sorvane::read_le<std::uint32_t>(out.data() + kPixelOffsetField);
  sorvane::write_le<std::uint32_t>(out.data() + kPixelOffsetField,
                                   pixels >= kThumbnailRecordSize ? pixels - kThumbnailRecordSize : 0);
  return out;
}

bool WriteThumbnailFile(const std::string& path, int slot, const char* label, std::span<const std::uint8_t> bmp,
                        bool flag) {
  if (path.empty()) return false;
  const std::vector<std::uint8_t> file = BuildThumbnailFile(bmp, slot, label ? label : "", flag);
  if (!file.empty() && SaveFileW(file.size(), false, path, file.data())) return true;
  DebugPrintf("WriteThumbnailFile: %s: not written.", path.c_str());
  // Also removes an earlier picture under this path, so a failed write does not leave the slot
  // showing an old one. A BMP that was refused before any writing ends here too.
  DeleteFileRetrying(path);
  return false;
}

int SaveSlotThumbnail(int slot, std::span<const std::uint8_t> bmp, bool flag, const char* label) {
  return WriteThumbnailFile(SlotSideFilePath(slot, ".bmp"), slot, label, bmp, flag) ? 0 : 2;
}

std::optional<slot_thumbnail_t> ReadSlotThumbnail(int slot) {
  const std::vector<std::uint8_t> file = ReadWholeFile(SlotSideFilePath(slot, ".bmp"));
  const auto record = ReadThumbnailRecord(file, slot);
  // Stripping must wait for this check. The label was stored with its markup and is cleaned only
  // below, for display.
  if (!record) return std::nullopt;
  slot_thumbnail_t out;
  out.bmp = StripThumbnailRecord(file);
  out.flag = record->flag;
  out.label = MakeThumbnailLabel(record->label);
  return out;
}

bool RenumberThumbnail(const std::string& path, int new_slot, int old_slot) {
  if (path.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  std::size_t size = 0;
  FileBuffer read = LoadFileW(path, &size);
  if (!read) {
    DebugPrintf("RenumberThumbnail: %s: cannot be read.", path.c_str());
    return false;
  }
  std::vector<std::uint8_t> file(read.data(), read.data() + size);
  const auto record = ReadThumbnailRecord(file, old_slot);
  if (!record) {
    DeleteFileRetrying(path);
    return true;
  }
  // The offset can be used without a test, because the record was just found in these same bytes.
  std::uint8_t* at = file.data() + *ThumbnailRecordOffset(file);
  sorvane::write_le<std::int32_t>(at + 12, new_slot);
  // The slot number lies under the CRC, so this must follow the change of number, or the next read
  // would reject the record.
  sorvane::write_le<std::uint32_t>(at + kCrcOffset, ThumbnailCrc32({at, kCrcOffset}));
  // Written whole or not at all: on failure the picture is still there under its old number.
  if (InjectedSaveFileFault("write", path) != 0 || !SaveFileW(file.size(), true, path, file.data())) {
    DebugPrintf("RenumberThumbnail: %s: not written.", path.c_str());
    return false;
  }
  return true;
}

bool DeleteSlotThumbnail(int slot) { return DeleteFileRetrying(SlotSideFilePath(slot, ".bmp")) == 0; }

std::string StripRubyMarkup(std::string_view text) {
  return RewriteText(text, [](std::string_view t, std::size_t i, std::string& out) {
    if (t[i] != '{') return i;
    // A whole group: the base up to '/', the reading up to '}'. Anything else stays as written.
    std::size_t slash = std::string_view::npos;
    for (std::size_t j = i + 1; j < t.size(); j += CharLength(t, j)) {
      // Only the first slash divides the group: "{a/b/c}" leaves "a", and the rest up to the brace
      // is dropped as the reading.
      if (t[j] == '/' && slash == std::string_view::npos) slash = j;
      if (t[j] == '}') {
        // Without a slash, as in "{ab}", the brace is kept as plain text and the walk goes on just
        // after it.
        if (slash == std::string_view::npos) return i;
        out.append(t.substr(i + 1, slash - i - 1));
        return j + 1;
      }
    }
    return i;
  });
}

std::string StripColourTags(std::string_view text) {
  return RewriteText(text, [](std::string_view t, std::size_t i, std::string&) {
    if (t[i] != '[') return i;
    std::size_t j = i + 1;
    while (j < t.size() && t[j] != ']') j += CharLength(t, j);
    // For "a[b]c" the bracket at 1 closes at 3, so the walk resumes at 4 and the result is "ac".
    return j < t.size() ? j + 1 : std::string_view::npos;  // no closing bracket: the rest goes
  });
}

std::string StripLineBreaks(std::string_view text) {
  return RewriteText(
      text, [](std::string_view t, std::size_t i, std::string&) { return t[i] == '\r' || t[i] == '\n' ? i + 1 : i; });
}

std::string MakeThumbnailLabel(std::string_view text) {
  // Ruby goes first so that a stray '[' inside a reading vanishes with it: "{ab/c[d}e" becomes
  // "abe", whereas removing colour tags first would cut the text to "{ab/c".
  return StripLineBreaks(StripColourTags(StripRubyMarkup(text)));
}
