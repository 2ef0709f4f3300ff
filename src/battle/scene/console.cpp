// The developer console of the battle scene node: command words typed while the Applications key is
// held end the battle with any result, jump to another floor, dump the battle state into the program
// log, switch debug markers and saving, and fill or empty the gauges. Each command first writes a
// floor line with its label into the program log, so that a log shows which command was used on
// which floor. The console works only while the "BtlDevConsole" setting is on (off by default): a
// player's typing never changes the game. The escape of an escapable battle runs regardless.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <sstream>

#include "adv/process/system_flags.h"
#include "app/settings/main_settings.h"
#include "app/shell/typed_word.h"
#include "battle/act/order_run.h"
#include "battle/logic/floor_clearing.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/unit_queries.h"
#include "battle/scene/console_dump.h"
#include "battle/scene/console_words.h"
#include "battle/scene/format_cell.h"
#include "battle/scene/main.h"
#include "battle/services/interface.h"
#include "battle/system/floor_line.h"
#include "battle/system/initial_setup.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "core/log.h"
#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "data/state/item.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"
#include "device/input/di_application.h"
#include "stratum/grid.h"

namespace sorvane::battle {
namespace {

constexpr int key_applications = 0xDD;
constexpr int saving_allowed_flag = 1;
constexpr std::int32_t next_exit = static_cast<std::int32_t>(0x80000001u);
// Once this stands as the result's value, floor_jump refuses to jump.
constexpr std::int32_t skip_exit = static_cast<std::int32_t>(0x80000002u);
constexpr std::int32_t floor_target_variable = 33;
constexpr std::int32_t dropped_item_record = 0x6000004;
constexpr std::int32_t full_level_default = 99;
constexpr std::int32_t valet_full_level = 99;
constexpr std::int32_t tp_maximum_default = 1;
constexpr std::int32_t mp_limit_step = 2;
constexpr std::int32_t mp_limit_least = 2;
// 0x7fff is 32767, the largest signed 16-bit number.
constexpr std::int32_t full_dp = 0x7fff;
// marker_words cuts its finished label, state text included, to this many characters.
constexpr std::size_t marker_label_limit = 31;
// The marker part word the console switches (the others are the difficulty's and the saved ones).
constexpr int console_marker_part = 4;
// Asks set_hp for more than any maximum; the gauges then show the hp read back afterwards, not
// this number.
constexpr double full_hp = std::numeric_limits<double>::max();

bool developer_console_on() { return settings::MainSettingValues().GetInt("BtlDevConsole") != 0; }

// A word "abc" gives "@ABC". The cast to unsigned char is needed because toupper is undefined for
// negative char values.
std::string label_of(std::string_view word) {
  std::string label = "@";
  for (const char c : word) label.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return label;
}

// The number typed just before the letter at the end of the typed characters; nullopt when there
// is no digit there, and 0 for a number too large for an int (which is refused as no floor).
struct typed_number_t {
  bool found = false;
  bool fits = true;
  std::int32_t value = 0;
};
// Walks back from the last character over the digits before it: "a12x" stops at the 1 and yields
// 12, while "x" alone yields nothing found. Only digits are taken, so a sign is never part of the
// number. On overflow from_chars leaves value at 0, and fits tells this case from a typed 0.
typed_number_t typed_number_before_letter() {
  const std::string typed = TypedChars();
  if (typed.empty()) return {};
  std::size_t start = typed.size() - 1;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(typed[start - 1])) != 0) --start;
  if (start == typed.size() - 1) return {};
  typed_number_t number{true, true, 0};
  const auto [end, error] = std::from_chars(typed.data() + start, typed.data() + typed.size() - 1, number.value);
  if (error == std::errc::result_out_of_range) number.fits = false;
  return number;
}

// The commands of one sub-step of the console.
class console_run_t {
 public:
  // go_on lets console() continue to escape_test, ended makes it return true, and stop makes it
  // return false without that test.
  enum class outcome_t { go_on, ended, stop };

