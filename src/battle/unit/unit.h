// A unit on the battle floor: the player, a valet or an enemy. Its cell rectangle, facing and own
// random stream, the type word that places it on a side, its logic records, the hug it holds, the
// fractional-HP accumulator and its caches; the slots 12 to 51 answer the rules engine's questions.
// Lasting state of the player and the valets lives in the game data and is read through.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/unit/advance_result.h"
#include "battle/unit/object.h"
#include "battle/unit/unit_value.h"
#include "core/random/xorshift.h"
#include "data/items/passive_index.h"
#include "data/levels.h"
#include "data/state/player_records.h"
#include "vlib/vdl_node.h"

namespace sorvane::battle::logic {
class log_t;
class ai_t;
class pc_t;
}  // namespace sorvane::battle::logic

namespace sorvane::battle::unit {

class unit_t;

// Two units holding each other: the first holds the hug, the second a weak link to it.
struct hug_t {
  std::int32_t first_id = 0;
  std::int32_t second_id = 0;
  std::weak_ptr<unit_t> first;
  std::weak_ptr<unit_t> second;
  std::int32_t a = 0;
  std::int32_t b = 0;
};

using stats4_t = data::stats4_t;
using level_result_t = data::level_change_t;

// A skill entry of a list: the master entry {skill id, two 16-bit values, 32-bit value} and a byte.
struct skill_item_t {
  data::skill_entry_t entry;
  bool flag = true;
};

struct skill_list_t {
  std::vector<skill_item_t> items;
  std::int32_t reach = 0;
};

// The basic attack of a unit.
struct basic_attack_t {
  bool first_flag = false;
  std::int32_t action = 0;
  std::vector<data::passive_record_t> passive86;
  std::int32_t zero = 0;
  bool second_flag = false;
};

struct move_rate_t {
  std::int32_t rate = 0;
  bool immobile = false;
  friend bool operator==(const move_rate_t&, const move_rate_t&) = default;
};

// Party resources asked for at once: {HP; MP, TP, DP}.
struct resources_t {
  double hp = 0.0;
  std::int32_t mp = 0;
  std::int32_t tp = 0;
  std::int32_t dp = 0;
};

// A record's size in cells; a record without one stands on one cell.
int size_of(const data::unit_record_t& record);

// What a unit is made from: by the spawner, or from a saved record.
struct unit_make_t {
  system_t* owner = nullptr;
  std::int32_t id = 0;
  data::unit_record_t record;
  int x = 0;
  int z = 0;
  int dir = 4;
  std::uint32_t type = 0;
  // The unit's stream; unset: derived from the battle's seed words and the id.
  std::optional<std::uint64_t> seeds;
  // A unit this one replaces (its actor attachment, logic records, accumulator and hug move over).
  std::shared_ptr<unit_t> replaces;
  std::int32_t valet_place = -1;
  int start_level = 1;
  std::optional<std::vector<std::uint8_t>> npc_bytes;
};

struct grant_result_t {
  bool has_rows = false;
  std::vector<std::int32_t> before;  // the sorted condition keys before the change
};
struct condition_removal_t {
  bool removed = false;
  std::vector<std::int32_t> before;  // the sorted condition ids before the removal
};
struct copy_result_t {
  std::vector<std::int32_t> before;
  std::vector<std::int32_t> copied;  // sorted, distinct
};

// Inserts a btPassive row into a condition map with the strength under the row's kind; each source
// keeps only its strongest grant per key (the first in map order among equals).
void insert_condition(data::unit_conditions_t& map, const data::passive_record_t& row, double strength);
// The first entry, in key order, whose condition record has bit 0x10 in its byte at offset 43.
const data::condition_entry_t* first_condition_flag_10(const data::unit_conditions_t& map);

// The mode a unit's level is set with: a lowered level (1) starts at its experience total, any other
// (0) keeps the experience as far as the level allows.
inline int level_set_mode(int old_level, int new_level) { return new_level < old_level ? 1 : 0; }

// The seed of a new unit from the battle's seed words and its id n.
std::uint64_t unit_seed(const std::array<std::uint32_t, 4>& words, std::int32_t id);

class unit_t : public object_t {
 public:
  explicit unit_t(const unit_make_t& make);

