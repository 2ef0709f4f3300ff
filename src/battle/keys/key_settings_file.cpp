/*
 * Turns the key table into a document of (id, value) pairs and back, and keeps that document on
 * disk. Saving runs from the table through key_settings_bytes to SaveFileW; loading parses the
 * file into a map, which apply_key_pairs checks and puts into a table. That table must already
 * hold its defaults, since a refused direction key falls back on what is there. The sharing lists
 * are not rebuilt here, so the caller does that afterwards.
 */
#include "battle/keys/key_settings_file.h"

#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "battle/keys/key_table.h"
#include "battle/scene/key_table_walks.h"
#include "battle/services/reserved_keys.h"
#include "core/log.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::data {
namespace {

constexpr int direction_word_1 = -1;
constexpr int direction_word_2 = -2;
// The key and pad bytes of a key word; the two bytes above them stay 0.
constexpr std::uint32_t key_word_mask = 0xFFFF;

// The cast keeps all 32 bits: a direction word of 0xD0CDC8CB is stored as -791820085, and the cast
// back in apply_key_pairs restores it.
void put_pair(vdl::writer_t& out, int id, std::uint32_t value) {
  out.put_int(id);
  out.put_int(static_cast<std::int32_t>(value));
}

// A direction word whose refused key bytes keep the current ones.
std::uint32_t checked_direction_word(int id, std::uint32_t stored, std::uint32_t current) {
  std::uint32_t word = 0;
  // Each byte is judged alone, so one refused key does not cost the other three. The log numbers
  // the keys 0 to 7 across both words: byte 2 of id -2 is key 6.
  for (int i = 0; i < 4; ++i) {
    std::uint32_t byte = stored >> (8 * i) & 0xFF;
    if (battle::is_reserved_key(static_cast<int>(byte))) {
      ErrorPrintf("key settings: direction key %d refuses key %u; it stays as it was", (id == -1 ? 0 : 4) + i, byte);
      byte = current >> (8 * i) & 0xFF;
    }
    word |= byte << (8 * i);
  }
  return word;
}

}  // namespace

std::string key_settings_path() { return MakeFilePathW(1, kKeyConfigFileNumber); }

std::vector<std::uint8_t> key_settings_bytes(const KEYCFG& table) {
  vdl::writer_t out(vdl::writer_t::root_t::array);
  put_pair(out, direction_word_1, table.direction_word(1));
  put_pair(out, direction_word_2, table.direction_word(2));
  std::vector<battle::kind_value_t> pairs;
  battle::write_pairs(table, pairs);
  for (const auto& [id, word] : pairs) put_pair(out, id, word);
  return out.close();
}

std::optional<key_pairs_t> parse_key_settings(const void* bytes, std::size_t size) {
  vdl::node_t root;
  if (!vdl::parse(root, bytes, size) || !root.is_array() || root.size() < 2) return std::nullopt;
  key_pairs_t pairs;
  const auto elements = root.elements();
  for (std::size_t i = 0; i + 1 < elements.size(); i += 2) {
    const int id = vdl::as_int(elements[i].value()).value_or(0);
    // Id 0 belongs to no binding, so apply_key_pairs passes over a pair whose id could not be
    // read.
    pairs.emplace(id, elements[i + 1].value().get_int(0));
  }
  return pairs;
}

std::optional<key_pairs_t> read_key_settings_file() {
  const std::string path = key_settings_path();
  // A missing file returns without a log line; only one that loads but does not parse is reported.
  if (!LocateFileW(path)) return std::nullopt;
  const FileBuffer file = LoadFileObjectW(path);
  if (!file) return std::nullopt;
  std::optional<key_pairs_t> pairs = parse_key_settings(file.data(), file.size());
  if (!pairs)
    ErrorPrintf("key settings: %s holds no array of pairs (damaged or of another kind); the default keys stay",
                path.c_str());
  return pairs;
}

bool write_key_settings_file(const KEYCFG& table) {
  const std::vector<std::uint8_t> bytes = key_settings_bytes(table);
  return SaveFileW(bytes.size(), true, key_settings_path(), bytes.data());
}

void apply_key_pairs(KEYCFG& table, const key_pairs_t& pairs) {
  // Direction words go straight into the table, while binding words are gathered here and handed
  // to read_pairs in one call.
  std::map<int, std::uint32_t> words;
  for (const auto& [id, value] : pairs) {
    const auto word = static_cast<std::uint32_t>(value);
    if (id == direction_word_1 || id == direction_word_2) {
      const int index = id == direction_word_1 ? 1 : 2;
      table.set_direction_word(index, checked_direction_word(id, word, table.direction_word(index)));
      continue;
    }
    if (table.find(id) == nullptr) continue;
    const int key = static_cast<int>(word & 0xFF);
    // A refused key drops the whole word, so the pad button stored beside it is not applied
    // either.
    if (battle::is_reserved_key(key)) {
      ErrorPrintf("key settings: action %d refuses key %d; it keeps its default", id, key);
      continue;
    }
    // For example 0x00FF021C becomes 0x021C: key 0x1C in the low byte, pad byte 2 above it.
    words.emplace(id, word & key_word_mask);
  }
  battle::read_pairs(table, words);
  // Without a single direction key the player could not take a step: such a file (every key 0, say)
  // leaves the direction keys at their defaults.
  if (table.direction_word(1) == 0 && table.direction_word(2) == 0) {
    // The table's own direction keys are overwritten by now, so the defaults come from a fresh
    // object. KEYCFG::instance() cannot supply them: its first call may be the one running this
    // code, and would be entered again.
    KEYCFG defaults;
    defaults.set_defaults();
    ErrorPrintf("key settings: no direction key is set; the default direction keys stay");
    table.set_direction_word(1, defaults.direction_word(1));
    table.set_direction_word(2, defaults.direction_word(2));
  }
}

}  // namespace sorvane::data
