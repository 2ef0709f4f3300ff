/*
 * Parses the speaker-name records from raw bytes and looks names up in them. LoadOnce locates and
 * reads the file and hands its bytes to Load, which rebuilds records_. At least one record always
 * remains, so FindSpeakerName can fall back on the front one. A new Load invalidates the
 * references FindSpeakerName returned.
 */
#include "adv/backlog/speaker_name_table.h"

#include <algorithm>
#include <cstring>

#include "adv/message/speaker_name.h"
#include "app/files/content_name.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "core/log.h"

namespace {

constexpr std::size_t kField = 32;

// A zero-terminated field of at most 32 bytes; without a zero the whole field.
std::string Field(const std::uint8_t* at) {
  const void* zero = std::memchr(at, 0, kField);
  const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - at) : kField;
  return std::string(reinterpret_cast<const char*>(at), n);
}

// Built byte by byte, lowest first, so neither alignment nor the machine's byte order matters: 01
// 02 00 00 gives 513.
std::uint32_t Word(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

SpeakerNameRecord DefaultRecord() {
  SpeakerNameRecord r;
  r.key = "*";
  return r;
}

}  // namespace

SpeakerNameTable::SpeakerNameTable() { records_.push_back(DefaultRecord()); }

void SpeakerNameTable::Load(const std::uint8_t* bytes, std::size_t size) {
  loaded_ = true;
  records_.clear();
  // 150 bytes give 2 records, with 6 bytes left over; null bytes give none.
  const std::size_t count = bytes ? size / kSpeakerNameRecordSize : 0;
  if (bytes && size % kSpeakerNameRecordSize != 0)
    DebugPrintf("mainName.dat: %zu bytes are not a whole number of %zu-byte records; the last %zu are ignored", size,
                kSpeakerNameRecordSize, size % kSpeakerNameRecordSize);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = bytes + i * kSpeakerNameRecordSize;
    SpeakerNameRecord r;
    r.key = Field(at);
    r.format = Field(at + kField);
    if (!IsSpeakerNameFormat(r.format)) {
      DebugPrintf("mainName.dat: record %zu: the format \"%s\" must hold exactly one %%s; \"%%s\" is used", i,
                  r.format.c_str());
      r.format = "%s";
    }
    // The word is made signed before the clamp, so FF FF FF FF is an indent of -1, not a huge one.
    r.indent = std::clamp(static_cast<std::int32_t>(Word(at + 2 * kField)), -kMaxSpeakerIndent, kMaxSpeakerIndent);
    r.colour = Word(at + 2 * kField + 4);
    records_.push_back(std::move(r));
  }
  if (records_.empty()) records_.push_back(DefaultRecord());
}

void SpeakerNameTable::LoadOnce() {
  if (loaded_) return;
  // Set before the file is tried, so a missing file is not looked for again on the next call.
  loaded_ = true;
  const std::string path = MakeFilePath(5, "%s", "mainName.dat");
  std::size_t size = 0;
  FileBuffer data = path.empty() || !LocateFile(path) ? FileBuffer{} : LoadFile(path, &size);
  Load(data ? data.data() : nullptr, data ? data.size() : 0);
}

const SpeakerNameRecord& SpeakerNameTable::FindSpeakerName(std::string_view name) const {
  const std::string folded = sorvane::files::FoldCase(name);
  // Starts at 1 because record 0 is the fallback, whose key is never compared; of duplicate keys
  // the first wins.
  for (std::size_t i = 1; i < records_.size(); ++i)
    if (sorvane::files::FoldCase(records_[i].key) == folded) return records_[i];
  return records_.front();
}
