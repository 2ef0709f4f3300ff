// The game-data query interface over a running battle: the camp menus opened inside a dungeon and the
// scene node's fixed-skill command ask it instead of the saved data. HP, MP and the valets come from
// the units on the field, skills are tested and used by the player unit, the skill menus see the
// reach of a skill on the floor grid, and a chosen skill or item becomes the player's turn. The item
// and floor operations are in item_operations.cpp.
//
// The camp may keep one of these after the battle has gone, so it holds the battle and its scene node
// weakly: once either is gone it answers as a battle without a player.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "data/query/data_io.h"
#include "stratum/horizontal.h"

namespace sorvane::battle {
class system_t;
class main_t;
namespace unit {
class unit_t;
class player_unit_t;
class litem_t;
class ltrap_t;
}  // namespace unit
namespace logic {
class context_t;
}

// The arrow length of a skill shown to a player facing dir (0 north, clockwise): a short-ranged skill
// (|rate| < 1) reaches range - 0.9, capped at 4.0 ahead and 3.75 behind; a long one range - 0.15,
// stretched by 0.8 northward and 1.2 southward.
float arrow_length(int dir, float rate, std::int32_t range);

class io_t;
// A query object over the running battle and its scene node; empty when no battle process holds a
// battle or that battle has no scene node (the camp then answers from the saved data).
std::shared_ptr<io_t> make_battle_io();

class io_t : public data::io_t {
 public:
  // Each one counts as one action: making it advances the battle's action serial.
  io_t(const std::shared_ptr<system_t>& system, const std::shared_ptr<main_t>& main);
  // One over the battle and its scene node (when it has one), as the rules engine's item entries and
  // the camp make it.
  static io_t over(system_t& battle);

  bool in_battle() override { return true; }
  data::floor_objects_t floor_objects() override;
  bool menu_allowed() override;
  bool has_ability_37() override;
  bool floor_flag() override;
  hp_t hp() override;
  mp_t mp() override;
  std::array<double, 4>& base_status(std::array<double, 4>& out) override;
  std::vector<std::int32_t> field_valets() override;
  std::int32_t field_valet_count() override;
  std::vector<party_member_t> party_members() override;
  gauge_t valet_points(std::int32_t valet) override;
  bool is_valet_on_field(std::int32_t valet) override;
  std::vector<std::int32_t> player_skills() override;
  std::vector<data::skill_ref_t> deviltry() override;
  std::shared_ptr<draw::node_t> cell_marker() override;
  preview_t skill_targets(skill_t skill) override;
  preview_t skill_targets_with(skill_t skill, skill_t second) override;
  bool can_use_skill(skill_t skill) override;
  result_id use_skill(skill_t skill, input_t* input) override;
  text_t deviltry_text(const std::int32_t* deviltry_skill) override;
  bool skill_available(skill_t skill) override;
  result_id use_skill2(skill_t skill, input_t* input) override { return use_skill(skill, input); }
  bool unit_check(std::int32_t unit, text_t& message) override;
  void show_message(const text_t& text, std::function<void()> on_close) override;
  void log_text(const text_t& text) override;
  std::array<double, 4>& status_modifiers(std::array<double, 4>& out, const std::array<double, 4>& base) override;
  bool has_ability_107() override;

  // Item and floor operations.
  bool can_item_skill(std::size_t index, int action) override;
  bool item_skill_allowed(std::size_t index, int action) override;
  bool can_use_item(std::size_t index) override { return item_use_state(index) > 0; }
  std::int32_t item_use_state(std::size_t index) override;
  bool item_check_43(std::size_t index, bool strict) override;
  bool can_drop_item(std::size_t index) override;
  result_id use_item(std::size_t index, input_t* input, const data::item_t* before, const data::item_t* after) override;
  result_id item_action(std::size_t index, input_t* input, int action) override;
  result_id use_item_at(std::size_t index, std::int32_t target, input_t* input) override;
  result_id equip(std::size_t index, input_t* input) override;
  result_id unequip(std::size_t index) override;
  result_id drop_item(std::size_t index, bool& out) override;
  bool is_usable_item(const data::item_t* item) override;
  bool item_check_54(const data::item_t* item) override;
  bool can_pick_up_and_equip(const data::item_t* floor_item) override;
  bool can_pick_up(const data::item_t* floor_item) override;
  bool item_check_57(std::size_t index) override;
  bool check_58(const data::item_t* item) override;
  bool has_trap(data::unit_record_t trap) override;
  result_id use_floor_item(const data::item_t* floor_item, input_t* input, const data::item_t* before,
                           const data::item_t* after) override;
  result_id floor_item_action(std::int32_t item_id, std::int32_t ignored, input_t* input, int action) override;
  result_id use_floor_item_at(const data::item_t* floor_item, std::int32_t target, input_t* input) override;
  result_id pick_up_and_equip(const data::item_t* floor_item, std::int32_t ignored, input_t* input) override;
  result_id pick_up(const data::item_t* floor_item, bool& out) override;
  result_id swap_item(const data::item_t* floor_item, bool& out, std::size_t index) override;
  result_id operate_trap(data::unit_record_t trap) override;
  result_id apply_party(input_t* input, const std::vector<std::int32_t>& old_party,
                        const std::vector<std::int32_t>& new_party) override;

