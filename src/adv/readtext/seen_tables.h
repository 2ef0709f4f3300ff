// The two tables of what the player has seen across all saves, in memory and as file bytes: the
// read-text table (which pages of each script were read, one bit per page) and the choice history
// (which option keys were taken at each choice of each script). Script names are compared without
// regard to case. The files are little-endian:
//   read text: count N, then N entries {name with its zero byte, byte count B, B bytes of bits};
//   choices:   count N, then N entries {name with its zero byte, slot count S, S slots of
//              {key count K, K signed keys}}.
// The readers check every count against the bytes left, so a cut or hostile file is refused whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace readtext {

// The highest page number and choice number kept: beyond them a table would grow to no purpose
// (2^20 pages are 128 KiB of bits for one script).
inline constexpr int kMaxPage = (1 << 20) - 1;
inline constexpr int kMaxChoice = (1 << 16) - 1;

// The name under which a script is kept: its path without folder and extension.
std::string ScriptTableName(const std::string& path);
bool SameScriptName(const std::string& a, const std::string& b);

class ReadTextTable {
 public:
  struct Entry {
    std::string script;
    std::vector<std::uint8_t> bits;  // bit n (byte n / 8, bit n % 8) set when page n was read
  };

  // Sets the bit of the page (0..kMaxPage), growing the entry as needed; true when it was clear.
  bool Mark(const std::string& script, int page);
  bool IsRead(const std::string& script, int page) const;
  void Clear() { entries_.clear(); }
  const std::vector<Entry>& entries() const { return entries_; }

  std::vector<std::uint8_t> Bytes() const;
  // The table of the file bytes (an empty file gives an empty table); nothing when they are not a
  // whole table.
  static std::optional<ReadTextTable> Parse(std::span<const std::uint8_t> bytes);

 private:
  Entry* Find(const std::string& script);
  const Entry* Find(const std::string& script) const;
  std::vector<Entry> entries_;
};

class ChoiceTable {
 public:
  struct Entry {
    std::string script;
    std::vector<std::vector<std::int32_t>> slots;  // by choice number: the keys taken there
  };

  // Adds the key to the choice (0..kMaxChoice) of the script; true when it was not there yet.
  bool Record(const std::string& script, int choice, std::int32_t key);
  bool Taken(const std::string& script, int choice, std::int32_t key) const;
  void Clear() { entries_.clear(); }
  const std::vector<Entry>& entries() const { return entries_; }

  std::vector<std::uint8_t> Bytes() const;
  static std::optional<ChoiceTable> Parse(std::span<const std::uint8_t> bytes);

 private:
  std::vector<Entry> entries_;
};

}  // namespace readtext