  void save(vdl::writer_t& record) const override;
  bool relink(const id_map_t& ids) override { return relink_hug(ids); }
  bool can_do(int kind) const override;
  stratum::cell_rect_t area() const override { return {x, z, x + size, z + size}; }

  // Slots 12 to 51.
  virtual int level() const = 0;
  virtual int current_level() const { return level(); }
  virtual int best_level() const = 0;
  virtual int max_level() const = 0;
  virtual level_result_t set_level(int level) = 0;
  virtual level_result_t add_exp(int amount) = 0;
  virtual int normalize_level(int mode) = 0;
  // The element of the unit's attacks: its record's (the int at offset 4).
  virtual std::int32_t attack_element() const;
  virtual data::unit_record_t race_record() const;
  virtual data::unit_record_t shown_race_record() const { return race_record(); }
  virtual double hp_capped(double cap) const;
  virtual double hp_clamped() const { return hp_capped(max_hp()); }
  virtual double hp() const = 0;
  virtual double max_hp() const;
  virtual double base_max_hp() const { return max_hp(); }
  virtual bool set_hp_capped(double value, bool raise, double cap) = 0;
  virtual bool set_hp(double value, bool raise) = 0;
  virtual bool is_dying() const;
  bool test_op28() const { return is_dying(); }
  virtual void basic_attack_of(basic_attack_t& out, std::int32_t& skill_id);
  basic_attack_t basic_attack();
  virtual bool player_flag() { return false; }
  virtual move_rate_t move_rate() = 0;
  // Moves the conditions one turn on; the result tells what changed (nothing without the rules).
  virtual std::unique_ptr<advance_conditions_result_t> advance_conditions();
  virtual stats4_t apply_param_bonus();
  virtual stats4_t param_bonus(const stats4_t& values) = 0;
  virtual void add_param_bonus(stats4_t& dst, const stats4_t& values) = 0;
  virtual std::vector<std::int32_t> history() const { return {}; }
  virtual bool set_record(data::unit_record_t record, bool flag);
  virtual bool record_flag_2() const;
  virtual bool has_condition_19() const { return false; }
  virtual bool record_flag_2_strict() const;
  virtual bool hidden_near_player() const { return false; }
  virtual std::int32_t passive28_counter();
  virtual const data::passive_index_t& passives() = 0;
  virtual data::unit_conditions_t& passive_table() = 0;
  virtual void list_ids(std::vector<std::int32_t>& out);
  virtual const data::unit_conditions_t& conditions() const = 0;
  virtual void invalidate();
  virtual int display_level() const { return best_level(); }
  virtual const std::int32_t* valet_entry() const { return nullptr; }
  // has_seeds_t slot 0: the plain unit, the player and valets keep their stream.
  virtual void reseed() {}
  // The mix-in's own reseed: skips ((counter + milliseconds / 55) mod 13) values of the stream, the
  // counter a global stepped at each call; the milliseconds come from the program's clock.
  void reseed_by_clock();

  std::shared_ptr<unit_t> shared_unit() { return std::static_pointer_cast<unit_t>(shared_from_this()); }
  std::weak_ptr<unit_t> weak_unit() { return shared_unit(); }
  horizontal_t<float> cell_of() const { return stratum::center_of(area()); }

  // Takes the whole units out of the accumulator (d = btConfig int 91, default 10000).
  std::int32_t take_general_whole();
  bool relink_hug(const id_map_t& ids);

