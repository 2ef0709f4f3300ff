/*
 * Decides when a binding counts as pressed, held or triggered while other bindings share its key
 * or button. Bindings affect each other through shared entries: a failed pressed or held check
 * takes the entries that are down, and triggered then ignores those. Each triggered call tests the
 * states left by earlier calls before it updates them.
 */
#include "battle/keys/overlapable.h"

#include "battle/services/key_tests.h"

namespace sorvane::data {
namespace {

using battle::device_keyboard;
using battle::device_pad;

bool entry_down(int device, const overlapable_t::overlap_t& entry) { return battle::key_held(device, entry.code); }

bool entry_released(int device, const overlapable_t::overlap_t& entry) {
  return device == device_keyboard ? battle::key_released(entry.code) : battle::pad_released(entry.code);
}

}  // namespace

std::uint32_t overlapable_t::key_word() const {
  return static_cast<std::uint32_t>(key) | static_cast<std::uint32_t>(pad_button) << 8 |
         static_cast<std::uint32_t>(spare[0]) << 16 | static_cast<std::uint32_t>(spare[1]) << 24;
}

// Undoes key_word: each cast keeps the low 8 bits, so 0x0341 gives key 0x41, pad button 3 and
// spare bytes 0.
void overlapable_t::set_key_word(std::uint32_t word) {
  key = static_cast<std::uint8_t>(word);
  pad_button = static_cast<std::uint8_t>(word >> 8);
  spare = {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

int overlapable_t::code(int device) const {
  if (device == device_keyboard) return key;
  if (device == device_pad) return pad_button;
  return 0;
}

void overlapable_t::take_down_entries() {
  for (const int device : {device_keyboard, device_pad}) {
    for (const auto& entry : overlaps(device)) {
      if (entry->state != taken && entry_down(device, *entry)) entry->state = taken;
    }
  }
}

bool overlapable_t::pressed(battle::key_latch_t latch) {
  if ((latch.keyboard && battle::binding_pressed(*this, device_keyboard)) ||
      (latch.pad && battle::binding_pressed(*this, device_pad)))
    return true;
  // The latch plays no part in this marking, so entries of a disabled device are taken too.
  take_down_entries();
  return false;
}

bool overlapable_t::held(battle::key_latch_t latch, bool force) {
  if (force || (latch.keyboard && battle::binding_key_held(*this)) ||
      (latch.pad && battle::key_held(device_pad, pad_button)))
    return true;
  take_down_entries();
  return false;
}

void overlapable_t::refresh(battle::key_latch_t latch) {
  for (const int device : {device_keyboard, device_pad}) {
    const bool enabled = device == device_keyboard ? latch.keyboard : latch.pad;
    for (const auto& entry : overlaps(device)) {
      if (entry->state == taken) continue;
      entry->state = enabled && entry_down(device, *entry) ? taken : idle;
    }
  }
}

void overlapable_t::set_states(int device, std::int16_t value) {
  for (const int d : {device_keyboard, device_pad}) {
    if (device != d && device != battle::device_both) continue;
    for (const auto& entry : overlaps(d)) entry->state = value;
  }
}

// With entries, a press first arms an idle entry in update_states, holding it gives false, and its
// release gives true. Taken entries are skipped, so their release does not count, and one armed
// entry still down outweighs the release of another.
bool overlapable_t::test(int device) const {
  const overlaps_t& list = device == device_keyboard ? keyboard_overlaps : pad_overlaps;
  if (list.empty()) return battle::binding_pressed(*this, device);
  bool released = false;
  for (const auto& entry : list) {
    if (entry->state != armed) continue;
    if (entry_down(device, *entry)) return false;
    if (entry_released(device, *entry)) released = true;
  }
  return released;
}

void overlapable_t::update_states(int device, bool enabled, bool fired) {
  if (fired) {
    set_states(device, idle);
    return;
  }
  for (const auto& entry : overlaps(device)) {
    if (!enabled || !entry_down(device, *entry))
      entry->state = idle;
    else if (entry->state == idle)
      entry->state = armed;
  }
}

bool overlapable_t::triggered(battle::key_latch_t latch, bool force) {
  // Both tests must run before the updates, which turn a released entry idle and would lose the
  // release.
  const bool fired = force || (latch.keyboard && test(device_keyboard)) || (latch.pad && test(device_pad));
  update_states(device_keyboard, latch.keyboard, fired);
  update_states(device_pad, latch.pad, fired);
  return fired;
}

}  // namespace sorvane::data

namespace sorvane::battle {

void binding_clear(data::overlapable_t& binding) {
  binding.key = 0;
  binding.pad_button = 0;
  binding.spare = {};
  // Only this binding's references go; an entry shared with another binding lives on in that one's
  // list.
  binding.keyboard_overlaps.clear();
  binding.pad_overlaps.clear();
}

}  // namespace sorvane::battle
