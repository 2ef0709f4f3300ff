/*
 * Answers whether keys, the skip action and direction keys are held, reading the installed source
 * afresh at each query. Other code can add to the answers by registering hold providers and
 * direction-key groups, which stay until removed by their handle or id. All of this is kept in
 * plain globals without a lock, so calls from several threads need locking of their own.
 */
#include "core/input.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace sorvane::input {

namespace {

const source_t* g_source = nullptr;
int g_skip_pad_button = 2;

struct provider_entry_t {
  int handle;
  // Shared ownership keeps a provider alive while it is registered.
  std::shared_ptr<const hold_provider_t> provider;
};
std::vector<provider_entry_t> g_providers;
int g_last_provider = 0;

struct direction_entry_t {
  int id;
  direction_keys_t keys;
};
// Index 0 is list 1 and index 1 is list 2; direction_list does the shift and gives null for other
// numbers.
std::vector<direction_entry_t> g_direction_lists[2];

pointer_hold_t g_pointer_hold;

std::vector<direction_entry_t>* direction_list(int list) {
  if (list == 1 || list == 2) {
    return &g_direction_lists[list - 1];
  }
  return nullptr;
}

}  // namespace

void set_source(const source_t* source) { g_source = source; }
const source_t* get_source() { return g_source; }

// A uint8_t index cannot leave the 256 bytes of keys().
bool is_key_down(std::uint8_t code) { return g_source && (g_source->keys()[code] & 0x80) != 0; }

int partner_key(int code) {
  switch (code) {
    case 29:
      return 157;
    case 157:
      return 29;
    case 42:
      return 54;
    case 54:
      return 42;
    case 56:
      return 184;
    case 184:
      return 56;
    case 219:
      return 220;
    case 220:
      return 219;
    default:
      return 0;
  }
}

int to_left_key(int code) {
  switch (code) {
    case 54:
      return 42;
    case 157:
      return 29;
    case 184:
      return 56;
    case 220:
      return 219;
    default:
      return code;
  }
}

int device_mode_bits() {
  if (!g_source || !g_source->has_owner()) {
    return 0;
  }
  // Flags 0x21234 give 0x20000 after the mask and 2 after the shift.
  return static_cast<int>((g_source->owner_flags() & 0x30000u) >> 16);
}

void set_skip_pad_button(int button) { g_skip_pad_button = button; }
int skip_pad_button() { return g_skip_pad_button; }

int push_hold_provider(std::shared_ptr<const hold_provider_t> provider) {
  // The counter goes up before use, so the first handle is 1, and removing a provider does not
  // free its number for reuse.
  g_providers.push_back({++g_last_provider, std::move(provider)});
  return g_last_provider;
}

void remove_hold_provider(int handle) {
  std::erase_if(g_providers, [&](const provider_entry_t& e) { return e.handle == handle; });
}

bool is_pointer_hold_provided() {
  return std::any_of(g_providers.begin(), g_providers.end(),
                     [](const provider_entry_t& e) { return e.provider && e.provider->pointer_held(); });
}

bool is_skip_held() {
  if (is_key_down(key_lcontrol) || is_key_down(key_rcontrol)) {
    return true;
  }
  // A button outside 0 to 127, such as -1, switches the pad's part off. Without an owner the mode
  // bits are 0, so the pad still counts.
  if (g_source && device_mode_bits() == 0 && g_skip_pad_button >= 0 && g_skip_pad_button < 128 &&
      g_source->pad_button_down(g_skip_pad_button)) {
    return true;
  }
  return std::any_of(g_providers.begin(), g_providers.end(),
                     [](const provider_entry_t& e) { return e.provider && e.provider->skip_held(); });
}

int push_direction_keys(int list, const direction_keys_t& keys) {
  auto* entries = direction_list(list);
  if (!entries) {
    return 0;
  }
  // Ids can come back: with 1, 2 and 3 registered, removing 3 makes the next group 3 again. An id
  // must therefore not be used after its removal.
  const int id = entries->empty() ? 1 : entries->back().id + 1;
  entries->push_back({id, keys});
  return id;
}

void remove_direction_keys(int list, int id) {
  if (auto* entries = direction_list(list)) {
    std::erase_if(*entries, [&](const direction_entry_t& e) { return e.id == id; });
  }
}

direction_keys_t main_direction_keys() {
  const auto& entries = g_direction_lists[0];
  if (entries.empty()) {
    return {key_left, key_up, key_right, key_down};
  }
  return entries.back().keys;
}

input_t::direction_t key_direction() {
  const direction_keys_t keys = main_direction_keys();
  // Code 0 marks an unused slot in a group and never counts as down.
  const auto down = [](std::uint8_t code) { return code != 0 && is_key_down(code); };
  const int dx = (down(keys[2]) ? 1 : 0) - (down(keys[0]) ? 1 : 0);
  const int dy = (down(keys[3]) ? 1 : 0) - (down(keys[1]) ? 1 : 0);
  // Indexed by (dy + 1) * 3 + (dx + 1).
  static constexpr int directions[9] = {7, 0, 1, 6, -1, 2, 5, 4, 3};
  input_t::direction_t record;
  // Up and right give dx 1 and dy -1, index 2 and direction 1. No keys, or left with right, give
  // index 4, the -1 in the middle.
  record.direction = directions[(dy + 1) * 3 + (dx + 1)];
  if (record.direction >= 0) {
    record.kind = 1;
    // One step is an eighth of a turn, pi/4, so direction 2 (right) is about 1.57.
    record.angle = static_cast<float>(record.direction) * 0.785398163f;
  }
  return record;
}

direction_keys_t second_direction_keys() {
  const auto& entries = g_direction_lists[1];
  if (entries.empty()) {
    return {0, 0, 0, 0};
  }
  return entries.back().keys;
}

pointer_hold_t& pointer_hold() { return g_pointer_hold; }

// The installed source stays; set_source(nullptr) takes it out.
void reset_for_tests() {
  g_providers.clear();
  g_last_provider = 0;
  g_direction_lists[0].clear();
  g_direction_lists[1].clear();
  g_skip_pad_button = 2;
  g_pointer_hold.reset();
}

}  // namespace sorvane::input
