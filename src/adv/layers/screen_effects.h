// The effect runtime as the scenario and title screens reach it: the frame's advance (view and lights
// refreshed, every effect updated under a run mask), the draw entry's refresh, the draw pass of one
// layer, the view marked stale, and clearing at a game reset. The runtime sits above the scenario and
// puts its object in the slot when it starts; until then (and in a run without it) the null object
// does nothing and logs once that there is no effect runtime in this run.
#pragma once

#include <cstdint>

#include "core/absent_part_notice.h"
#include "core/service_slot.h"

class screen_effects_t {
 public:
  virtual ~screen_effects_t() = default;
  // Refreshes the effect view and lights, then updates every effect by dt while only effects whose
  // update mask meets `run_mask` advance.
  virtual void advance(double dt, std::uint32_t run_mask) = 0;
  // Refreshes the effect view and lights before a screen draws effects.
  virtual void refresh() = 0;
  // The draw pass of an effect layer with the draw mask.
  virtual void draw_layer(int layer, std::uint32_t mask) = 0;
  virtual void mark_view_stale() = 0;
  // Deletes every effect and resets the runtime.
  virtual void clear_all() = 0;
};

class null_screen_effects_t final : public screen_effects_t {
 public:
  void advance(double, std::uint32_t) override { notice.Note(); }
  void refresh() override { notice.Note(); }
  void draw_layer(int, std::uint32_t) override { notice.Note(); }
  void mark_view_stale() override { notice.Note(); }
  void clear_all() override { notice.Note(); }

  AbsentPartNotice notice{"effect runtime"};
};

using screen_effects_slot_t = ServiceSlot<screen_effects_t, null_screen_effects_t>;

// The program's one slot.
screen_effects_slot_t& ScreenEffects();

// The run and draw mask of the scenario's own effects.
inline constexpr std::uint32_t kScenarioEffectMask = 0x80000000u;
