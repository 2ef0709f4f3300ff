// The speaker-name table "mainName.dat": how a speaker's name is shown (its format, its offset in
// line pitches and its colour). The file is a plain array of 72-byte records {key[32], format[32],
// indent (32-bit), colour (32-bit, -1 = the window's default)}; its first record is the default for
// every name not in the table. Fields are read with bounds: a 32-byte field without a terminating
// zero is taken whole, a format is used only with exactly one "%s", and a file whose size is not a
// whole number of records keeps its whole records only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SpeakerNameRecord {
  std::string key;
  std::string format = "%s";
  std::int32_t indent = 0;
  std::uint32_t colour = 0xFFFFFFFFu;
};

constexpr std::size_t kSpeakerNameRecordSize = 72;
// The widest indent a record may give, either way (in font sizes); a larger one is held to it, as
// no line is that wide.
constexpr std::int32_t kMaxSpeakerIndent = 1000;

class SpeakerNameTable {
 public:
  // The one-record default {"*", "%s", 0, -1}.
  SpeakerNameTable();
  // Reads the table from the file's bytes; a missing, empty or short file gives the default.
  void Load(const std::uint8_t* bytes, std::size_t size);
  // Reads "mainName.dat" (data files, kind 5) once, on first use.
  void LoadOnce();
  // The first record after the default whose key equals the name (without case), else the default.
  const SpeakerNameRecord& FindSpeakerName(std::string_view name) const;
  const std::vector<SpeakerNameRecord>& records() const { return records_; }

 private:
  std::vector<SpeakerNameRecord> records_;
  bool loaded_ = false;
};
