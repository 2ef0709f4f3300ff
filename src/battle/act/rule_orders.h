// The orders the rules make on their own (the loss and alert overlays, marker refreshes, removed,
// flashed, dying, unhugged, mirrored and hidden actors, a unit standing still, the turn's end), each
// with its binding and chaining flags, and the pair-form makers that bind an order to a unit and,
// when given, a second unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/bound_orders.h"
#include "battle/act/toppable.h"
#include "battle/act/unit_orders.h"
#include "stratum/grid.h"

namespace sorvane::battle::act {

// A unit staying in place for a turn; occupies the unit like a move. direction: the way it turns
// first, -1 for none.
class still_t final : public busiable_t {
 public:
  still_t(gameid::UNIT_ID id, std::int32_t facing) : unit(id), direction(facing) {}
  // Turns, then runs in place (motion "RUN") for half its "RUN2" motion, at least 0.375 s and never
  // longer than that motion, while the primary driver stays busy a little over a quarter second.
  void execute(run_context_t& context) override;
  std::string describe() const override;
  gameid::UNIT_ID unit;
  std::int32_t direction;
};

// The end of a turn; reset: the move streak of the move presentation is forgotten.
class turnend_t final : public base_t {
 public:
  turnend_t(bool first_byte, bool reset_byte) : first(first_byte), reset(reset_byte) {}
  // Pushes nothing.
  void execute(run_context_t& context) override;
  std::string describe() const override;
  bool first;
  bool reset;
};

std::shared_ptr<show_loss_t> new_show_loss_t(gameid::UNIT_ID unit, bool flag);
std::shared_ptr<show_alert_t> new_show_alert_t(gameid::UNIT_ID unit, bool flag);
// Unit form with the second flag.
std::shared_ptr<upd_marker_t> new_upd_marker_t(gameid::UNIT_ID unit, std::int32_t value);
// Free form with the second flag.
std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t(gameid::UNIT_ID removed);
// Free form, no flag.
std::shared_ptr<change_dp_t> new_change_dp_t(std::int32_t dp);
std::shared_ptr<flash_unit_t> new_flash_unit_t(gameid::UNIT_ID flashed);
// The DEAD motion of the target, bound to the unit or to the listed units.
std::shared_ptr<dead_anime_t> new_dead_anime_t(gameid::UNIT_ID unit, gameid::UNIT_ID target, double delay);
std::shared_ptr<dead_anime_t> new_dead_anime_t(unit_ids ids, gameid::UNIT_ID target, double delay);
std::shared_ptr<end_hug_t> new_end_hug_t(unit_ids ids, gameid::UNIT_ID unit, horizontal_t<int> cell,
                                         std::int32_t direction);
std::shared_ptr<mirror_t> new_mirror_t(unit_ids ids, const unit::unit_t& copied);
// The first unit's actor ended like a dead one's; bound to the list of both units, or to the first
// alone when there is no second (the one that caused it). second_flag: waited; join: the mode;
// byte_b: quiet; time: the delay.
std::shared_ptr<dead_to_hide_like_t> new_dead_to_hide_like_t(const unit::unit_t& first, const unit::unit_t* second,
                                                             bool second_flag, std::int32_t join, bool byte_a,
                                                             bool byte_b, double time);
std::shared_ptr<still_t> new_still_t(gameid::UNIT_ID unit, std::int32_t value);
std::shared_ptr<turnend_t> new_turnend_t(bool first, bool reset);

// Pair forms: {unit, second} without flags when a second unit is given (non-zero), else the unit
// form, waited.
std::shared_ptr<log_t> new_log_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, const std::string& text,
                                     std::int32_t timing);
std::shared_ptr<log_t> new_log_t_for_at(gameid::UNIT_ID unit, gameid::UNIT_ID second, const std::string& text,
                                        double time);
std::shared_ptr<change_aura_t> new_change_aura_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second,
                                                     std::pair<std::int32_t, float> aura, bool flag);
std::shared_ptr<upd_marker_t> new_upd_marker_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, std::int32_t value);
std::shared_ptr<del_unit_actor_t> new_del_unit_actor_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second,
                                                           gameid::UNIT_ID removed);
std::shared_ptr<footer_t> new_footer_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, gameid::UNIT_ID target,
                                           std::string text);
std::shared_ptr<se_speak_t> new_se_speak_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, gameid::UNIT_ID target,
                                               speech_entries_t speech, std::string sound);
std::shared_ptr<actor_condition_t> new_actor_condition_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second,
                                                             std::vector<std::int32_t> ids, mark_pairs values);
std::shared_ptr<on_enemy_t> new_on_enemy_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second);
std::shared_ptr<speak_t> new_speak_t_for(gameid::UNIT_ID unit, gameid::UNIT_ID second, const speech_entries_t& speech);

}  // namespace sorvane::battle::act
