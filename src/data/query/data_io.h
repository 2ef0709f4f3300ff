// The answer of the game-data query interface from the saved game state alone: the camp opened
// from a script between battles gets one, and the battle's answer derives from it. Questions about
// the floor, the field or a running turn get the fixed negative answers.
#pragma once

#include "data/query/camp_io.h"

namespace sorvane::data {

// Functions with a body here consult no saved data; the others are worked out in data_io.cpp. The
// defaults of status_with_item, status_of and item_use_state are inherited and lead back to status
// and can_use_item of this class. Internal calls stay virtual, so overriding a small question such
// as active_player changes the larger answers built on it.
class io_t : public camp::io_t {
 public:
  // equip_element passes this answer on to data::equip, so an override reaches the equip step too.
  bool in_battle() override { return false; }
  floor_objects_t floor_objects() override { return {}; }
  bool menu_allowed() override { return true; }
  // status, level_info, base_status, player_skills and the equip functions take the unit id from
  // here.
  std::int32_t active_player() override;
  hp_t hp() override;
  mp_t mp() override;
  level_info_t level_info() override;
  std::array<double, 4>& base_status(std::array<double, 4>& out) override;
  status_view_t& status(status_view_t& out, const item_t* trial, bool trial_in_hand, std::int32_t colour) override;
  std::vector<std::int32_t> field_valets() override { return {}; }
  // Agrees with the empty list of field_valets above; an override of one calls for an override of
  // the other.
  std::int32_t field_valet_count() override { return 0; }
  std::vector<party_member_t> party_members() override { return {}; }
  gauge_t valet_points(std::int32_t valet) override;
  bool is_valet_on_field(std::int32_t) override { return false; }
  std::vector<std::int32_t> player_skills() override;
  std::vector<skill_ref_t> deviltry() override;
  // Callers get a null pointer here and must test it before use.
  std::shared_ptr<draw::node_t> cell_marker() override { return nullptr; }
  preview_t skill_targets(skill_t) override { return {}; }
  preview_t skill_targets_with(skill_t, skill_t) override { return {}; }
  bool can_use_skill(skill_t) override { return false; }
  // Matches the refusal of can_use_skill, so a caller that skips the question still changes
  // nothing.
  result_id use_skill(skill_t, input_t*) override { return not_possible; }
  text_t deviltry_text(const std::int32_t*) override { return {}; }
  bool skill_available(skill_t) override { return false; }
  result_id use_skill2(skill_t, input_t*) override { return not_possible; }
  bool can_take_item(const item_t* item) override;
  result_id take_item(const item_t* item) override;
  bool can_remove_item(lazy_items_t* list, std::size_t index) override;
  change_t& remove_item(change_t& out, lazy_items_t* list, std::size_t index, std::int32_t count) override;
  bool can_refine(lazy_items_t* list, std::size_t index, std::int32_t delta) override;
  change_t& refine(change_t& out, lazy_items_t* list, std::size_t index, std::int32_t delta) override;
  bool can_move_item(lazy_items_t* to, lazy_items_t* from, std::size_t index) override;
  result_id move_item(lazy_items_t* to, lazy_items_t* from, std::size_t index, bool all) override;
  bool spare_37(std::int32_t) override { return false; }
  // Unlike the fixed refusals around it this check passes, and message keeps what the caller put
  // in it.
  bool unit_check(std::int32_t, text_t&) override { return true; }
  bool can_item_skill(std::size_t, int) override { return false; }
  bool item_skill_allowed(std::size_t, int) override { return false; }
  bool can_use_item(std::size_t index) override;
  bool item_check_43(std::size_t, bool) override { return false; }
  bool can_equip(std::size_t index, bool allow_cursed) override;
  bool can_unequip(std::size_t index, bool allow_cursed) override;
  // Refused along with drop_item below, whose bool reference stays unwritten.
  bool can_drop_item(std::size_t) override { return false; }
  result_id use_item(std::size_t index, input_t* input, const item_t* before, const item_t* after) override;
  result_id item_action(std::size_t, input_t*, int) override { return not_possible; }
  result_id use_item_at(std::size_t, std::int32_t, input_t*) override { return not_possible; }
  result_id equip(std::size_t index, input_t* input) override;
  result_id unequip(std::size_t index) override;
  result_id drop_item(std::size_t, bool&) override { return not_possible; }
  bool is_usable_item(const item_t*) override { return false; }
  bool item_check_54(const item_t*) override { return false; }
  bool can_pick_up_and_equip(const item_t*) override { return false; }
  bool can_pick_up(const item_t*) override { return false; }
  bool item_check_57(std::size_t) override { return false; }
  bool check_58(const item_t*) override { return false; }
  bool has_trap(unit_record_t) override { return false; }
  // The item pointers may be null here, as nothing is read through them.
  result_id use_floor_item(const item_t*, input_t*, const item_t*, const item_t*) override { return not_possible; }
  result_id floor_item_action(std::int32_t, std::int32_t, input_t*, int) override { return not_possible; }
  result_id use_floor_item_at(const item_t*, std::int32_t, input_t*) override { return not_possible; }
  result_id pick_up_and_equip(const item_t*, std::int32_t, input_t*) override { return not_possible; }
  result_id pick_up(const item_t*, bool&) override { return not_possible; }
  result_id swap_item(const item_t*, bool&, std::size_t) override { return not_possible; }
  result_id operate_trap(unit_record_t) override { return not_possible; }
  // Gives nothing, which is 0, and not the negative not_possible: both lists are ignored and no
  // change is made.
  result_id apply_party(input_t*, const std::vector<std::int32_t>&, const std::vector<std::int32_t>&) override {
    return nothing;
  }
  // The callback is discarded without being run, so work that must happen cannot be left to it.
  void show_message(const text_t&, std::function<void()>) override {}
  void log_text(const text_t&) override {}

  // Slots 70 and 71.
  virtual std::array<double, 4>& status_modifiers(std::array<double, 4>& out, const std::array<double, 4>& base);
  // equip_element wraps this in a lambda, so data::equip can ask while it runs and the override of
  // a derived class answers. status likewise calls status_modifiers virtually with the base
  // values, so an override there can alter the current totals.
  virtual bool has_ability_107() { return true; }

  // The equip step both answers share: 1, or 2 when the curse took hold.
  std::int32_t equip_element(std::size_t index);
};

}  // namespace sorvane::data
