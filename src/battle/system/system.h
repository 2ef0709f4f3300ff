// The running battle: one object per dungeon battle, a scene core that owns the whole battle state
// (the floor grid, the units and floor objects, the party order, the counters, the named random
// streams, the record of the current floor and the battle Interface). Made only through the
// pre-shared maker (make_battle), so that its own handle works inside its constructor.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "battle/services/interface.h"
#include "battle/services/scene_parts.h"
#include "battle/system/battle_units.h"
#include "battle/system/general_record.h"
#include "battle/system/seeds.h"
#include "battle/unit/lower_index.h"
#include "core/pre_shared.h"
#include "core/scene/core.h"
#include "data/difficulty.h"
#include "data/records.h"
#include "stratum/stratum.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::battle::unit {
class object_t;
class unit_t;
class player_unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::act {
class action_t;
}  // namespace sorvane::battle::act

namespace sorvane::battle {

class main_t;
class race_distributer_t;
class script_runner_t;
struct stratum_source_t;

// The process-wide 64-bit action serial of the rules engine; a new battle sets it to 1.
std::uint64_t& action_serial();

// The current floor.
struct floor_holder_t {
  // The floor kind: byte 2 of the kind word (0 random, 1 side, 2 and 3 fixed-size, 4 the escape
  // exit's, 5 large fixed-size), as the floor was made current.
  int floor_kind() const { return (kind >> 16) & 0xFF; }

  std::int32_t kind = 0;        // integer game variable 6
  std::int32_t id = 0;          // variable 7
  std::int32_t base_level = 0;  // variable 18
  std::int32_t maze_kind = 0;   // of the current dungeon
  data::floor_record_t record;  // the btFloor record of the floor id, null when absent
  std::int32_t value_a = 0;     // set by stratum loading
  std::int32_t value_b = 0;
};

// The 3D layer part of the battle core: forwards to the layer the scene-parts service made.
class battle_layer_3d_t : public core::has_3d_t {
 public:
  battle_layer_3d_t();
  float camera_time() const override { return layer_->camera_time(); }
  float default_light_distance() const override { return layer_->default_light_distance(); }
  bool set_light(int slot, const D3DLIGHT9& light) override { return layer_->set_light(slot, light); }
  void clear_light(int slot) override { layer_->clear_light(slot); }
  bool light_in_use(int slot) const override { return layer_->light_in_use(slot); }
  void step_field(double step) override { layer_->step_field(step); }
  void load_model(std::function<void()> request) override { layer_->load_model(std::move(request)); }
  void set_shading_mode(int mode) override { layer_->set_shading_mode(mode); }
  int shading_mode() const override { return layer_->shading_mode(); }
  D3DXVECTOR3 pick_ground(const POINT& screen) const override { return layer_->pick_ground(screen); }
  layer_3d_t& layer() { return *layer_; }

 private:
  std::unique_ptr<layer_3d_t> layer_;
};

// The script scope part of the battle core: open while the battle lives. It is the scope the
// scene-parts service made, queue included: the interface posts into the queue that the scope runs.
class battle_scope_t : public core::has_adv_t {
 public:
  battle_scope_t();
  bool run_next_queued_script() override { return scope_->run_next_queued_script(); }
  bool has_queued_script() const override { return scope_->has_queued_script(); }
  std::deque<core::script_request_t>& script_requests() override { return scope_->script_requests(); }
  bool label_running() { return scope_->label_running(); }

