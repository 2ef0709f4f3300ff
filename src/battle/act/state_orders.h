// The orders of the play flavour that show a unit's changed state on their own: its new look, the
// party's TP, and its actor hidden near the player and shown again once the player left; with the
// footer a new look carries. Its HP bar and what it says are the orders of a change of HP.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/act/hp_orders.h"
#include "battle/act/toppable.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::act {

// The footer of a changed look: the name of the new form (empty for none), HP, maximum HP, dying.
struct footer_value_t {
  std::string text;
  double hp = 0.0;
  double max_hp = 0.0;
  std::int32_t dying = 0;
};

// A new look of a unit's actor after its record changed.
class modify_actor_t final : public toppable_t {
 public:
  modify_actor_t(binding_t bound, gameid::UNIT_ID id, const stratum::cell_rect_t& cells, std::int32_t actor,
                 float look_scale, bool is_special, bool only_disguise, std::int32_t marker_kind, footer_value_t shown)
      : toppable_t(std::move(bound)),
        target(id),
        area(cells),
        actor_id(actor),
        scale(look_scale),
        special(is_special),
        disguise_only(only_disguise),
        marker(marker_kind),
        footer(std::move(shown)) {}
  std::string describe() const override;
  gameid::UNIT_ID target;
  stratum::cell_rect_t area;
  std::int32_t actor_id;
  float scale;
  bool special, disguise_only;
  std::int32_t marker;
  footer_value_t footer;
};

// The party's TP gauge of a unit: the new value and its maximum.
class change_tp_t final : public toppable_t {
 public:
  change_tp_t(binding_t bound, std::int32_t value, std::int32_t maximum)
      : toppable_t(std::move(bound)), tp(value), max_tp(maximum) {}
  std::string describe() const override;
  std::int32_t tp, max_tp;
};

// A unit's actor hidden while the token lives; fading: the form that waits for a fading actor.
class hide_t final : public toppable_t {
 public:
  hide_t(binding_t bound, gameid::UNIT_ID id, std::shared_ptr<void> held, std::int32_t hide_mode, bool is_fading)
      : toppable_t(std::move(bound)), target(id), token(std::move(held)), mode(hide_mode), fading(is_fading) {}
  std::string describe() const override;
  gameid::UNIT_ID target;
  std::shared_ptr<void> token;
  std::int32_t mode;
  bool fading;
};

// A unit's actor shown again under a presentation handle.
class show_t final : public toppable_t {
 public:
  show_t(binding_t bound, gameid::UNIT_ID id, std::shared_ptr<void> held)
      : toppable_t(std::move(bound)), target(id), handle(std::move(held)) {}
  std::string describe() const override;
  gameid::UNIT_ID target;
  std::shared_ptr<void> handle;
};

// Keeps a handle alive for a while after the order plays.
class waited_discard_t final : public toppable_t {
 public:
  waited_discard_t(binding_t bound, std::shared_ptr<void> held, double wait)
      : toppable_t(std::move(bound)), handle(std::move(held)), seconds(wait) {}
  std::string describe() const override;
  std::shared_ptr<void> handle;
  double seconds;
};

}  // namespace sorvane::battle::act
