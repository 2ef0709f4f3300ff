// Fixture of the item, passive, stat and valet tests: a small btUnit and btPassive catalogue built
// per test, and makers of items and lists.
#pragma once

#include <cstdint>
#include <vector>

#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "data/state/item.h"
#include "state_fixture.h"

namespace data_test {

// Kinds of the catalogue.
constexpr std::int32_t player_id = 0x01000001;
// The four valets differ by id alone: kind 1 and no other field set.
constexpr std::int32_t valet_a = 0x01000002;
constexpr std::int32_t valet_b = 0x01000003;
constexpr std::int32_t valet_c = 0x01000004;
constexpr std::int32_t valet_d = 0x01000005;
constexpr std::int32_t potion = 0x21000001;       // stackable, maximum 10
constexpr std::int32_t herb = 0x21000002;         // stackable, maximum 5
constexpr std::int32_t sword = 0x21000010;        // weapon, class bit 1
constexpr std::int32_t axe = 0x21000011;          // weapon, class bit 2 (the player may not wear it)
constexpr std::int32_t armour = 0x21000020;       // protector
constexpr std::int32_t cursed_mail = 0x21000021;  // protector of an always-cursed kind
constexpr std::int32_t ring = 0x21000030;         // accessory
constexpr std::int32_t charm = 0x21000003;        // stackable, passives by carrying
constexpr std::int32_t twin_blade = 0x21000012;   // weapon with two appended slots

// The set calls chain, so a caller can add more fields to the record it gets back.
inline record_t unit(std::int32_t id, std::int32_t kind) { return record_t(76, id).set<std::int32_t>(12, kind); }
// The owner is the record's id, so one owner can have several rows, told apart by the key at
// offset 4. Kind sits at offset 12, as in a unit.
inline record_t passive(std::int32_t owner, std::int32_t key, std::int32_t kind) {
  return record_t(48, owner).set<std::int32_t>(4, key).set<std::int32_t>(12, kind);
}

class items_test_t : public state_test_t {
 protected:
  items_test_t() {
    // Offset 24 depends on the kind: a stackable holds its maximum there, a weapon its class bits.
    // The player's mask 0x3 meets the sword's 0x2 but not the axe's 0x4.
    units_ = {
        unit(player_id, 0).set<std::int32_t>(20, 0x3),  // weapon mask: class bits 0 and 1
        unit(valet_a, 1),
        unit(valet_b, 1),
        unit(valet_c, 1),
        unit(valet_d, 1),
        unit(potion, 6).set<std::int32_t>(24, 10).set<std::int32_t>(20, 5).set<std::uint8_t>(68, 1),
        unit(herb, 10).set<std::int32_t>(24, 5).set<std::uint8_t>(68, 1),
        unit(charm, 11).set<std::int32_t>(24, 9).set<std::uint8_t>(68, 0x41),
        unit(sword, 7).set<std::int32_t>(24, 0x2).set<std::int32_t>(20, 100),
        unit(axe, 7).set<std::int32_t>(24, 0x4),
        unit(twin_blade, 7).set<std::int32_t>(24, 0x2).set<std::uint8_t>(68, 0x08),
        unit(armour, 8).set<std::int32_t>(20, 50),
        unit(cursed_mail, 8).set<std::uint8_t>(68, 0x04),
        unit(ring, 9),
    };
    put_units();
  }

  void put_units() { put_table("btUnit", 76, units_); }
  // Writes the whole table again with the new record at its end. A table already read is kept in
  // memory, so without the reset a later lookup would miss the record.
  void add_unit(const record_t& record) {
    units_.push_back(record);
    put_units();
    sorvane::data::reset_record_tables();
  }
  // Replaces the earlier passives instead of adding to them.
  void put_passives(const std::vector<record_t>& records) {
    put_table("btPassive", 48, records);
    sorvane::data::reset_record_tables();
  }

  // One field holds the count of a stackable and the wearer of equipment, so the count is dropped
  // for equipment: make(sword, 3) is one sword nobody was set to wear.
  static sorvane::data::item_t make(std::int32_t id, std::int32_t count = 1) {
    sorvane::data::item_t item(sorvane::data::find_unit_record(id), 2);
    if (!item.is_equipment()) item.set_owner(count);
    return item;
  }
  // Meant for equipment: on a stackable the wearer's id would overwrite the count.
  static sorvane::data::item_t worn(std::int32_t id, std::int32_t wearer, bool cursed = false) {
    sorvane::data::item_t item = make(id);
    item.set_owner(wearer);
    if (cursed) item.set_flags(item.flags() | sorvane::data::item_t::cursed_bit);
    return item;
  }
  static sorvane::data::item_list_t list_of(std::vector<sorvane::data::item_t> items, std::int32_t limit = -1) {
    return {std::move(items), limit};
  }
  // Quantities in list order.
  static std::vector<std::pair<std::int32_t, std::int32_t>> contents(const sorvane::data::item_list_t& list) {
    // Two stacks of one id stay two pairs, so a test can see how units were split.
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const auto& item : list.items) out.emplace_back(item.id(), item.quantity());
    return out;
  }
  // The constructor sets no player, so a test that depends on one calls this first.
  static void set_player(std::int32_t id) { sorvane::data::set_int_var(sorvane::data::var::active_player, id); }

 private:
  // Kept after writing because add_unit has to write the full table again.
  std::vector<record_t> units_;
};

}  // namespace data_test
