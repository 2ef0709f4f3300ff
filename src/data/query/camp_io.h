// The game-data query interface of the camp screens and the battle scene: every question and every
// change they make of the game data goes through one object of this abstract class. Outside a
// battle the saved data answers (data::io_t); inside one, the battle's answer derives from it.
// Results double as test answers of the item-list rules and as outcomes handed back to the menu.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/basic_string.h"
#include "core/scene/inputter.h"
#include "data/records.h"
#include "data/state/containers.h"
#include "data/state/item.h"

namespace sorvane::draw {
// A declaration is enough here, since shared_ptr can hold an incomplete type.
class node_t;  // a drawing node of the dungeon view, owned by the battle interface
}

namespace sorvane::data {

// What lies at the player's cell.
struct floor_objects_t {
  std::vector<item_t> items;
  std::vector<unit_record_t> others;
};

}  // namespace sorvane::data

namespace sorvane::camp {

// Many changes have a matching can_ question, and the change need not repeat its test:
// data::io_t::take_item, for one, checks its pointer and nothing else. Callers ask first and then
// act. List elements are named by index, so an index should be taken afresh after a change to that
// list.
class io_t {
 public:
  // An unscoped enum with a fixed type, so its values convert to the plain int32 in
  // change_t::result without a cast.
  enum result_id : std::int32_t {
    not_possible = -1,
    nothing = 0,
    done = 1,
    done_close = 2,
    done_close_parent = 3,
    // data::io_t::use_item gives this in place of done when erase_one returns false.
    done_element_gone = 4,
    done_to_command = 5,
    done_turn_taken = 6,
    not_equipped = 7,
    no_unit = 8,
    stuck = 9,
  };
  using text_t = sorvane::basic_string_t<char>;
  using input_t = inputter::state_t;
  using skill_t = data::skill_record_t;  // may be null

  // In data::io_t, needed is at least 1 below the level limit; at the limit exp and needed both
  // stay 0.
  struct level_info_t {
    std::int32_t unit = 0;
    std::int32_t level = 0;
    std::int32_t best_level = 0;
    std::int32_t exp = 0;
    std::int32_t needed = 0;
    std::int32_t unused = 0;
    bool valid = true;
  };
  // In data::io_t, difference stays zero when status gets no trial item, and names is indexed by
  // record kind minus 7, so kind 8 is names[1].
  struct status_view_t {
    std::array<std::int32_t, 4> current{};
    std::array<std::int32_t, 4> difference{};
    std::array<text_t, 3> names;  // worn weapon, protector, accessory
  };
  struct party_member_t {
    std::int32_t unit = 0;
    std::int32_t value = 0;
    std::int32_t view[3] = {0, 0, 0};
    std::int32_t unit_again = 0;
    bool on_field = false;
  };
  // data::io_t puts the same saved value in both members, so outside a battle they do not differ.
  struct hp_t {
    double current = 0.0;
    double maximum = 0.0;
  };
  struct mp_t {
    std::int32_t current = 0;
    std::int32_t limit = 0;
  };
  struct gauge_t {
    std::int32_t current = 0;
    std::int32_t maximum = 0;
  };
  // data::io_t gives a default preview_t, whose node is null, so test node before use.
  struct preview_t {
    std::shared_ptr<draw::node_t> node;
    bool flag = false;
  };
  // {result, count removed} of remove_item; {result, change} of refine.
  struct change_t {
    // Holds a result_id. In data::io_t a refine that changes nothing because the level is at its
    // limit still gives done_close, with amount 0.
    std::int32_t result = 0;
    std::int32_t amount = 0;
  };

