// One binding of the key table: a keyboard key and a pad button, with the sharing entries that tie
// it to the other bindings on the same key or button. Two bindings that share a key hold one entry
// between them; its state tells the tests of either binding what became of the current press:
// idle, armed (pressed while idle, not yet decided) or taken (the press belongs elsewhere). A binding
// with sharing entries fires on the release of an armed press; one without fires on the press.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/keys/key_latch.h"

namespace sorvane::data {

struct overlapable_t {
  struct overlap_t {
    std::int16_t code = 0;   // keyboard code, or 1-based pad button
    std::int16_t state = 0;  // one of the states below
  };
  enum : std::int16_t { idle = 0, armed = 1, taken = 2 };
  using overlaps_t = std::vector<std::shared_ptr<overlap_t>>;

  std::uint8_t key = 0;         // keyboard code, 0 none
  std::uint8_t pad_button = 0;  // 1-based pad button, 0 none
  std::array<std::uint8_t, 2> spare{};
  overlaps_t keyboard_overlaps;
  overlaps_t pad_overlaps;

  // The binding's 32-bit word (little-endian: key, pad button, the two spare bytes).
  std::uint32_t key_word() const;
  void set_key_word(std::uint32_t word);
  // The code on a device (1 keyboard, 2 pad), 0 for others.
  int code(int device) const;
  overlaps_t& overlaps(int device) { return device == 1 ? keyboard_overlaps : pad_overlaps; }

  // Newly pressed on an enabled device; otherwise every entry whose code is down is taken.
  bool pressed(battle::key_latch_t latch);
  // Force, or down on an enabled device; otherwise the same marking as pressed.
  bool held(battle::key_latch_t latch, bool force);
  // The binding's action is given now (force fires without looking at the keys).
  bool triggered(battle::key_latch_t latch, bool force);
  // Entries not taken become taken when their device is enabled and their code is down, else idle.
  void refresh(battle::key_latch_t latch);
  // Every entry of the keyboard (1), the pad (2) or both (-1) takes the state.
  void set_states(int device, std::int16_t value);

  bool test(int device) const;
  void update_states(int device, bool enabled, bool fired);

 private:
  void take_down_entries();
};

}  // namespace sorvane::data

namespace sorvane::battle {

// Clears a binding record: key, button and spare bytes 0, both sharing lists empty.
void binding_clear(data::overlapable_t& binding);

}  // namespace sorvane::battle