  // node.system is dereferenced here, so it must be set before a run is built.
  console_run_t(main_t& node, inputter::state_t& state) : node_(node), battle_(*node.system), state_(state) {}

  // Commands run first and may only note a level step or a due cure; the two blocks below then
  // carry these out. The short level words need no held key, but they work only after a full level
  // word has set short_level_words on the node. An ended or stopped command skips both blocks.
  outcome_t run() {
    if (DIApplication::Instance().KeyDown(key_applications)) {
      const outcome_t outcome = commands();
      if (outcome != outcome_t::go_on) return outcome;
    } else if (node_.short_level_words) {
      if (CheckTypedWord(console_words::short_level_up)) {
        level_word(console_words::short_level_up, 1);
      } else if (CheckTypedWord(console_words::short_level_down)) {
        level_word(console_words::short_level_down, -1);
      }
    }
    // Must come before the cure test, because level_block itself makes the cure due.
    if (level_step_ != 0) level_block();
    if (cure_due_) cure_block();
    return outcome_t::go_on;
  }

 private:
  // Tries the words in a fixed order and carries out at most one per call. Words that end the
  // battle return at once; the others fall through to go_on, so the blocks in run() and then the
  // escape still follow.
  outcome_t commands() {
    namespace w = console_words;
    // A refused jump ends the console's sub-step: nothing else runs, not even the escape.
    if (const outcome_t jump = floor_jump(); jump != outcome_t::go_on) return jump;
    if (CheckTypedWord(w::state_dump)) {
      log_label(w::state_dump);
      dump_battle_state(battle_);
      se("se001");
      return outcome_t::stop;
    }
    if (CheckTypedWord(w::give_up)) {
      // console_finish stores no value for result 3, so next_exit is written after it. The order
      // matters, since console_finish also refreshes the latest result.
      node_.console_finish(state_, 3, 0);
      data::latest_result_item().get_mutable().value = next_exit;
      return end_with(w::give_up);
    }
    if (CheckTypedWord(w::escape)) {
      node_.console_finish(state_, 1, 0);
      return end_with(w::escape);
    }
    if (CheckTypedWord(w::leave)) {
      node_.console_finish(state_, 2, 0);
      return end_with(w::leave);
    }
    if (CheckTypedWord(w::next_floor)) {
      // Result 4 is the one for which console_finish stores the value passed to it.
      node_.console_finish(state_, 4, next_exit);
      return end_with(w::next_floor);
    }
    if (CheckTypedWord(w::win)) return win();
    if (CheckTypedWord(w::save_switch)) {
      // on is the new state, the opposite of the flag as read, so the sound and the label tell
      // what holds after the switch.
      const bool on = !GetSystemFlag(saving_allowed_flag);
      SetSystemFlag(saving_allowed_flag, on);
      se(on ? "se001" : "se002");
      battle_.log_floor((label_of(w::save_switch) + (on ? " on " : " off")).c_str());
    } else if (marker_words()) {
    } else if (CheckTypedWord(w::cure)) {
      log_label(w::cure);
      // Only noted here; run() calls cure_block after the command returns.
      cure_due_ = true;
    } else if (CheckTypedWord(w::full)) {
      log_label(w::full);
      full_levels();
      // The cure follows in run(), after the levels have changed, so hp is filled against the new
      // maxima.
      cure_due_ = true;
    } else if (CheckTypedWord(w::player_hp_one)) {
      log_label(w::player_hp_one);
      player_hp_one();
    } else if (CheckTypedWord(w::valet_hp_one)) {
      log_label(w::valet_hp_one);
      valet_hp_one();
    } else if (CheckTypedWord(w::mp_zero)) {
      log_label(w::mp_zero);
      mp_zero();
    } else if (CheckTypedWord(w::dp_zero)) {
      log_label(w::dp_zero);
      dp_zero();
    } else if (CheckTypedWord(w::tp_zero)) {
      log_label(w::tp_zero);
      tp_zero();
    } else if (CheckTypedWord(w::mp_limit_up)) {
      log_label(w::mp_limit_up);
      move_mp_limit(mp_limit_step);
    } else if (CheckTypedWord(w::mp_limit_down)) {
      log_label(w::mp_limit_down);
      move_mp_limit(-mp_limit_step);
    } else if (CheckTypedWord(w::item_drop)) {
      log_label(w::item_drop);
      drop_item();
    } else if (CheckTypedWord(w::initial_items)) {
      log_label(w::initial_items);
      add_initial_items(battle_, true);
      refreshed_markers();
    } else if (CheckTypedWord(w::initial_traps)) {
      log_label(w::initial_traps);
      add_initial_trap(battle_, true, false);
      refreshed_markers();
    } else if (CheckTypedWord(w::route)) {
      route();
    } else if (CheckTypedWord(w::level_up)) {
      level_word(w::level_up, 1);
      // From now on the short level words are accepted without the Applications key. The flag
      // lives on the node and so outlasts this run.
      node_.short_level_words = true;
    } else if (CheckTypedWord(w::level_down)) {
      level_word(w::level_down, -1);
      node_.short_level_words = true;
    }
    return outcome_t::go_on;
  }

