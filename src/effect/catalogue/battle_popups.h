// The battle's pop-up numbers and words (ids 682 to 690): a unit's hit-point change as a row of digits
// rising from it (or slammed down, big), the word of a missed action with one echo and the level-up
// word with two. The pop-up lives one update, in which it hands its billboards to layer 8.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

// The curves of the pop-ups: the label's jump in seconds (up to 1 at 0.15, down to 0.5 at 0.3, a
// bounce to 0.75 at 0.4, then 0.5 from 0.5 on), the label's growth (full at 0.3) and the big digits'
// slam (square, full at 0.2).
float ease_popup_jump(double x);
float ease_popup_grow(double x);
float ease_popup_slam(double x);

namespace efEffect {

class CPopup : public CEffect {
 public:
  static constexpr int kMissLabel = 10;
  static constexpr int kLevelUpLabel = 11;
  static constexpr int kMaxDigits = 10;

  // A label: the miss or the level-up word.
  CPopup(const D3DXVECTOR3& at, int label_kind);
  // A number in the digit row `row_kind` (0 to 4); the sign is dropped.
  CPopup(const D3DXVECTOR3& at, int number, int row_kind, bool big_digits);
  // Spawns the billboards of its kind; always false.
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  std::int64_t remaining = 0;
  int kind;
  int digits[kMaxDigits];
  unsigned digit_count = 0;
  unsigned draw_index = 0;
  int atlas_row = 0;
  bool big = false;

 private:
  void spawn_digits();
  void spawn_label() const;
};

}  // namespace efEffect
