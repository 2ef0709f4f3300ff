// What the player does with an item inside a dungeon, as the camp menus order it: using it,
// throwing it, putting it on or down, picking one up from the floor or exchanging a belonging for
// it, and operating a trap. Most of these end in the player's turn; each change is told in the
// battle log.
#include <algorithm>
#include <utility>
#include <vector>

#include "battle/actions/small_effects.h"
#include "battle/io/battle_io.h"
#include "battle/logic/context.h"
#include "battle/logic/restrictions.h"
#include "battle/logic/unit_operations.h"
#include "battle/scene/main.h"
#include "battle/services/interface.h"
#include "battle/services/item_checks.h"
#include "battle/services/item_follow_ups.h"
#include "battle/services/log_batch.h"
#include "battle/system/item_show.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "data/items/item_lists.h"
#include "data/items/item_names.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"

namespace sorvane::battle {
namespace {

constexpr std::int32_t dropped_message = 14;
constexpr std::int32_t equipped_message = 155;
constexpr std::int32_t unequipped_message = 156;
constexpr std::int32_t cursed_message = 160;
constexpr std::int32_t swapped_message = 165;
constexpr int curse_motion = 7;
constexpr int curse_effect = 33;
constexpr double curse_release_delay = 0.75;
constexpr const char* drop_sound = "sb050";
// The use class is a 32-bit value read at this byte of an item's record. Only classes 1 and 3 get
// a follow-up in perform_item_use; any other value leaves the use without one.
constexpr std::size_t use_class_offset = 32;
constexpr std::size_t carry_flags_offset = 68;

// Logs a line behind the secondary driver; the node the next step chains behind.
Interface::node_ptr log_secondary(Interface::interface_t& ui, const std::string& text) {
  // Empty text pushes nothing and answers null, so a caller that chains further steps must keep
  // its earlier node in that case, as equip does with the set bonus line.
  if (text.empty()) return nullptr;
  return driver::push(ui.secondary_driver(), ui.log(text));
}

// A wearer of 0 means the piece is not worn. Cursed pieces answer false, so swap_item takes the
// wearer off only where no curse holds the piece.
bool worn_loose(const data::item_t& item) { return item.is_equipment() && item.wearer() != 0 && !item.is_cursed(); }

// The appraised piece of equipment itself, in the belongings, becomes identified (the menu names
// it by the element it shows).
void identify_piece(const data::item_t& appraised) {
  // The search goes by address first, so that of two pieces that compare equal the very one handed
  // in is marked. Only when the caller passed a copy from elsewhere does the comparison decide,
  // and then the first match wins. No match changes nothing.
  std::vector<data::item_t>& items = data::belongings().get_mutable().items;
  auto found = std::find_if(items.begin(), items.end(), [&](const data::item_t& e) { return &e == &appraised; });
  if (found == items.end())
    found = std::find_if(items.begin(), items.end(), [&](const data::item_t& e) { return e.compare(appraised); });
  if (found != items.end()) found->set_identified(true);
}

// The follow-up's sub-orders go into the use's presentation in their order.
void append_all(act::action_t& action, act::action_t::suborder_list& lines) {
  // Ownership of each line moves into the action; the list keeps its length but holds emptied
  // pointers afterwards.
  for (auto& line : lines) action.push_owned(std::move(line));
}

}  // namespace

// The HP shown is capped at the maximum, since a change of equipment can leave the current value
// above it: HP 120 with a maximum of 100 is shown as 100. Only the display is capped here, the
// unit's own HP is not written.
void io_t::refresh_player_gauge() {
  const auto pc = player();
  if (!pc) return;
  pc->owner()->refresh_player_markers();
  Interface::interface_t& ui = pc->owner()->ui();
  driver::push(ui.join_primary(), ui.change_pc_hp(std::min(pc->hp(), pc->max_hp()), pc->max_hp(), 0));
}

// Kind 58 is asked before 59 and the first message that is not 0 wins; 0 means no bonus or no
// player. The equipping methods call this before and after the change and compare the two answers.
std::int32_t io_t::set_bonus_message() {
  const auto pc = player();
  if (!pc) return 0;
  for (const std::int32_t kind : {58, 59}) {
    if (const std::int32_t message = set_bonus_test(*pc, kind); message != 0) return message;
  }
  return 0;
}

// Carries out a use whose context the caller has built. The follow-up is stored as a hook in the
// context before the action runs, so that it can add its lines to the action's own presentation; a
// hook still set afterwards was not taken up and is run here instead. Both item pointers may be
// null, which only leaves out the steps that need them.
camp::io_t::result_id io_t::perform_item_use(unit::player_unit_t& player, const data::item_t& item,
                                             logic::context_t& context, input_t* input, const data::item_t* before,
                                             const data::item_t* after) {
  system_t* battle = player.owner();
  if (item.record() && !item.is_equipment()) {
    const std::int32_t use_class = item.record().at<std::int32_t>(use_class_offset);
    if (use_class == 1 && after != nullptr) {
      // An item that is not equipment identifies its whole kind by id, while equipment identifies
      // just the one piece, and only if its id is not 0.
      if (!after->is_equipment()) {
        data::identify_item_kind(after->id());
      } else if (after->id() != 0) {
        identify_piece(*after);
      }
      // The hook holds its own copy of the item because it runs later, when the belongings may
      // have changed. The copy is taken after the identification above, so a belonging passed
      // directly is copied as already identified.
      context.hook = [battle, named = *after](act::action_t& action) {
        act::action_t::suborder_list lines;
        if (battle != nullptr) identification_follow_up(*battle, named, lines);
        append_all(action, lines);
      };
    } else if (use_class == 3 && before != nullptr && after != nullptr) {
      context.hook = [old = *before, now = *after](act::action_t& action) {
        act::action_t::suborder_list lines;
        exchange_follow_up(old, now, lines);
        append_all(action, lines);
      };
    }
  }
  // The item handed over to the use (the target the menu chose) is the one a message of the use names.
  if (after != nullptr) logic::note_item_event(player.id(), item.id(), *after);
  // The hook and the item event must be in place before this call, as the action runs inside it.
  const result_id r = perform_player_action(player, input, context);
  // A use that handed over no presentation of its own still tells its follow-up, behind the
  // secondary driver's work.
  if (context.hook && battle != nullptr && battle->interface) {
    // The exchange empties the hook before it is run, so it cannot run a second time. Its lines
    // are collected in a local action that serves only as a container, then executed one by one in
    // their order.
    act::action_t alone;
    std::exchange(context.hook, {})(alone);
    Interface::interface_t& ui = battle->ui();
    for (const auto& line : alone.suborders()) line->execute_at(ui, ui.join_secondary());
  }
  return r;
}

// Uses a belonging on no particular target (0). Every refusal comes before the turn starts; once
// the use has been performed the answer is done_turn_taken, whatever perform_item_use returned.
camp::io_t::result_id io_t::use_item(std::size_t index, input_t* input, const data::item_t* before,
                                     const data::item_t* after) {
  const auto& items = data::belongings().peek().items;
  const auto pc = player();
  if (index >= items.size() || !pc) return not_possible;
  // A copy, because the use may consume the item and alter the list while the element is still
  // needed.
  const data::item_t element = items[index];
  const data::skill_record_t skill = data::find_skill_record_by_id(element.id());
  // The lookup's answer counts only if it carries the id asked for; an item without a skill record
  // of its own id cannot be used.
  if (!skill || skill.id() != element.id()) return not_possible;
  logic::context_t context = logic::context_t::make_with_target(0, &skill, static_cast<std::int32_t>(index));
  perform_item_use(*pc, element, context, input, before, after);
  return done_turn_taken;
}

// The variant with a chosen target. It sets no follow-up hook and hands the context straight to
// run_action_turn, whose result becomes the answer.
camp::io_t::result_id io_t::use_item_at(std::size_t index, std::int32_t target, input_t* input) {
  const auto& items = data::belongings().peek().items;
  const auto pc = player();
  if (index >= items.size() || !pc) return not_possible;
  const data::skill_record_t skill = data::find_skill_record_by_id(items[index].id());
  if (!skill || skill.id() != items[index].id()) return not_possible;
  logic::context_t context = logic::context_t::make_with_target(target, &skill, static_cast<std::int32_t>(index));
  return run_action_turn(*pc, input, context);
}

// Turns a belonging into an object on the field that the action can carry. The checks come first,
// then the piece is unequipped, placed on the player's cell and, only once the object exists,
// taken out of the belongings. Some fields of out are already filled when the answer is false, so
// a caller may read it only after true.
bool io_t::prepare_item_action(std::size_t index, int action, prepared_action_t& out) {
  out.action_skill = action_skill(action);
  if (!out.action_skill) return false;
  const auto pc = player();
  if (!pc) return false;
  out.user = pc;
  data::item_list_t& list = data::belongings().get_mutable();
  if (index >= list.items.size() || data::is_worn_cursed(list.items[index])) return false;
  data::item_t& element = list.items[index];
  // Bit 7 of the record's flag byte must be set, the same bit that carriable tests for the menu.
  if (!element.record() || (element.record().at<std::uint8_t>(carry_flags_offset) & 0x80) == 0) return false;
  out.item_skill = item_action_skill(element.id());
  if (!out.item_skill) return false;
  // Unequipping has to come before the copy below, so that the object on the field carries no
  // wearer. The gauge follows, as the piece may have changed the player's maximum HP.
  if (element.is_equipment() && element.wearer() != 0 && data::unequip_result(list, index) == 0) {
    data::unequip(element);
    refresh_player_gauge();
  }
  data::item_t thrown = element;
  // For an item that is not equipment, set_owner writes the count. From a stack of 5 the object
  // gets a count of 1 and erase_one is told that the entry stays; a single item or a piece of
  // equipment leaves the list as a whole.
  const bool one_piece = !element.is_equipment() && element.count() > 1;
  if (one_piece) thrown.set_owner(1);
  system_t& b = *pc->owner();
  const spawned_t<unit::litem_t> made = put_item(b, thrown.record(), {pc->x, pc->z}, thrown, {}, false);
  if (!made.object) return false;
  // The list is touched only after the object was made, so a failed placement loses no item. The
  // reference element points into this list and must not be read after this call.
  data::erase_one(list, index, !one_piece);
  out.thrown = made.object;
  Interface::interface_t& ui = b.ui();
  // The hiding is chained behind the object's own appearance where there is one, since an actor
  // must exist before it can be hidden. The resulting node goes to the caller, which starts the
  // action behind it.
  const std::shared_ptr<driver::has_push_t> behind =
      made.node ? std::static_pointer_cast<driver::has_push_t>(made.node) : ui.primary_driver();
  out.presentation = driver::push(behind, ui.hide_actor(made.object->id(), {}, 0, 0.0, 0));
  return true;
}

// Once the preparation succeeds the item has already left the belongings, so from there on the
// action has to be performed. The context receives the addresses of the two skills inside
// prepared, which must therefore outlive the call.
camp::io_t::result_id io_t::item_action(std::size_t index, input_t* input, int action) {
  prepared_action_t prepared;
  if (!prepare_item_action(index, action, prepared)) return not_possible;
  const auto pc = player();
  if (!pc) return not_possible;
  std::shared_ptr<void> chain = prepared.presentation;
  logic::context_t context =
      logic::context_t::make_for_object(prepared.thrown, &prepared.action_skill, &prepared.item_skill, chain);
  perform_player_action(*pc, input, context);
  return done_turn_taken;
}

// Equips a belonging and chains the messages before finish_equip shows the effects and runs the
// turn. A set bonus is told only when it is new: a message of 0 before and 7 after is logged, 7
// before and 7 after is not.
camp::io_t::result_id io_t::equip(std::size_t index, input_t* input) {
  const auto& items = data::belongings().peek().items;
  if (index >= items.size()) return not_possible;
  const std::int32_t before = set_bonus_message();
  // Copied before the change, so that the message names the piece as it stood in the list.
  const data::item_t copy = items[index];
  const std::int32_t r = equip_element(index);
  const auto b = battle();
  Interface::node_ptr chain;
  if (b) {
    chain = log_secondary(b->ui(), item_message(equipped_message, {&copy}));
    const std::int32_t after = set_bonus_message();
    if (after != 0 && after != before) {
      if (auto next = log_secondary(b->ui(), bt_message_t(after).to_string().str())) chain = next;
    }
  }
  return finish_equip(chain, r, input);
}

// The shared end of equip and pick_up_and_equip. A result of 1 or more updates the HP gauge, and
// exactly 2 adds the curse's motion, effect and message; lower values show neither. The player's
// turn runs in all cases as long as player and scene exist.
camp::io_t::result_id io_t::finish_equip(const std::shared_ptr<void>& chain, std::int32_t equip_result,
                                         input_t* input) {
  const auto pc = player();
  if (!pc) return done_turn_taken;
  pc->owner()->refresh_player_markers();
  Interface::interface_t& ui = pc->owner()->ui();
  // The chain arrives untyped and may be null when no message was logged; the steps then start at
  // the secondary driver.
  std::shared_ptr<driver::has_push_t> at = std::static_pointer_cast<driver::node_t>(chain);
  if (!at) at = ui.secondary_driver();
  if (equip_result >= 1) at = driver::push(at, ui.change_pc_hp(std::min(pc->hp(), pc->max_hp()), pc->max_hp(), 0));
  if (equip_result == 2) {
    // The curse motion plays while its hold lives; the hold is let go 0.75 s later on the primary
    // driver.
    auto hold = std::make_shared<int>(0);
    at = driver::push(at, ui.motion(pc->id(), curse_motion, hold, nullptr));
    at = driver::push(at, ui.range_effect(curse_effect, pc->area(), {pc->id()}, {pc->area()}));
    bt_message_t message(cursed_message);
    message.fill_unit(*pc);
    at = driver::push(at, ui.log(message.to_string().str()));
    // The release waits on the primary driver, apart from the chain above. The hold is moved into
    // the discard order, so this function keeps no reference that would prolong the motion.
    auto waited = driver::push(ui.primary_driver(), ui.wait_time(curse_release_delay));
    driver::push(waited, ui.discard_objects({std::move(hold)}));
  }
  if (const auto main = scene()) {
    // The input state is reset before the turn is run, and a missing input is replaced by a
    // default one, because run_equip_turn takes it by reference.
    pc->owner()->input_state = -1;
    inputter::state_t none;
    main->run_equip_turn(*pc, logic::turn_log_flag(*pc), input != nullptr ? *input : none);
  }
  return done_turn_taken;
}

camp::io_t::result_id io_t::unequip(std::size_t index) {
  const auto& items = data::belongings().peek().items;
  if (index >= items.size()) return not_possible;
  const data::item_t copy = items[index];
  // The qualified call reaches the base class, which changes the list; without the qualifier this
  // method would call itself. A negative result is a refusal and shows nothing.
  const result_id r = data::io_t::unequip(index);
  if (r >= 0) {
    refresh_player_gauge();
    if (const auto b = battle()) log_secondary(b->ui(), item_message(unequipped_message, {&copy}));
  }
  return r;
}

// Puts a belonging down as one object with its full count, so a stack of 5 lies there as 5. The
// flag out is set to false only on success and is left as it was on a refusal.
camp::io_t::result_id io_t::drop_item(std::size_t index, bool& out) {
  const auto pc = player();
  data::item_list_t& list = data::belongings().get_mutable();
  if (!pc || index >= list.items.size() || data::is_worn_cursed(list.items[index]) || !list.items[index].record()) {
    return not_possible;
  }
  // The free cell is looked for before anything changes, so that a piece stays on the player when
  // there is no room to put it down.
  const std::optional<horizontal_t<int>> cell = drop_cell(*pc, list.items[index]);
  if (!cell) return not_possible;
  if (list.items[index].is_equipment() && list.items[index].wearer() != 0 && data::unequip_result(list, index) == 0) {
    data::unequip(list.items[index]);
    refresh_player_gauge();
  }
  // Copied after the unequipping, so the piece lies on the floor without a wearer, and before the
  // erasing, because the message still needs it.
  const data::item_t element = list.items[index];
  system_t& b = *pc->owner();
  const spawned_t<unit::litem_t> made = put_item(b, element.record(), *cell, element, {}, false);
  if (!made.object) return not_possible;
  Interface::interface_t& ui = b.ui();
  chain_item_show(make_item_chain(made.node ? made.node : nullptr), made.object, 0.0);
  log_secondary(ui, item_message(dropped_message, {&element}));
  driver::push(ui.secondary_driver(), ui.play_se(drop_sound, 1.0));
  out = false;
  data::erase_one(list, index, true);
  return done_close;
}

// The floor counterpart of use_item. The item must be found on the player's own cell and the
// player must be able to use its skill now; the context refers to the object on the floor instead
// of an index in the belongings.
camp::io_t::result_id io_t::use_floor_item(const data::item_t* floor_item, input_t* input, const data::item_t* before,
                                           const data::item_t* after) {
  const auto pc = player();
  const auto on_floor = floor_item != nullptr ? find_floor_item(*floor_item) : nullptr;
  if (!pc || !on_floor) return not_possible;
  const data::skill_record_t skill = data::find_skill_record_by_id(floor_item->id());
  if (!skill || skill.id() != floor_item->id() || !logic::can_use_skill(*pc, skill)) return not_possible;
  logic::context_t context = logic::context_t::make_for_item(on_floor, &skill, 0);
  perform_item_use(*pc, *floor_item, context, input, before, after);
  return done_turn_taken;
}

camp::io_t::result_id io_t::use_floor_item_at(const data::item_t* floor_item, std::int32_t target, input_t* input) {
  const auto pc = player();
  const auto on_floor = floor_item != nullptr ? find_floor_item(*floor_item) : nullptr;
  if (!pc || !on_floor) return not_possible;
  const data::skill_record_t skill = data::find_skill_record_by_id(floor_item->id());
  if (!skill || skill.id() != floor_item->id() || !logic::can_use_skill(*pc, skill)) return not_possible;
  // The chosen target replaces the 0 of use_floor_item, and the answer is that of run_action_turn.
  logic::context_t context = logic::context_t::make_for_item(on_floor, &skill, target);
  return run_action_turn(*pc, input, context);
}

// Performs an item action with an object lying on the player's cell, without passing it through
// the belongings. The first object with the right id, a record and carry bit 7 is taken; if there
// is none, nothing has been changed.
camp::io_t::result_id io_t::floor_item_action(std::int32_t item_id, std::int32_t, input_t* input, int action) {
  const data::skill_record_t skill = action_skill(action);
  const auto pc = player();
  if (!skill || !pc) return not_possible;
  system_t& b = *pc->owner();
  for (const lower_ptr& lower : b.lowers.lowers_in(pc->area())) {
    auto on_floor = std::dynamic_pointer_cast<unit::litem_t>(lower);
    if (!on_floor || on_floor->item.id() != item_id || !on_floor->record() ||
        (on_floor->record().at<std::uint8_t>(carry_flags_offset) & 0x80) == 0) {
      continue;
    }
    const data::skill_record_t carried = item_action_skill(item_id);
    if (!carried) continue;
    std::shared_ptr<void> chain;
    std::shared_ptr<unit::litem_t> thrown = on_floor;
    // A single item or a piece of equipment is thrown as the floor object itself, with an empty
    // chain. Only a stack needs a second object: from 3 pieces, 1 is split off and 2 stay.
    if (!on_floor->item.is_equipment() && on_floor->item.count() >= 2) {
      // One piece of the stack is split off and thrown.
      data::item_t piece = on_floor->item;
      piece.set_owner(1);
      const spawned_t<unit::litem_t> made = put_item(b, piece.record(), {on_floor->x, on_floor->z}, piece, {}, false);
      if (!made.object) return not_possible;  // the first match decides: no piece, no action
      // The stack is reduced only after the split piece exists, so a failed placement leaves its
      // count as it was.
      on_floor->item.set_owner(on_floor->item.count() - 1);
      Interface::interface_t& ui = b.ui();
      const std::shared_ptr<driver::has_push_t> behind =
          made.node ? std::static_pointer_cast<driver::has_push_t>(made.node) : ui.primary_driver();
      chain = driver::push(behind, ui.hide_actor(made.object->id(), {}, 0, 0.0, 0));
      thrown = made.object;
    }
    logic::context_t context = logic::context_t::make_for_object(thrown, &skill, &carried, chain);
    perform_player_action(*pc, input, context);
    return done_turn_taken;
  }
  return not_possible;
}

// The common pick-up of three methods; the pointers are optional outputs. The flag equip only
// silences the pick-up message, while the equipping itself depends on equip_result being given.
// swap_item relies on this: it passes true with a null equip_result and so picks up quietly
// without equipping.
std::int32_t io_t::pick_up_floor_item(const data::item_t& floor_item, std::int32_t* equip_result, bool equip,
                                      horizontal_t<int>* position, std::size_t* new_index) {
  const auto pc = player();
  const auto on_floor = pc ? find_floor_item(floor_item) : nullptr;
  const auto main = scene();
  if (!on_floor || !main) return not_possible;
  // The cell is noted before the pick-up, while the object still lies there.
  if (position != nullptr) *position = {on_floor->x, on_floor->z};
  Interface::interface_t& ui = pc->owner()->ui();
  log_batch_t batch(nullptr, &ui);
  const lower_result_t picked = main->pick_up_item(*on_floor, false, batch);
  const bool success = picked.picked >= 0;
  // The picked value doubles as the index in the belongings; on failure the caller gets npos,
  // which no index test below the list's size accepts.
  if (new_index != nullptr) *new_index = success ? static_cast<std::size_t>(picked.picked) : data::npos;
  // When equipping, the equip step tells the change instead of the pick-up.
  if (equip && success) batch.clear();
  // The batch is shown before the failure is answered, so the lines of a refused pick-up also
  // reach the player.
  if (auto shown = batch.wait_after(batch.show(nullptr, {}))) main->modal_nodes.push_back(shown);
  if (!success) return not_possible;
  if (equip_result != nullptr) {
    *equip_result = data::equip(data::belongings().get_mutable(), static_cast<std::size_t>(picked.picked),
                                active_player(), true, [this] { return has_ability_107(); });
  }
  return done_close;
}

camp::io_t::result_id io_t::pick_up(const data::item_t* floor_item, bool& out) {
  if (floor_item == nullptr) return not_possible;
  const std::int32_t r = pick_up_floor_item(*floor_item, nullptr, false, nullptr, nullptr);
  if (r != not_possible) out = false;
  return static_cast<result_id>(r);
}

camp::io_t::result_id io_t::pick_up_and_equip(const data::item_t* floor_item, std::int32_t, input_t* input) {
  if (floor_item == nullptr) return not_possible;
  const std::int32_t before = set_bonus_message();
  // The start value of -1 stands for no equip result, for which finish_equip shows neither gauge
  // nor curse.
  std::int32_t r = -1;
  std::size_t index = data::npos;
  const std::int32_t picked = pick_up_floor_item(*floor_item, &r, true, nullptr, &index);
  if (picked < 0) return static_cast<result_id>(picked);
  Interface::node_ptr chain;
  if (const auto b = battle()) {
    const auto& items = data::belongings().peek().items;
    // The piece is named as it now stands in the belongings; the caller's item serves only when
    // the index lies outside the list.
    const data::item_t* shown = index < items.size() ? &items[index] : floor_item;
    chain = log_secondary(b->ui(), item_message(equipped_message, {shown}));
    const std::int32_t after = set_bonus_message();
    if (after != 0 && after != before) {
      if (auto next = log_secondary(b->ui(), bt_message_t(after).to_string().str())) chain = next;
    }
  }
  return finish_equip(chain, r, input);
}

// Exchanges a belonging for the item on the floor. The belonging leaves the list first, so that
// its place is free for the pick-up, and is put down on the floor item's former cell only after
// the pick-up has succeeded.
camp::io_t::result_id io_t::swap_item(const data::item_t* floor_item, bool& out, std::size_t index) {
  if (floor_item == nullptr) return not_possible;
  data::item_list_t& list = data::belongings().get_mutable();
  if (index >= list.items.size()) return not_possible;
  // Copied because the message at the end still names the item after the pick-up has taken it from
  // the floor.
  const data::item_t taken = *floor_item;
  const data::item_list_t kept = list;
  data::item_t given = list.items[index];
  if (worn_loose(list.items[index])) {
    list.items[index].set_owner(0);
    data::reset_passive_index();
    // This copy was made while the piece was still worn, so its wearer must be cleared separately
    // from that of the list's entry.
    given.set_owner(0);
    refresh_player_gauge();
  }
  list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(index));
  horizontal_t<int> at{};
  if (pick_up_floor_item(taken, nullptr, true, &at, nullptr) == not_possible) {
    data::item_list_t& restored = data::belongings().get_mutable();
    restored.items = kept.items;
    restored.limit = kept.limit;
    return not_possible;
  }
  const auto b = battle();
  if (b) {
    put_item(*b, given.record(), at, given, {}, false);
    log_secondary(b->ui(), item_message(swapped_message, {&given, &taken}));
  }
  out = false;
  return done_to_command;
}

// Triggers the trap on the player's own cell. The collected log lines are shown whatever the
// result, but the turn counts as taken only if the trigger answered with a node.
camp::io_t::result_id io_t::operate_trap(data::unit_record_t trap) {
  const auto pc = player();
  const auto found = pc ? find_trap(trap) : nullptr;
  const auto main = scene();
  if (!found || !main) return not_possible;
  log_batch_t batch(nullptr, &pc->owner()->ui());
  const lower_result_t result = main->trigger_trap(*found, false, batch);
  if (auto shown = batch.wait_after(batch.show(nullptr, {}))) main->modal_nodes.push_back(shown);
  return result.node ? done_turn_taken : not_possible;
}

}  // namespace sorvane::battle