  void log_label(std::string_view word) { battle_.log_floor(label_of(word).c_str()); }

  // Without an interface the sound is left out and the command still takes effect.
  void se(const char* name) {
    if (node_.interface != nullptr)
      driver::push(node_.interface->secondary_driver(), node_.interface->play_se(name, 1.0));
  }
  // What the interface shows is pushed behind its secondary driver; the node pushed is returned.
  Interface::node_ptr show(Interface::node_ptr node) {
    if (node_.interface == nullptr) return nullptr;
    // Returning the node lets a caller push a second step behind it, as the hp displays do,
    // instead of beside it on the driver.
    return driver::push(node_.interface->secondary_driver(), std::move(node));
  }
  // May be null. Callers test it before building a node, because in show(ui()->...) the argument
  // is evaluated before show can make its own test.
  Interface::interface_t* ui() { return node_.interface; }

  // Shared ending of the give-up, escape, leave and next-floor words. The result must already be
  // stored by console_finish, since this only logs, closes the node and reports ended.
  outcome_t end_with(std::string_view word) {
    log_label(word);
    node_.suicide();
    return outcome_t::ended;
  }

  // The floor jump: go_on when no jump was typed, ended when it jumped, stop when it was refused.
  outcome_t floor_jump() {
    const char* letter = console_words::floor_jump_letter;
    if (!MatchTypedWord(letter, false)) return outcome_t::go_on;
    // Has to be read before the typed characters are emptied below.
    const typed_number_t number = typed_number_before_letter();
    // A letter without a number, or with 0, is no jump, and the typed characters stay for the
    // other words. A number too large for an int goes on from here and is refused, as target stays
    // empty.
    if (!number.found || (number.fits && number.value == 0)) return outcome_t::go_on;
    CheckTypedWord(nullptr);  // empties the typed characters

    const std::int32_t kind = std::max(data::floor_info().kind, 0);
    const data::floor_record_t current = battle_.floor ? battle_.floor->record : data::floor_record_t{};
    data::floor_record_t target;
    if (number.fits) {
      // The key is one below the wanted id because upper_bound looks for the first id above it:
      // kind 2 and a typed 5 give 2004, so the search starts at floor 2005. The sum is made in 64
      // bits because a large typed number plus the kind's thousands can pass the int range.
      const std::int64_t key = std::int64_t{number.value} - 1 + std::int64_t{1000} * kind;
      if (key <= std::numeric_limits<std::int32_t>::max()) {
        data::record_table_t& floors = data::record_table(data::table_id::floor);
        const std::uint8_t* row = floors.upper_bound(static_cast<std::int32_t>(key));
        if (row != nullptr && row != data::floor_table_end()) target = data::floor_record_t(row);
      }
    }
    // Four things must hold: a floor was found, the current floor if there is one has no bit of
    // floor_type_mask in its type, the target lies in the same thousand, and the stored value is
    // not skip_exit. The thousand check stops a search that ran past the kind's last floor: kind 2
    // and a typed 1000 lead to 3000 at the earliest, and 3000 / 1000 is 3, not 2.
    const bool allowed = target && (current ? (current.type() & floor_type_mask) == 0 : true) &&
                         target.id() / 1000 == kind && data::latest_result().value != skip_exit;
    if (!allowed) {
      se("se003");
      return outcome_t::stop;
    }
    std::ostringstream label;
    // Shows the number as typed, not the id of the floor found.
    label << '@' << number.value
          << static_cast<char>(std::toupper(static_cast<unsigned char>(console_words::floor_jump_letter[0])));
    logstream() << label.str() << endl_crlf;
    battle_.log_floor("before");
    log_floor_record(target);
    logstream() << endl_crlf;
    // Result, value and target variable are all set before the node closes. This path does not use
    // console_finish, so it clears fresh and plays the sound itself.
    data::latest_result_t& result = data::latest_result_item().get_mutable();
    result.result = 4;
    result.value = next_exit;
    data::set_int_var(floor_target_variable, target.id());
    state_.fresh = 0;
    se("se001");
    node_.suicide();
    return outcome_t::ended;
  }