  // Parameters and passives.
  stats4_t base_stats();
  stats4_t passive_param_additions(const stats4_t& base);
  stats4_t params();
  bool has_passive(std::int32_t kind);
  bool any_passive(std::int32_t kind, const data::passive_predicate_t& predicate);
  // The battle's party-count value.
  std::int32_t party_count_value();
  std::vector<data::passive_record_t> find_passives(std::int32_t kind);
  bool has_condition(std::int32_t id) const;
  std::vector<std::int32_t> condition_ids() const;
  std::vector<std::int32_t> sorted_ids();
  int check_passive_27_28();
  int check_passive_28_27();
  float passive119_rate();
  std::vector<std::pair<std::int32_t, float>> passive95_values();
  resources_t capped_resources(const resources_t& request) const;

  // Condition-map changes.
  grant_result_t grant_passives(std::int32_t object, double level);
  copy_result_t copy_conditions_from(unit_t& other, bool class_a, bool class_b);
  bool lacks_conditions_of(const unit_t& other, bool class_a, bool class_b) const;
  void take_conditions_of(unit_t& other);
  // The data model's merge of this unit's condition map into the other's (both marked changed),
  // under the strict rule for valets.
  data::condition_move_t merge_conditions_from(unit_t& other);
  std::vector<data::condition_entry_t> passive_entries_of(std::int32_t id) const;
  // Every entry of the condition leaves the unit, whose derived values are then worked out again.
  condition_removal_t remove_condition(std::int32_t id);
  data::condition_change_t passives_a();
  data::condition_change_t passives_b();
  data::condition_change_t passive_entries_24000015();

  // has_area_t, has_dir_t, has_seeds_t. The place numbers, the facing and the type bits tell the
  // battle of every change.
  place_value_t size{*this, 1};
  place_value_t x{*this, 0};
  place_value_t z{*this, 0};
  facing_value_t dir{*this, 4};
  Xorshift::xorshift_t<64> seeds;
  type_value_t type{*this, 0};
  // Logic records, made on first use by the rules engine.
  std::shared_ptr<logic::log_t> log_record;
  std::shared_ptr<logic::ai_t> ai_record;
  std::shared_ptr<logic::pc_t> pc_record;
  std::shared_ptr<hug_t> hug;
  std::weak_ptr<hug_t> hugged;
  std::int32_t general = 0;
  // What the battle's unit grid and lists of changed units keep on the unit (theirs alone).
  struct place_book_t {
    stratum::cell_rect_t area;  // the area as of the last change the battle heard of
    int map_entries = 0;        // how often the battle's unit map holds it: on the grid while above 0
    bool off_grid = false;      // kept on the grid's list of units beyond its cells
    std::uint64_t listed = 0;   // the newest open change list that has the unit
  } place_book;

 protected:
  // The one writer of the record the unit is made from now, which tells the battle of the change.
  void replace_record(data::unit_record_t record);
  // The entries of a passive kind in the index and the condition map, in that order.
  std::vector<data::passive_record_t> passive_entries(std::int32_t kind);

  struct stat_cache_t {
    int level = -1;
    std::uint32_t type = 0;
    bool valid = false;
    stats4_t values{};
  } stat_cache_;
  struct attack_override_t {
    bool built = false;
    bool state = false;
    std::int32_t skill = 0;
    data::skill_record_t record;
    std::int32_t action = 0;
    std::uint64_t serial = 0;  // the passives serial it was last confirmed under
  } attack_override_;
  struct skill_cache_t {
    int reentry = 0;
    data::skill_entry_t substitute;
    bool state = false;
    std::unique_ptr<skill_list_t> list;
  } skill_cache_[2];

 public:
  // The attack-override entry, rebuilt when the passive-94 state changed (asked again only when the
  // passives serial moved since, or where none is kept).
  const attack_override_t& attack_override() {
    if (attack_override_.built && passives_serial_ != 0 && attack_override_.serial == passives_serial_)
      return attack_override_;
    return check_attack_override();
  }

 protected:
  // A number that grows whenever the unit's passive index or conditions may have changed, so that an
  // answer drawn from them can be kept while it stays the same; 0 where no such number is kept.
  mutable std::uint64_t passives_serial_ = 0;

 private:
  const attack_override_t& check_attack_override();
};

}  // namespace sorvane::battle::unit