  // Declaration order gives the slot numbers: with the destructor as 0, spare_37 is 37,
  // item_check_43 is 43 and log_text is 69, which puts the two functions data::io_t adds at 70 and
  // 71. A virtual inserted before the end shifts the numbers that names and comments carry.
  virtual ~io_t() = default;
  virtual bool in_battle() = 0;
  virtual data::floor_objects_t floor_objects() = 0;
  virtual bool menu_allowed() = 0;
  // data::io_t keeps this default, so the answer outside a battle is no.
  virtual bool has_ability_37() { return false; }
  virtual bool floor_flag() { return false; }
  virtual std::int32_t active_player() = 0;
  virtual hp_t hp() = 0;
  virtual mp_t mp() = 0;
  virtual level_info_t level_info() = 0;
  virtual std::array<double, 4>& base_status(std::array<double, 4>& out) = 0;
  // out is filled and, in data::io_t, returned as the same object, so the caller owns the storage.
  // A null trial asks for the current values alone.
  virtual status_view_t& status(status_view_t& out, const data::item_t* trial, bool trial_in_hand,
                                std::int32_t colour) = 0;
  virtual status_view_t& status_with_item(status_view_t& out, const data::item_t* trial, bool trial_in_hand,
                                          std::int32_t colour) {
    return status(out, trial, trial_in_hand, colour);
  }
  // The call is virtual, so an override of status also changes this answer.
  virtual status_view_t& status_of(status_view_t& out) { return status(out, nullptr, true, 0); }
  virtual std::vector<std::int32_t> field_valets() = 0;
  virtual std::int32_t field_valet_count() = 0;
  virtual std::vector<party_member_t> party_members() = 0;
  virtual gauge_t valet_points(std::int32_t valet) = 0;
  virtual bool is_valet_on_field(std::int32_t valet) = 0;
  virtual std::vector<std::int32_t> player_skills() = 0;
  virtual std::vector<data::skill_ref_t> deviltry() = 0;
  virtual std::shared_ptr<draw::node_t> cell_marker() = 0;
  virtual preview_t skill_targets(skill_t skill) = 0;
  virtual preview_t skill_targets_with(skill_t skill, skill_t second) = 0;
  virtual bool can_use_skill(skill_t skill) = 0;
  virtual result_id use_skill(skill_t skill, input_t* input) = 0;
  virtual text_t deviltry_text(const std::int32_t* deviltry_skill) = 0;
  virtual bool skill_available(skill_t skill) = 0;
  virtual result_id use_skill2(skill_t skill, input_t* input) = 0;
  virtual bool can_take_item(const data::item_t* item) = 0;
  virtual result_id take_item(const data::item_t* item) = 0;
  virtual bool can_remove_item(data::lazy_items_t* list, std::size_t index) = 0;
  virtual change_t& remove_item(change_t& out, data::lazy_items_t* list, std::size_t index, std::int32_t count) = 0;
  virtual bool can_refine(data::lazy_items_t* list, std::size_t index, std::int32_t delta) = 0;
  virtual change_t& refine(change_t& out, data::lazy_items_t* list, std::size_t index, std::int32_t delta) = 0;
  virtual bool can_move_item(data::lazy_items_t* to, data::lazy_items_t* from, std::size_t index) = 0;
  virtual result_id move_item(data::lazy_items_t* to, data::lazy_items_t* from, std::size_t index, bool all) = 0;
  virtual bool spare_37(std::int32_t) = 0;
  // data::io_t returns true without writing message, so the caller must not count on finding text
  // there.
  virtual bool unit_check(std::int32_t unit, text_t& message) = 0;
  virtual bool can_item_skill(std::size_t index, int action) = 0;
  virtual bool item_skill_allowed(std::size_t index, int action) = 0;
  virtual bool can_use_item(std::size_t index) = 0;
  // By default this repeats can_use_item as 1 or 0; the integer leaves an override room for
  // further states.
  virtual std::int32_t item_use_state(std::size_t index) { return can_use_item(index) ? 1 : 0; }
  virtual bool item_check_43(std::size_t index, bool strict) = 0;
  virtual bool can_equip(std::size_t index, bool allow_cursed) = 0;
  virtual bool can_unequip(std::size_t index, bool allow_cursed) = 0;
  virtual bool can_drop_item(std::size_t index) = 0;
  // data::io_t tests before and after for null and does not read further into them.
  virtual result_id use_item(std::size_t index, input_t* input, const data::item_t* before,
                             const data::item_t* after) = 0;
  virtual result_id item_action(std::size_t index, input_t* input, int action) = 0;
  virtual result_id use_item_at(std::size_t index, std::int32_t target, input_t* input) = 0;
  virtual result_id equip(std::size_t index, input_t* input) = 0;
  virtual result_id unequip(std::size_t index) = 0;
  // data::io_t returns not_possible without writing out, so the caller must give the flag a value
  // before the call; pick_up and swap_item behave alike.
  virtual result_id drop_item(std::size_t index, bool& out) = 0;
  virtual bool is_usable_item(const data::item_t* item) = 0;
  virtual bool item_check_54(const data::item_t* item) = 0;
  virtual bool can_pick_up_and_equip(const data::item_t* floor_item) = 0;
  virtual bool can_pick_up(const data::item_t* floor_item) = 0;
  virtual bool item_check_57(std::size_t index) = 0;
  virtual bool check_58(const data::item_t* item) = 0;
  virtual bool has_trap(data::unit_record_t trap) = 0;
  virtual result_id use_floor_item(const data::item_t* floor_item, input_t* input, const data::item_t* before,
                                   const data::item_t* after) = 0;
  virtual result_id floor_item_action(std::int32_t item_id, std::int32_t ignored, input_t* input, int action) = 0;
  virtual result_id use_floor_item_at(const data::item_t* floor_item, std::int32_t target, input_t* input) = 0;
  virtual result_id pick_up_and_equip(const data::item_t* floor_item, std::int32_t ignored, input_t* input) = 0;
  virtual result_id pick_up(const data::item_t* floor_item, bool& out) = 0;
  virtual result_id swap_item(const data::item_t* floor_item, bool& out, std::size_t index) = 0;
  virtual result_id operate_trap(data::unit_record_t trap) = 0;
  virtual result_id apply_party(input_t* input, const std::vector<std::int32_t>& old_party,
                                const std::vector<std::int32_t>& new_party) = 0;
  // on_close may go unused: data::io_t drops the message and does not call it.
  virtual void show_message(const text_t& text, std::function<void()> on_close) = 0;
  virtual void log_text(const text_t& text) = 0;
};

}  // namespace sorvane::camp
