// The input layer over the device's input state: key twins, the skip action, the device mode and
// the direction-key groups. The device layer fills in the state through input::source_t; until it
// does, no key is down and there is no input owner.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace sorvane::input {

// Keyboard codes used by the input layer (DirectInput numbering).
enum : std::uint8_t {
  key_lcontrol = 0x1D,
  key_lshift = 0x2A,
  key_rshift = 0x36,
  key_lmenu = 0x38,
  key_rcontrol = 0x9D,
  key_up = 0xC8,
  key_left = 0xCB,
  key_right = 0xCD,
  key_down = 0xD0,
  key_rmenu = 0xB8,
  key_lwin = 0xDB,
  key_rwin = 0xDC,
};

// What the device layer provides: 256 keyboard bytes (bit 7 = down), pad buttons, the input owner.
class source_t {
 public:
  virtual ~source_t() = default;
  virtual const std::uint8_t* keys() const = 0;        // 256 bytes
  virtual bool pad_button_down(int button) const = 0;  // 0..127
  virtual bool has_owner() const = 0;                  // an input owner exists
  virtual std::uint32_t owner_flags() const = 0;       // its flags word
};

// Installs the device's state (null: none). The source must outlive its installation.
void set_source(const source_t* source);
const source_t* get_source();

// True while the key's byte has bit 7 set.
bool is_key_down(std::uint8_t code);

// The other-side twin of a modifier key (29<->157, 42<->54, 56<->184, 219<->220), else 0.
int partner_key(int code);
// The left twin of a right-hand modifier (54->42, 157->29, 184->56, 220->219); others unchanged.
int to_left_key(int code);

// Bits 16-17 of the input owner's flags (the pad page), shifted down; 0 without an owner.
int device_mode_bits();

// The pad button that acts as the skip action (default 2).
void set_skip_pad_button(int button);
int skip_pad_button();

// Something else that can report the skip action and the pointer hold as held.
class hold_provider_t {
 public:
  virtual ~hold_provider_t() = default;
  virtual bool skip_held() const = 0;
  virtual bool pointer_held() const { return false; }
};
// Registers a provider; the handle removes it.
int push_hold_provider(std::shared_ptr<const hold_provider_t> provider);
void remove_hold_provider(int handle);
bool is_pointer_hold_provided();

// The skip action is held: left or right Ctrl, the pad's skip button while the device mode bits
// are 0, or a hold provider says so.
bool is_skip_held();

// Direction-key groups: byte 0 left, 1 up, 2 right, 3 down.
using direction_keys_t = std::array<std::uint8_t, 4>;
// Registers a group in list 1 or 2; returns its id (last id + 1, 1 for an empty list), 0 for a bad list.
int push_direction_keys(int list, const direction_keys_t& keys);
void remove_direction_keys(int list, int id);
// The group registered last in list 1; the arrow keys when list 1 is empty.
direction_keys_t main_direction_keys();
// The group registered last in list 2; no keys (all 0) when list 2 is empty.
direction_keys_t second_direction_keys();

// The pointer-hold record; reset means index -1, second index -1, both times -1.0.
struct pointer_hold_t {
  bool flag = false;
  int index = -1;
  int second_index = -1;
  double time = -1.0;
  double second_time = -1.0;
  void reset() { *this = pointer_hold_t{}; }
};
pointer_hold_t& pointer_hold();

// The pointer device as the input state reports it.
struct input_t {
  struct direction_t {
    int direction = -1;  // -1 none
    int kind = 0;
    float angle = 0.0f;
  };
  struct cursor_t {
    int x = 0;
    int y = 0;
    bool inside = false;
    int wheel = 0;
    direction_t direction;
  };
};

// The direction record of the main direction keys held (0 up, 2 right, 4 down, 6 left, the odd
// numbers between; kind 1, the angle in radians clockwise from up); direction -1 when none is held
// or opposite keys cancel out.
input_t::direction_t key_direction();

// Clears the direction groups, hold providers, skip button and pointer hold (tests, shutdown).
void reset_for_tests();

}  // namespace sorvane::input