  // Works in two stages. If find_exit_trap reports an exit, its kind, number and flag become the
  // battle's result and the battle ends. Otherwise the floor is cleared by orders and the battle
  // goes on; with no orders to run, only the refusal sound is played.
  outcome_t win() {
    const data::latest_result_t& latest = data::latest_result();
    const exit_trap_t exit = find_exit_trap(battle_, {nullptr, latest.result, latest.value, 0, latest.boss_alive});
    if (exit.kind != -1) {
      data::latest_result_t& result = data::latest_result_item().get_mutable();
      result.result = exit.kind;
      result.value = exit.number;
      result.boss_alive = exit.flag;
    }
    // console() starts a run only while the result is -1, so any other value here was set during
    // this run.
    if (data::latest_result().result != -1) {
      log_label(console_words::win);
      state_.fresh = 0;
      se("se001");
      node_.suicide();
      return outcome_t::ended;
    }
    const act::order_list orders = logic::clear_floor(battle_);
    if (orders.empty()) {
      se("se003");
      return outcome_t::go_on;
    }
    battle_.log_floor((label_of(console_words::win) + " massacre").c_str());
    // The orders need an interface to run on; without one they are dropped, though the label and
    // the sound still come.
    if (ui() != nullptr) act::run_orders(*ui(), orders);
    se("se001");
    return outcome_t::go_on;
  }

  // Tests the marker words and carries out the one typed, so the caller's branch for it is empty.
  // Returns false when none matched, and the caller goes on to the remaining words.
  bool marker_words() {
    const auto& words = console_words::markers;
    for (std::size_t i = 0; i < std::size(words); ++i) {
      if (!CheckTypedWord(words[i])) continue;
      std::int32_t& word = battle_.general.marker(console_marker_part);
      bool on = false;
      if (i == 0) {
        // The first word switches the whole part at once: 0 becomes -1, which has every bit set,
        // and any other value becomes 0, even when only one marker was on.
        word = word == 0 ? -1 : 0;
        on = word != 0;
      } else {
        // Word i owns bit i - 1. With the part at 5, word 1 flips bit 0 and leaves 4, so that
        // marker is now off; word 2 would flip bit 1 and give 7. The shift is done unsigned so
        // that the top bit could be reached without signed overflow.
        const auto bit = static_cast<std::int32_t>(1u << (i - 1));
        word ^= bit;
        on = (word & bit) != 0;
      }
      std::string label = label_of(words[i]) + (on ? " on " : " off");
      // The state stands at the end, so it is what an overlong label loses first.
      if (label.size() > marker_label_limit) label.resize(marker_label_limit);
      battle_.log_floor(label.c_str());
      state_.fresh = 0;
      se(on ? "se001" : "se002");
      // The part was changed through a reference, so the combined word is rebuilt before
      // combined() is read for the display.
      battle_.general.recombine();
      if (ui() != nullptr) driver::push(show(ui()->set_marker_mode(battle_.general.combined())), ui()->update_marker());
      return true;
    }
    return false;
  }