 private:
  std::unique_ptr<script_scope_t> scope_;
};

// The pre-shared base comes first, so that the core is built with the object's own handle.
class system_t : public pre_shared::enable_pre_shared_from_this<system_t>,
                 public core::stepping::core_t,
                 public battle_layer_3d_t,
                 public battle_scope_t {
 public:
  // first_flag: the developer console's flag (the floor-entry presentation of the player is due
  // without it); second_flag: read once by the build of the player's interface.
  system_t(bool first_flag, bool second_flag);
  ~system_t() override;
  system_t(const system_t&) = delete;
  system_t& operator=(const system_t&) = delete;

  // The frame-time factor while the skip key is held: 5 when the "BtlSkipEnable" setting is on;
  // otherwise 1 while the scene node waits for the player (the fast-forward holder let go), else 5.
  double factor() const override { return const_cast<system_t*>(this)->time_scale(); }
  double time_scale();

  // The battle scene node, empty when there is none; take_main moves the handle out.
  std::shared_ptr<main_t> main() const;
  std::shared_ptr<main_t> take_main() const { return main(); }
  // The cached player is alive, or a player unit is found.
  bool has_player();
  // The start of the battle once its set-up is done (BTL_Initialized asks it): the first time only,
  // the camera goes to the player's cell at once, a loaded battle's marked units are marked again
  // and the player's first view of the floor is played.
  void settle_start();
  // The scene node exists, has acknowledged the current step pair, is not busy and its input
  // deadline has passed.
  bool main_idle() const;
  // The line of the current floor (after the prefix and a tab, when given) to the program log, with
  // the maze style, the appearance kind and rank and the difficulty (floor_line.cpp).
  void log_floor(const char* prefix);

  // The next object id (the serial is post-incremented; the first object gets 0x20000001).
  std::int32_t next_object_id();
  // Inserts a unit under its id; a newly inserted id bumps units_revision (never to 0).
  bool insert_unit(std::shared_ptr<unit::unit_t> unit);
  // The unit of an id, or null.
  std::shared_ptr<unit::unit_t> find_unit(std::int32_t id) const;
  // The party-count value of the deviltry information for the living party, refreshed when the
  // valet generation differs from the one it was made for.
  std::int32_t party_count_value();
  Interface::interface_t& ui() { return *interface; }
  // Visits the live valets of the party in place order until the visitor returns true (the walk then
  // returns true). The outermost walk erases the entries whose valet is gone; a walk inside another
  // leaves them, so the outer walk's position stays valid.
  bool walk_party(const std::function<bool(unit::unit_t&)>& visitor);
  stratum::stratum_t& grid() { return *stratum; }
  // The actor of a unit for the orders that recreate actors: a start node of the interface with the
  // unit's actor (in play mode) behind it.
  Interface::node_ptr make_unit_actor(Interface::interface_t& ui, unit::unit_t& unit);

  // The walks over `units` in id order; an entry without a live unit is dead. The outermost walk
  // erases dead entries as it meets them; a walk inside another (units_depth > 0) skips them and
  // leaves them, so the outer walk's position stays valid. any_unit stops at the first true.
  void for_each_unit(const std::function<void(unit::unit_t&)>& visitor);
  // What an outermost walk does to the dead entries, for a question that asks the unit grid in place
  // of a walk over every unit: erases them all (and nothing inside a walk).
  void erase_dead_entries();
  bool any_unit(const std::function<bool(unit::unit_t&)>& predicate);
  // The area centres of the live units.
  void collect_unit_centres(std::vector<horizontal_t<float>>& out);
  // Whether a live unit's area meets the unit's area grown by margin cells on every side (the unit
  // itself included).
  bool any_unit_near_area(const unit::unit_t& unit, std::int32_t margin);
  // The live units before the unit in id order whose first cell is the unit's first cell.
  bool collect_units_on_cell_before(const unit::unit_t& unit, std::vector<std::shared_ptr<unit::unit_t>>& out);
  bool any_other_unit_on_cell(const unit::unit_t& unit);
  // Lowers each distance to the smallest squared first-cell distance of another live unit to A / B.
  void nearest_to_two_units(const unit::unit_t& a, std::int32_t& distance_a, const unit::unit_t& b,
                            std::int32_t& distance_b);
  bool any_adjacent_unit(const unit::unit_t& unit, const std::function<bool(unit::unit_t&)>& test);
  // Whether another live unit is an opponent the unit may attack and stands in its attack reach.
  bool any_opponent_in_reach(unit::unit_t& unit);

  // The battle state document: appends its 22 members to an open object writer (always true).
  bool save(vdl::writer_t& object);
  // Rebuilds the battle from a parsed battle state document, on a battle without units yet. False
  // (with a logged error) when the floor grid cannot be rebuilt; a malformed member only falls back
  // to its defaults.
  bool load(const vdl::node_t& document);
  // The end of the set-up refreshes the field's markers: while the battle still sets up and holds
  // the marked units of a load, the interface marks exactly those (under their new ids), takes them
  // as its seen markers and refreshes. Nothing for a battle that was not loaded.
  void refresh_field_markers();
  // The player's state markers recomputed outside a turn (an item operation, a spawn), their orders
  // played, and then the standing aura the player shows refreshed. Nothing without a player.
  void refresh_player_markers();

  // Members, in declaration order.
  data::difficulty_record_t difficulty;
  seed_words_t seeds{};
  general_record_t general;
  std::unique_ptr<stratum::stratum_t> stratum;
  std::unique_ptr<std::int32_t> serial;
  std::unique_ptr<Interface::interface_t> interface;
  std::unique_ptr<stratum_source_t> stratum_source;
  std::unique_ptr<std::map<std::int32_t, std::weak_ptr<unit::unit_t>>> unit_index;
  std::weak_ptr<unit::player_unit_t> player_cache;
  std::map<std::int32_t, std::weak_ptr<unit::unit_t>> party;
  std::int32_t party_depth = 0;
  std::map<std::int32_t, std::int32_t> party_slot;
  std::map<std::int32_t, std::weak_ptr<unit::unit_t>> valets;
  std::map<std::int32_t, std::weak_ptr<unit::unit_t>> valets_by_unit;
  std::unique_ptr<floor_holder_t> floor;
  std::weak_ptr<void> scene_link;
  // The runner of the battle's script labels, which also gives the screen back to the script.
  std::weak_ptr<script_runner_t> script_runner;
  Xorshift::xorshift_t<64> rlocate;
  Xorshift::xorshift_t<64> rtrap;
  Xorshift::xorshift_t<64> reloc;
  // The race picker, made on first use with both engines from the "renemy" derivation.
  std::shared_ptr<race_distributer_t> race_picker;
  std::shared_ptr<std::int32_t> token_a;
  std::shared_ptr<std::int32_t> token_b;
  bool entry_pending;
  bool entry_once;
  std::unique_ptr<std::vector<std::int32_t>> flagged_cells;
  std::unique_ptr<std::vector<std::int32_t>> lower1015_cells_cache;
  std::int32_t danger_mark = 0;
  std::int32_t danger_step = 0;
  std::int32_t danger_level = -1;
  bool danger_flag = false;
  std::set<std::int32_t> lyki;
  std::set<std::int32_t> lyriki;
  // The units by id, with their grid by cell and the lists of the units an action changed.
  battle_units_t units;
  std::int32_t units_revision = 0;
  std::int32_t units_depth = 0;  // how many unit walks are running
  lower_index_t lowers;
  Xorshift::xorshift_t<64> ritem;
  Xorshift::xorshift_t<64> racq;
  Xorshift::xorshift_t<64> rbomb;
  std::int32_t turn_extra_a = 0;
  std::int32_t turn_extra_b = 0;
  std::int32_t step = 1;
  std::int32_t danger = 0;
  std::int32_t turn = 1;
  bool first_a = true;
  bool first_b = true;
  std::int32_t player_cell = -1;
  std::int32_t general_a = 0;
  std::int32_t general_b = 0;
  bool periodic = false;
  std::int32_t general_c = 0;
  bool reward_flag = false;
  bool scene_flag = true;
  bool console_flag;
  // The struck units that react (spared at 1 HP by an attack, once per such hit), whose AI the turn
  // runs at its next phase step; made on first use, saved under "hi".
  std::unique_ptr<std::deque<std::int32_t>> history;
  std::shared_ptr<void> watch_a;
  std::weak_ptr<void> watch_b;
  std::int32_t party_count_revision;
  std::int32_t party_count_cache = 0;
  bool kotodama_drops = true;
  bool youkon_drops = true;
  bool race_drops = true;
  // The enemy sight sets of the player's view: enemies lost from view, the sight token the enemies
  // newly found in one update share, and the enemies found.
  struct seen_t {
    std::set<std::int32_t> lost;
    std::weak_ptr<void> token;
    std::set<std::int32_t> found;
  } seen;
  // The battle's registration of the newest action whose skill record has bit 0x10 in byte 77: kept
  // alive here until the next such action.
  std::shared_ptr<void> current_action;
  // Registers the action as the current one (made by the action itself).
  void notify_action(const std::shared_ptr<act::action_t>& action);
  std::int32_t danger_shown = 0;
  std::int32_t input_state = 0;
  double input_time = 0.0;
  bool input_flag = true;
  std::shared_ptr<void> camera_light;
  double stop_multiplier = std::numeric_limits<double>::quiet_NaN();
  bool field_flag = false;

  // What the battle scene node reads and clears: presentation still pending (non-zero), waiting for
  // the battle's process to come on top, the reserved-win counter of _BTL_ReserveWinEvent, an
  // escapable battle, holds allowed, the floor-arrival voices due, and the fast-forward holder.
  std::int32_t busy_word = 0;
  // The start is still to be settled (settle_start).
  bool start_pending = true;
  bool wait_for_process = false;
  std::int32_t reserved_win = 0;
  bool escapable = false;
  bool hold_allowed = true;
  bool floor_arrival = false;  // set by each floor's entry
  std::shared_ptr<void> fast_forward;
  // The residue watcher every move of the player hands to the interface, made on first use.
  const std::shared_ptr<Interface::residue_watcher_t>& residue_watcher() {
    if (!residue_watcher_) residue_watcher_ = std::make_shared<Interface::residue_watcher_t>();
    return residue_watcher_;
  }
  // Whether the scene node holds a pending relocation: while it does the scene is locked, the
  // player's steps are shown as scene moves and confusion spares the player.
  bool main_flag() const;
  // The move rate of the floor for the player (the general state's value; 0 = none).
  std::int32_t move_rate_value = 0;
  // Adds condition 0x2400001e to the player's listed ids.
  bool list_flag = false;
  // The counters an action use called for: the countering units and, at the same places, the units
  // they answer.
  std::vector<std::weak_ptr<unit::unit_t>> counter_targets;
  std::vector<std::weak_ptr<unit::unit_t>> counter_users;
  // The tokens of the retreats under way, each alive until its use's presentation lets it go.
  std::vector<std::weak_ptr<void>> retreat_tokens;

 private:
  std::shared_ptr<Interface::residue_watcher_t> residue_watcher_;
};

// The battle object, made through the pre-shared maker; the move streak starts again at 0.
std::shared_ptr<system_t> make_battle(bool first_flag, bool second_flag);

// The global valet generation: bumped whenever a valet unit is made or destroyed or a valet's
// alive state changes.
std::int32_t& valet_generation();

// The room index of a cell of the floor, -1 outside any room.
int cell_record_at(const stratum::stratum_t& grid, horizontal_t<int> cell);

}  // namespace sorvane::battle
