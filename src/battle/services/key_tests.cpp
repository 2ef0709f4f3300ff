/*
 * Reads the shared DIApplication state and keeps none of its own. The keyboard tests pass a
 * single-key predicate through with_partner, which repeats it for the twin key; the pad tests turn
 * the 1-based button into a 0-based index. The binding tests only choose which field of the
 * binding goes to which of these.
 */
#include "battle/services/key_tests.h"

#include "battle/keys/overlapable.h"
#include "core/input.h"
#include "device/input/di_application.h"

namespace sorvane::battle {
namespace {

bool key_trigger(int code) { return DIApplication::Instance().KeyTrigger(code); }

bool key_release(int code) {
  const DIApplication& in = DIApplication::Instance();
  // The arrays are indexed directly below, so the range must be checked first.
  if (code <= 0 || code >= DIApplication::kKeyCount) return false;
  return (in.prevKeyState[code] & DIApplication::kDown) != 0 && (in.keyState[code] & DIApplication::kDown) == 0;
}

bool key_down(int code) { return DIApplication::Instance().KeyDown(code); }

// The key or its twin passes the test.
template <class Test>
bool with_partner(int code, Test test) {
  if (code == 0) return false;
  // Each key is judged alone: pressing right Shift while left Shift is already held still counts
  // as a new press.
  if (test(code)) return true;
  const int partner = input::partner_key(code);
  return partner != 0 && test(partner);
}

}  // namespace

bool key_pressed(int code) { return with_partner(code, key_trigger); }
bool key_released(int code) { return with_partner(code, key_release); }

bool key_held(int device, int code) {
  if (device == device_keyboard) return with_partner(code, key_down);
  // Code 0 has to be refused before the subtraction, or it would ask for button -1.
  if (device == device_pad) return code != 0 && DIApplication::Instance().PadButtonDown(code - 1);
  return false;
}

bool pad_skip_held(int button) { return input::device_mode_bits() == 0 && key_held(device_pad, button); }

bool pad_pressed(int button) { return button != 0 && DIApplication::Instance().PadButtonTrigger(button - 1); }

bool pad_released(int button) {
  const DIApplication& in = DIApplication::Instance();
  const int index = button - 1;
  // Button 0 gives index -1 and stops here; button 1 reads slot 0.
  if (index < 0 || index >= DIApplication::kPadButtonCount) return false;
  return (in.prevPadButton[index] & DIApplication::kDown) != 0 && (in.padButton[index] & DIApplication::kDown) == 0;
}

bool binding_key_held(const data::overlapable_t& binding) { return key_held(device_keyboard, binding.key); }

bool binding_pad_pressed(const data::overlapable_t& binding) { return pad_pressed(binding.pad_button); }

bool binding_pressed(const data::overlapable_t& binding, int device) {
  if (device == device_keyboard) return key_pressed(binding.key);
  if (device == device_pad) return binding_pad_pressed(binding);
  return false;
}

}  // namespace sorvane::battle
