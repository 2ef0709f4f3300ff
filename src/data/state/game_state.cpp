/*
 * Writes the whole game state as one block, reads such a block back, and returns the data model to
 * its starting state. Saving writes "inf", a fixed list of lazy items, and then those optional
 * parts that exist. Loading resets first, checks the block and its battle before storing anything,
 * and leaves the battle's bytes in battle_restore_blob() for a later restore. The reset also runs
 * hook lists, one per reset_step, through which other subsystems let go of what they hold.
 */
#include "data/state/game_state.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/items/item_prices.h"
#include "data/record_tables.h"
#include "data/state/battle_side.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/element_routines.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "vlib/vdl_encoding.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::data {
namespace {

// The items from "ivalue" to "bexp", in the order of the block.
std::array<lazy_base_t*, 18> blob_items() {
  // Saving and loading both walk this list, so an item added here is covered by both.
  return {&int_vars_item(),  &real_vars_item(), &string_vars_item(), &player_record_item(),
          &players(),        &valets_item(),    &party_item(),       &active_valets(),
          &capture_counts(), &youriki_values(), &youriki_ranks(),    &drop_seeds_item(),
          &belongings(),     &storage(),        &delivery(),         &shortcuts_item(),
          &defeated_kinds(), &best_exp()};
}

// Indexed by the value of reset_step, so the array size must grow with the enum.
std::array<std::vector<std::function<void()>>, 3>& hooks() {
  static std::array<std::vector<std::function<void()>>, 3> lists;
  return lists;
}

// A hook must not add to or clear the list being run, because the loop holds iterators into that
// vector.
void run_hooks(reset_step step) {
  for (const auto& hook : hooks()[static_cast<std::size_t>(step)]) hook();
}

void write_blob_member(vdl::writer_t& root, lazy_base_t& item) {
  root.put_string(item.key());
  root.put_binary(item.blob_for_save());
}

// "inf": [rank above 0, argument, rank, kind, flag].
void write_floor_info(vdl::writer_t& root) {
  const floor_info_t& info = floor_info();
  vdl::writer_t inf = root.begin_keyed_array("inf");
  put_bool(inf, info.rank > 0);
  inf.put_int(info.argument);
  inf.put_int(info.rank);
  inf.put_int(info.kind);
  put_bool(inf, info.flag != 0);
}

// The first element serves only as a fallback when the third yields no integer. The kind is read
// before the clamp because it sets the lower bound: rank 0 stays 0 with kind 0 but becomes 1 with
// kind 2, and rank 9 becomes 3.
void read_floor_info(const vdl::node_t& inf) {
  const bool maze = vdl::as_bool(inf[0].value()).value_or(false);
  floor_info_t& info = floor_info();
  info.argument = inf[1].value().get_int(0);
  const int candidate = vdl::as_int(inf[2].value()).value_or(maze ? 1 : 0);
  info.kind = inf[3].value().get_int(0);
  info.flag = vdl::as_bool(inf[4].value()).value_or(false) ? 1 : 0;
  info.rank = std::clamp(candidate, info.kind != 0 ? 1 : 0, 3);
}

void store_member(lazy_base_t& item, const vdl::node_t& root) {
  const vdl::byte_range_t bytes = find_blob_member(root, item.key());
  item.store_bytes(bytes.begin, bytes.end);
}

}  // namespace

std::vector<std::uint8_t>& battle_restore_blob() {
  static std::vector<std::uint8_t> blob;
  return blob;
}

void add_reset_hook(reset_step step, std::function<void()> hook) {
  hooks()[static_cast<std::size_t>(step)].push_back(std::move(hook));
}

void add_reset_hook_once(reset_step step, void (*hook)()) {
  auto& list = hooks()[static_cast<std::size_t>(step)];
  // Only plain function pointers can match; for a lambda added through add_reset_hook, target()
  // gives null and the entry counts as different.
  const auto listed = [hook](const std::function<void()>& f) {
    const auto* target = f.target<void (*)()>();
    return target != nullptr && *target == hook;
  };
  if (std::none_of(list.begin(), list.end(), listed)) list.emplace_back(hook);
}

void clear_reset_hooks() {
  for (auto& list : hooks()) list.clear();
}