  // The way every skill or item chosen in the camp becomes the player's action: an instant action is
  // used at once and its orders played; any other runs the player's whole action turn.
  result_id perform_player_action(unit::player_unit_t& player, input_t* input, logic::context_t& context);
  // The skill's reach on the floor grid: the grid lines, the reach without its targets in orange, the
  // target cells in yellow and the direction over the skill's area; null without a player.
  preview_t reach_preview(const skill_t& skill, const skill_t* second, bool with_arrow);

  // The btSkill record of an item action code (-1 to 2), null for any other code.
  static data::skill_record_t action_skill(int code);
  // The effect an item carries into an item action, by its btUnit record; skill 0x10000030 when the
  // record or the chosen skill is missing.
  static data::skill_record_t item_action_skill(std::int32_t item_id);

  // What a prepared item action throws.
  struct prepared_action_t {
    std::shared_ptr<unit::unit_t> user;
    std::shared_ptr<unit::litem_t> thrown;
    data::skill_record_t action_skill;
    data::skill_record_t item_skill;
    std::shared_ptr<void> presentation;
  };
  // Takes the belonging (one piece of a stack) out and lays it on the player's cell as a hidden floor
  // object ready to be thrown; false when something needed is missing.
  bool prepare_item_action(std::size_t index, int action, prepared_action_t& out);
  // The item use as the player's action, with the identification or exchange follow-up of its use class.
  result_id perform_item_use(unit::player_unit_t& player, const data::item_t& item, logic::context_t& context,
                             input_t* input, const data::item_t* before, const data::item_t* after);
  // Picks up the floor object of the item; 2 on success, -1 otherwise.
  std::int32_t pick_up_floor_item(const data::item_t& floor_item, std::int32_t* equip_result, bool equip,
                                  horizontal_t<int>* position, std::size_t* new_index);
  // The item lying in the player's area: the first equal one, else the first of the same kind.
  std::shared_ptr<unit::litem_t> find_floor_item(const data::item_t& item);
  std::shared_ptr<unit::ltrap_t> find_trap(const data::unit_record_t& trap);
  // The player's state markers refreshed and the HP gauge brought up to date.
  void refresh_player_gauge();
  // The message of the player's first worn set bonus (passive kinds 58, then 59), 0 without one.
  std::int32_t set_bonus_message();

  std::shared_ptr<system_t> battle() const;
  std::shared_ptr<main_t> scene() const { return main_.lock(); }
  // The player of the battle, null without one or once the battle or its scene node is gone.
  std::shared_ptr<unit::player_unit_t> player() const;

 private:
  result_id finish_equip(const std::shared_ptr<void>& chain, std::int32_t equip_result, input_t* input);
  // The player's action turn run by the scene node with the context.
  result_id run_action_turn(unit::player_unit_t& player, input_t* input, logic::context_t& context);
  bool item_action_test(std::size_t index, int action, bool allowed);
  // The free cell near the player where the item would be put down.
  static std::optional<horizontal_t<int>> drop_cell(unit::player_unit_t& pc, const data::item_t& item);

  std::weak_ptr<system_t> system_;
  std::weak_ptr<main_t> main_;
  bool scene_given_;  // made with a scene node: once it is gone the battle counts as gone too
};

}  // namespace sorvane::battle
