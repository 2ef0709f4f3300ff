/*
 * Turns object ids and seal kinds into printable text by asking an installed lookup, falling back
 * to the id in hexadecimal. The lookup and the ring of hex buffers are shared by all callers.
 */
#include "data/object_names.h"

#include <cstdio>
#include <mutex>

namespace sorvane::data {
namespace {

battle_text_lookup_t& text_lookup() {
  static battle_text_lookup_t lookup;
  return lookup;
}

struct hex_ring_t {
  std::mutex lock;
  char buffers[8][64] = {};
  unsigned position = 0;
};

}  // namespace

void set_battle_text_lookup(battle_text_lookup_t lookup) { text_lookup() = std::move(lookup); }

std::optional<std::string> battle_text(int group, int entry, int element) {
  // Calling an empty std::function would throw, so without a lookup every text counts as absent.
  if (!text_lookup()) return std::nullopt;
  std::optional<std::string> text = text_lookup()(group, entry, element);
  if (text && text->empty()) return std::nullopt;
  return text;
}

const char* id_to_hex_text(std::int32_t id) {
  static hex_ring_t ring;
  // The lock covers choosing and filling a buffer, not the caller's later reading of it.
  std::lock_guard guard(ring.lock);
  char* buffer = ring.buffers[ring.position];
  std::snprintf(buffer, sizeof ring.buffers[0], "0x%08x", static_cast<unsigned>(static_cast<std::uint32_t>(id)));
  ring.position = (ring.position + 1) % 8;
  return buffer;
}

std::optional<std::string> object_name(std::uint32_t id) {
  const std::uint32_t c = id >> 24;
  // 0x26000012 is looked up as 0x12, while 0x24000012 keeps its class byte.
  const std::uint32_t key = (c == 0x26 || c == 0x29 || c == 0x2A) ? (id & 0x00FFFFFFu) : id;
  return battle_text(1, static_cast<int>(key), 0);
}

std::string object_name_text(std::uint32_t id) {
  if (auto text = object_name(id)) return *text;
  return id_to_hex_text(static_cast<std::int32_t>(id));
}

std::string seal_kind_name(int kind) {
  int entry = 0;
  int element = 0;
  switch (kind) {
    case -1:
      return "seal";
    case 0:
      return "none";
    case 2:
      return "weapon_not_use";
    case 22:
      return "protect_not_use";
    case 1:
      entry = 300, element = 5;
      break;
    case 19:
      entry = 301, element = 5;
      break;
    case 21:
      entry = 300, element = 10;
      break;
    case 39:
      entry = 301, element = 10;
      break;
    case 41:
      entry = 312, element = 0;
      break;
    default:
      // Both ranges map to entries 302 to 308: kinds 3 and 23 share entry 302 and differ only in
      // the element, 5 or 10.
      if (kind >= 3 && kind <= 9)
        entry = 299 + kind, element = 5;
      else if (kind >= 23 && kind <= 29)
        entry = 279 + kind, element = 10;
      else
        return id_to_hex_text(kind);
      break;
  }
  if (auto text = battle_text(0, entry, element)) return *text;
  return id_to_hex_text(kind);
}

}  // namespace sorvane::data