bool save_game_data(std::vector<std::uint8_t>& out) {
  vdl::writer_t root;
  write_floor_info(root);
  for (lazy_base_t* item : blob_items()) write_blob_member(root, *item);
  if (has_status()) write_blob_member(root, status());
  if (has_dungeon()) write_blob_member(root, dungeon());
  if (has_dung2()) {
    vdl::writer_t array = root.begin_keyed_array("dung2");
    dung2().encode(array);
  }
  write_blob_member(root, latest_result_item());
  // The battle has a writer of its own, so when save_battle() returns false not even its key
  // reaches the root.
  vdl::writer_t battle;
  if (save_battle(battle)) {
    root.put_string("battle");
    root.put_binary(battle.close());
  }
  root.finish_to(out);
  return true;
}

bool load_game_data(const std::uint8_t* bytes, std::size_t count) {
  reset_game_data();
  vdl::node_t root;
  if (bytes == nullptr || !vdl::parse(root, bytes, count) || !root.is_object()) {
    log_state_error(__LINE__, "the game-data block (" + std::to_string(count) +
                                  " bytes) is not a data-language object; the game data stays at its defaults.");
    return false;
  }
  // A battle the game could not bring back is not loaded as a battle lost: the load fails and says so.
  const vdl::byte_range_t battle = find_blob_member(root, "battle");
  // The parsed document serves this check only; a battle of size 0 skips it. A failure here leaves
  // the defaults, as no member has been stored yet.
  if (battle.size() > 0) {
    vdl::node_t document;
    if (!vdl::parse(document, battle.begin, battle.size()) || !document.is_object()) {
      log_state_error(__LINE__, "the saved battle (" + std::to_string(battle.size()) +
                                    " bytes) is cut short or damaged; the game it belongs to is not loaded.");
      return false;
    }
  }
  if (const vdl::node_t* inf = find_array_member(root, "inf")) read_floor_info(*inf);
  for (lazy_base_t* item : blob_items()) store_member(*item, root);
  store_member(latest_result_item(), root);
  if (const vdl::byte_range_t b = find_blob_member(root, "status"); b.size() > 0) load_status(b.begin, b.end);
  if (const vdl::byte_range_t b = find_blob_member(root, "dungeon"); b.size() > 0) load_dungeon(b.begin, b.end);
  if (const vdl::node_t* array = find_array_member(root, "dung2")) dung2().decode(*array);
  if (battle.size() > 0) battle_restore_blob().assign(battle.begin, battle.end);
  return true;
}

void reset_lazy_items() {
  int_vars_item().reset();
  real_vars_item().reset();
  string_vars_item().reset();
  reset_containers();
  run_hooks(reset_step::clear_item_selection);
  player_record_item().reset();
  invalidate_passive_index();
  std::vector<std::int32_t>& ints = int_vars_item().raw();
  // Marks the item changed itself, since set_sparse() does not. From an empty store, 1 at index 13
  // makes 14 entries, 2 at index 5 then fills a hole, and a non-zero maximum at index 14 makes 15;
  // a configured 0 equals what is read already and stores nothing.
  const auto apply = [&](std::size_t index, std::int32_t value) {
    if (get_variable(static_cast<std::int64_t>(index)) == value) return;
    int_vars_item().mark_changed();
    set_sparse(ints, index, value);
  };
  apply(var::reset_one, 1);
  apply(var::reset_two, 2);
  apply(var::max_mp, battle::bt_config_int(2, 1));
}

void reset_game_data() {
  // Scenes are released while the data still exists; the cache hooks run last, once tables and
  // configuration have been reset.
  run_hooks(reset_step::release_scenes);
  battle_restore_blob().clear();
  reset_latest_result();
  invalidate_passive_index();
  delete_dungeon();
  delete_dung2();
  delete_status();
  if (get_variable(var::condition_advance) != 0) set_int_var(var::condition_advance, 0);
  reset_lazy_items();
  reset_record_tables();
  full_reset_record_tables();
  battle::bt_config_t::instance().reset();
  clear_build_up_cost_table();  // priced from btConfig, which reads its file again
  run_hooks(reset_step::drop_caches);
}

}  // namespace sorvane::data