  // Clearing fresh keeps console() from starting another run until fresh is set again.
  void done() {
    state_.fresh = 0;
    se("se001");
  }

  // For commands that put something on the floor: the markers are redrawn before the sound and the
  // clearing of fresh.
  void refreshed_markers() {
    if (ui() != nullptr) ui()->update_marker_now();
    done();
  }

  void show_player_hp(unit::player_unit_t& pc) {
    if (ui() == nullptr) return;
    const double hp = pc.hp_clamped();
    const double max = pc.max_hp();
    // The gauge change is pushed behind the footer node, so the two form one chain; show_cured
    // instead puts both on the driver.
    driver::push(show(ui()->footer_hp(pc.id(), pc.is_dying() ? 1 : 0, hp, max)), ui()->change_pc_hp(hp, max, 0));
  }
  void show_valet_hp(unit::unit_t& valet) {
    if (ui() == nullptr) return;
    const double hp = valet.hp_clamped();
    const double max = valet.max_hp();
    driver::push(show(ui()->footer_hp(valet.id(), valet.is_dying() ? 1 : 0, hp, max)),
                 ui()->change_valet_hp(valet.id(), hp, max, 0));
  }
  void show_mp() {
    if (ui() != nullptr) show(ui()->change_mp(data::status().mp(), data::get_variable(data::var::max_mp)));
  }
  void show_tp(unit::player_unit_t& pc) {
    if (ui() == nullptr) return;
    const std::int32_t maximum = bt_config_int(3, tp_maximum_default);
    // The stored tp can lie above the maximum, since cure_block stores the largest int, so it is
    // cut for display.
    show(ui()->change_tp(pc.id(), std::min(data::status().get().tp, maximum), maximum));
  }
  void show_dp() {
    if (ui() != nullptr) show(ui()->change_dp(data::status().get().dp, false));
  }

  // Gives a list of its own, so callers can change units without walking battle_.units at the same
  // time, and the shared pointers keep the valets alive meanwhile. The cast yields null for other
  // units and for empty entries, which are skipped.
  std::vector<std::shared_ptr<unit::valet_unit_t>> valet_units() {
    std::vector<std::shared_ptr<unit::valet_unit_t>> valets;
    for (const auto& [id, unit] : battle_.units)
      if (auto valet = std::dynamic_pointer_cast<unit::valet_unit_t>(unit)) valets.push_back(valet);
    return valets;
  }

  // Without a player unit nothing changes, yet the command still counts as done. The same holds
  // for the mp, dp and tp words.
  void player_hp_one() {
    if (const auto pc = player(battle_)) {
      pc->set_hp(1.0, false);
      show_player_hp(*pc);
    }
    done();
  }
  void valet_hp_one() {
    for (const auto& valet : valet_units()) {
      valet->set_hp(1.0, false);
      show_valet_hp(*valet);
    }
    done();
  }
  void mp_zero() {
    if (player(battle_)) {
      data::status().get_mutable().mp = 0;
      show_mp();
    }
    done();
  }
  void dp_zero() {
    // A dp of 0 or less is left as it is and not shown again.
    if (player(battle_) && data::status().get().dp > 0) {
      data::status().get_mutable().dp = 0;
      show_dp();
    }
    done();
  }
  void tp_zero() {
    if (const auto pc = player(battle_)) {
      data::status().get_mutable().tp = 0;
      show_tp(*pc);
    }
    done();
  }
  // Without a player it returns before done(), so there is no sound and fresh is kept.
  void move_mp_limit(std::int32_t step) {
    if (!player(battle_)) return;
    // Read under the old limit and written back after the limit has moved, so a change of the
    // limit does not alter the stored mp.
    const std::int32_t mp = data::status().mp();
    const std::int32_t limit = data::get_variable(data::var::max_mp);
    // Kept within an int at the top; never below the least limit at the bottom.
    const std::int64_t moved = std::int64_t{limit} + step;
    // Stepping down from 3 gives 1, which is raised to 2; stepping up from the largest int stays
    // there. The 64-bit sum keeps that upper step from overflowing before the clamp.
    data::set_int_var(data::var::max_mp,
                      static_cast<std::int32_t>(std::clamp<std::int64_t>(
                          moved, step > 0 ? std::numeric_limits<std::int32_t>::min() : mp_limit_least,
                          std::numeric_limits<std::int32_t>::max())));
    data::status().get_mutable().mp = mp;
    show_mp();
    done();
  }

