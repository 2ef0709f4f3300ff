/*
 * Turns a variable map into a "SCR " block and back. Loading and updating share one walker, which
 * checks the header and the bounds of each entry before handing its name and value offset to a
 * visitor. The walker can fail halfway, so each caller has its own way of leaving no partial
 * result behind.
 */
#include "adv/variables/script_var_block.h"

#include <cstring>
#include <string_view>

#include "core/little_endian.h"
#include "core/log.h"

namespace {

using sorvane::append_le;
using sorvane::read_le;
using sorvane::write_le;

constexpr std::uint8_t kMagic[4] = {'S', 'C', 'R', ' '};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kValuesSize = 8;

// Walks the entries of a block, calling `visit(name, offset of the values)` for each. False, with
// the reason logged, when the block is not well formed; `visit` may then have seen some entries.
template <class Visit>
bool WalkBlock(std::span<const std::uint8_t> bytes, Visit&& visit) {
  const char* fault = nullptr;
  if (bytes.size() < kHeaderSize) {
    fault = "shorter than its header";
  } else if (std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
    fault = "no \"SCR \" magic";
  } else {
    const std::uint32_t size = read_le<std::uint32_t>(bytes.data() + 8);
    // The lower bound lets the walk start right after the header; the upper one keeps all later
    // reads, which are limited by size, inside the data.
    if (size < kHeaderSize || size > bytes.size()) {
      fault = "its size field does not fit the data";
    } else {
      std::size_t pos = kHeaderSize;
      while (pos < size) {
        const auto* start = bytes.data() + pos;
        // The search stops at the block's end, not the end of the data, so a zero byte lying
        // beyond the block cannot end a name.
        const auto* zero = static_cast<const std::uint8_t*>(std::memchr(start, 0, size - pos));
        if (!zero) {
          fault = "a name runs past the block end";
          break;
        }
        const std::size_t values = static_cast<std::size_t>(zero - bytes.data()) + 1;
        // The zero byte lies before size, so values is at most size and the subtraction cannot
        // wrap. For a name "ab" at offset 12 the zero is at 14, the values start at 15 and the
        // next entry at 23.
        if (size - values < kValuesSize) {
          fault = "the values of an entry run past the block end";
          break;
        }
        visit(std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(zero - start)), values);
        pos = values + kValuesSize;
      }
    }
  }
  if (fault) {
    DebugPrintf("script variables: the \"SCR \" block is refused (%s).", fault);
    return false;
  }
  return true;
}

}  // namespace

void WriteScriptVarBlock(const ScriptVarMap& map, std::vector<std::uint8_t>& image) {
  // The image may already hold other data, so the block's size and the position of its size field
  // are counted from here.
  const std::size_t start = image.size();
  image.insert(image.end(), std::begin(kMagic), std::end(kMagic));
  append_le<std::uint32_t>(image, kVersion);
  // A placeholder for the size, which is known only once the entries are appended; the last line
  // overwrites it. One variable named "ab" gives 12 + 3 + 8 = 23.
  append_le<std::uint32_t>(image, static_cast<std::uint32_t>(kHeaderSize));
  for (const auto& [name, record] : map) {
    image.insert(image.end(), name.begin(), name.end());
    image.push_back(0);
    append_le<std::uint32_t>(image, static_cast<std::uint32_t>(record.first));
    append_le<std::uint32_t>(image, static_cast<std::uint32_t>(record.second));
  }
  write_le<std::uint32_t>(image.data() + start + 8, static_cast<std::uint32_t>(image.size() - start));
}

bool SaveVar(std::vector<std::uint8_t>& image) {
  WriteScriptVarBlock(ScriptVariables(), image);
  return true;
}

bool LoadScriptVars(ScriptVarMap& map, std::span<const std::uint8_t> bytes) {
  map.clear();
  const bool ok = WalkBlock(bytes, [&](std::string_view name, std::size_t values) {
    const ScriptVarRecord record{read_le<std::int32_t>(bytes.data() + values),
                                 read_le<std::int32_t>(bytes.data() + values + 4)};
    map.emplace(std::string(name), record);  // keeps the first of two equal names
  });
  // Entries ahead of the faulty one are already in the map by now, so they are dropped again.
  if (!ok) map.clear();
  return ok;
}

bool UpdateScriptVarBlock(std::span<std::uint8_t> bytes, const ScriptVarMap& map) {
  if (map.empty()) return false;
  // A first walk that only checks, so that a block broken near its end is refused before any value
  // is changed. The second walk writes value bytes only, never names or the size, and so meets the
  // same entries and cannot fail.
  if (!WalkBlock(bytes, [](std::string_view, std::size_t) {})) return false;
  WalkBlock(bytes, [&](std::string_view name, std::size_t values) {
    const auto it = map.find(name);
    if (it == map.end()) return;
    write_le<std::uint32_t>(bytes.data() + values, static_cast<std::uint32_t>(it->second.first));
    write_le<std::uint32_t>(bytes.data() + values + 4, static_cast<std::uint32_t>(it->second.second));
  });
  return true;
}
