// The raw key and pad tests the battle's bindings are read through: newly pressed, newly released
// and held, each on the input device's state of the current frame. A modifier key also counts
// through its other-side twin (right Shift for left Shift and so on); a pad button is numbered from
// 1 (0 is none). None of them changes anything.
#pragma once

namespace sorvane::data {
struct overlapable_t;
}

namespace sorvane::battle {

inline constexpr int device_keyboard = 1;
inline constexpr int device_pad = 2;
inline constexpr int device_both = -1;

// Down now and up in the previous frame, the key or its twin; false for code 0.
bool key_pressed(int code);
// Down in the previous frame and up now, the key or its twin; false for code 0.
bool key_released(int code);
// Device 1: the key or its twin is down; device 2: pad button code (1-based) is down; code 0 and
// other devices false.
bool key_held(int device, int code);
// The skip action's pad button (1-based, as the key table binds it) is down while the input
// device mode lets the pad act (its mode bits are 0).
bool pad_skip_held(int button);
// Pad button (1-based) newly pressed, newly released; false for 0.
bool pad_pressed(int button);
bool pad_released(int button);

// The binding's keyboard key (or its twin) is down now.
bool binding_key_held(const data::overlapable_t& binding);
// The binding's pad button is down now and was up before.
bool binding_pad_pressed(const data::overlapable_t& binding);
// Device 1: its key newly pressed; device 2: its pad button newly pressed; otherwise false.
bool binding_pressed(const data::overlapable_t& binding, int device);

}  // namespace sorvane::battle