  void drop_item() {
    const auto pc = player(battle_);
    const data::unit_record_t record = data::find_unit_record(dropped_item_record);
    // The id is compared as well, so a lookup that returned some other record is refused. Refusals
    // play their sound and return without clearing fresh.
    if (!pc || !record || record.id() != dropped_item_record) {
      se("se003");
      return;
    }
    const spawned_t<unit::litem_t> made = put_item(battle_, record, {pc->x, pc->z}, data::item_t(record, 0), {}, false);
    if (!made.object) {
      se("se003");
      return;
    }
    refreshed_markers();
  }

  void route() {
    const auto pc = player(battle_);
    if (!pc) return;
    log_label(console_words::route);
    const horizontal_t<int> to = node_.pick.cell;
    // A route needs a floor and a picked cell with both coordinates set. Without them only the
    // label is logged, and the command still ends as done.
    if (battle_.stratum && to.x != pointer_pick_t::unset && to.y != pointer_pick_t::unset) {
      const stratum::route_t found =
          battle_.grid().find_route(stratum::to_grid_no({pc->x, pc->z}), stratum::to_grid_no(to));
      std::ostringstream text;
      for (std::size_t i = 0; i < found.cells.size(); ++i) {
        if (i != 0) text << ", ";
        format_cell(text, stratum::from_grid_no(found.cells[i]));
      }
      logstream() << "route\t" << text.str() << endl_crlf;
    }
    done();
  }

  // Only logs and remembers the step; level_block applies it later in the same run.
  void level_word(std::string_view word, std::int32_t step) {
    log_label(word);
    level_step_ = step;
  }

  // The new level counts from the player record's level, not the unit's: level 10 and a step of -1
  // ask for 9. The cure becomes due even when the level did not change or there is no player.
  void level_block() {
    if (const auto pc = player(battle_)) {
      const data::level_change_t change = pc->set_player_level(data::player_record().level + level_step_);
      if (change.kind != 0 && ui() != nullptr) show(ui()->change_pc_level(pc->level()));
    }
    cure_due_ = true;
  }

  void full_levels() {
    const std::int32_t level = bt_config_int(5, full_level_default);
    const auto pc = player(battle_);
    bool changed = pc && pc->set_player_level(level).kind != 0;
    // Reached when there is no player unit or the unit reported no change; the record is then set
    // directly.
    if (!changed) changed = data::player_record_mutable().set_level(level, level, 0).kind != 0;
    if (changed && ui() != nullptr) show(ui()->change_pc_level(data::player_record().level));
    for (const auto& valet : valet_units()) {
      if (valet->set_level(valet_full_level).kind != 0 && ui() != nullptr)
        show(ui()->change_valet_level(valet->id(), valet->level()));
    }
    std::vector<std::int32_t> ids;
    // The ids are copied first, so the loop that changes levels does not walk the container it
    // writes to. These records include valets without a unit on the floor.
    for (const auto& [id, entry] : data::valets()) ids.push_back(id);
    for (const std::int32_t id : ids) {
      if (data::set_valet_level(id, valet_full_level).kind != 0 && ui() != nullptr)
        show(ui()->change_valet_level_at(id, data::valets().at(id).level.level));
    }
  }

  // The cure block's gauge and footer are each pushed on the secondary driver, the gauge first.
  void show_cured(unit::unit_t& unit, bool is_player) {
    if (ui() == nullptr) return;
    const double hp = unit.hp_clamped();
    const double max = unit.max_hp();
    show(is_player ? ui()->change_pc_hp(hp, max, 0) : ui()->change_valet_hp(unit.id(), hp, max, 0));
    show(ui()->footer_hp(unit.id(), unit.is_dying() ? 1 : 0, hp, max));
  }

