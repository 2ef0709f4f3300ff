// The containers of the saved game state: the three item lists with their limits, the id sets, the
// integer maps, the valet table, the party, the shortcut table, the drop random states and the
// item-kind knowledge of a dungeon run, each a lazy item with its encoding; and the reader of the
// battle document's seeds.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "data/levels.h"
#include "data/state/item.h"
#include "data/state/lazy.h"
#include "vlib/vdl_node.h"

namespace sorvane::data {

// Item lists.
struct item_list_t {
  std::vector<item_t> items;
  std::int32_t limit = -1;  // -1: no limit
};

class lazy_items_t : public lazy_t<item_list_t> {
 public:
  enum class which_t { belongings, storage, delivery };
  explicit lazy_items_t(which_t which);

  which_t which() const { return which_; }
  // Read access (decodes on first use).
  const item_list_t& peek() { return get(); }
  const item_list_t& operator*() { return get(); }
  // Empties the items and sets the list's limit again (btConfig 0, default 15; btConfig 1, default
  // 50; -1 for delivery).
  void reset_list();
  // The same, then decoded and not current.
  void clear();

 private:
  which_t which_;
};

lazy_items_t& belongings();
lazy_items_t& storage();
lazy_items_t& delivery();
// The limit a list takes after a reset.
std::int32_t default_limit(lazy_items_t::which_t which);

// Id sets and integer maps.
using id_set_t = std::set<std::int32_t>;
using int_map_t = std::map<std::int32_t, std::int32_t>;
using lazy_id_set_t = lazy_t<id_set_t>;
using lazy_int_map_t = lazy_t<int_map_t>;

lazy_id_set_t& players();          // "exist": unit ids of the existing players
lazy_id_set_t& active_valets();    // "avalet"
lazy_id_set_t& defeated_kinds();   // "kill": unit record ids defeated at least once
lazy_int_map_t& capture_counts();  // "cvalet": race to number of captures
lazy_int_map_t& youriki_values();  // "vyriki"
lazy_int_map_t& youriki_ranks();   // "ryriki"
lazy_int_map_t& best_exp();        // "bexp": key 0 holds the player's best experience

// The valet table.
struct valet_entry_t {
  std::int32_t id = 0;
  std::array<std::int32_t, 4> youkon{};  // value 0 is not saved
  player_record_t level;
};
using valet_table_t = std::map<std::int32_t, valet_entry_t>;
lazy_t<valet_table_t>& valets_item();
inline const valet_table_t& valets() { return valets_item().get(); }
inline valet_table_t& valets_mutable() { return valets_item().get_mutable(); }
inline player_record_t valet_level_record(const valet_entry_t& valet) { return valet.level; }

// The party: valet ids in party order.
using party_t = std::vector<std::int32_t>;
lazy_t<party_t>& party_item();
inline const party_t& party() { return party_item().get(); }
inline bool party_is_short() { return party().size() < 3; }

// The shortcut table: an id in the low word and, for an item, the second word of its shortcut key
// in the high word.
using shortcut_table_t = std::array<std::uint64_t, 10>;
lazy_t<shortcut_table_t>& shortcuts_item();
inline const shortcut_table_t& shortcuts() { return shortcuts_item().get(); }

// The drop random states.
struct drop_seed_t {
  std::uint64_t state = 0;
  bool flag = false;
  std::int32_t counter = 0;
};
using drop_seeds_t = std::array<drop_seed_t, 2>;
lazy_t<drop_seeds_t>& drop_seeds_item();
inline const drop_seeds_t& drop_seeds() { return drop_seeds_item().get(); }
// Reads one record from six positional elements starting at index; a missing or unconvertible
// element keeps the field.
void read_drop_seed(drop_seed_t& seed, const vdl::node_t& array, std::size_t index);

// The item-kind knowledge of a dungeon run: kind to 1 (seen, not identified) or 2 (identified).
using kind_map_t = std::map<std::int32_t, std::uint8_t>;
class lazy_kind_map_t : public lazy_t<kind_map_t> {
 public:
  lazy_kind_map_t();
};

// The "seeds" member of a battle document: true when it is a binary value of exactly 16 bytes,
// read as two little-endian 64-bit values; false otherwise and when out is null.
bool read_seed_list(std::uint64_t* out, const vdl::node_t& battle_object);

// Empties every container above (the lists with their limits, the drop states freshly seeded):
// decoded and not current.
void reset_containers();

}  // namespace sorvane::data