  // Fills the player, then the valet units on the floor, then the living valets of the party's
  // records. Each hp is set first and read back for the gauge, so the display shows what was
  // really stored. A living valet on the floor can be handled twice, since its two gauges are
  // addressed differently.
  void cure_block() {
    if (const auto pc = player(battle_)) {
      pc->set_hp(full_hp, true);
      show_cured(*pc, true);
      data::status_value_t& status = data::status().get_mutable();
      // mp and tp are stored as the largest int rather than their maxima; the display goes through
      // status().mp() and the cut in show_tp.
      status.mp = std::numeric_limits<std::int32_t>::max();
      status.tp = std::numeric_limits<std::int32_t>::max();
      status.dp = full_dp;
      show_mp();
      show_tp(*pc);
      show_dp();
    }
    for (const auto& valet : valet_units()) {
      valet->set_hp(full_hp, true);
      show_cured(*valet, false);
    }
    // Every living valet of the party's records, on the floor or resting, its gauge by its id.
    std::vector<std::int32_t> living;
    // Below 1.0 hp a valet does not count as living, so 0.5 is passed over here. The ids are
    // collected before any hp is written.
    for (const auto& [id, entry] : data::status().get().valets)
      if (data::valet_hp(id) >= 1.0) living.push_back(id);
    for (const std::int32_t id : living) {
      double hp = 0.0;
      double max = 0.0;
      if (const auto unit = valet_by_id(battle_, id, false)) {
        unit->set_hp(full_hp, true);
        hp = unit->hp();
        max = unit->max_hp();
      } else {
        // A valet without a unit on the floor has only its record, so the hp is written there and
        // the maximum is worked out with its passives.
        data::set_valet_hp(id, full_hp);
        hp = data::valet_hp(id);
        max = data::valet_hp_with_passives(data::valet_max_hp(id), id);
      }
      if (ui() != nullptr) show(ui()->change_valet_hp_at(id, hp, max));
    }
    // Cure, full and the level words all end here, so each clears fresh and sounds once for the
    // whole run.
    done();
  }

  // References into the caller's objects, so a run must not outlive the node; console() uses it as
  // a temporary.
  main_t& node_;
  system_t& battle_;
  inputter::state_t& state_;
  // Both notes last for one run only, and a step of 0 means that no level word was typed.
  bool cure_due_ = false;
  std::int32_t level_step_ = 0;
};

}  // namespace

// Returns true once a command has ended the battle. Every path that runs no command, and every
// go_on, leads to escape_test, so turning the console off does not affect the escape.
bool main_t::console(inputter::state_t& state) {
  if (ready && state.fresh != 0 && data::latest_result().result == -1 && developer_console_on()) {
    switch (console_run_t(*this, state).run()) {
      case console_run_t::outcome_t::ended:
        return true;
      case console_run_t::outcome_t::stop:
        return false;
      case console_run_t::outcome_t::go_on:
        break;
    }
  }
  return escape_test(state);
}

bool main_t::console_finish(inputter::state_t& state, std::int32_t result, std::int32_t value) {
  state.fresh = 0;
  if (interface != nullptr) driver::push(interface->secondary_driver(), interface->play_se("se001", 1.0));
  // The refresh comes before the switch, which then writes its result over the refreshed record.
  data::latest_result_t& latest = logic::refresh_latest_result();
  switch (result) {
    case 1:
      logic::set_result_code_one(latest);
      break;
    case 2:
      latest.result = 2;
      break;
    case 3:
      latest.result = 3;
      // Found by a search through the units at this moment, so it has to run while they are still
      // in the battle.
      latest.boss_alive = logic::find_next_flagged_unit(system->units) != system->units.end();
      break;
    case 4:
      latest.value = value;
      latest.result = 4;
      break;
    default:
      break;
  }
  return true;
}

}  // namespace sorvane::battle
