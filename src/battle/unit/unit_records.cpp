/*
 * Turns one saved node back into a live unit. The node's fields fill a unit_make_t, the low byte
 * of its type picks the factory, and the state that the make does not carry is laid over the
 * finished unit afterwards.
 */
#include "battle/unit/unit_records.h"

#include "battle/logic/records.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit_factories.h"
#include "battle/unit/valet_unit.h"
#include "data/record_tables.h"

namespace sorvane::battle::unit {

loaded_unit_t load_unit(system_t& battle, const vdl::node_t& record) {
  const std::int32_t race = record["race"].value().get_int(0);
  const data::unit_record_t unit_record = data::find_unit_record(race);
  // The id is compared too, so a lookup that answers with another record than the one asked for
  // also gives the empty result: a null unit and saved id 0.
  if (!unit_record || unit_record.id() != race) return {};
  unit_make_t make;
  make.owner = &battle;
  make.id = battle.next_object_id();
  make.record = unit_record;
  make.x = record["x"].value().get_int(0);
  make.z = record["z"].value().get_int(0);
  make.dir = record["dir"].value().get_int(4);
  std::uint64_t seeds = 0;
  if (vdl::read_member_uint64(seeds, record, "seeds")) {
    make.seeds = seeds;
  } else {
    make.seeds = Xorshift::xorshift_t<128>().seed64();
  }
  make.type = record["type"].value().get_uint(0);
  // A missing place reads as 0xFFFFFFFF, which the cast turns into -1. valet_unit_t::save() casts
  // the other way, so -1 survives a save and a load.
  make.valet_place = static_cast<std::int32_t>(record["valet"].value().get_uint(0xFFFFFFFFu));
  std::shared_ptr<unit_t> unit;
  const std::uint32_t party = make.type & 0xFF;
  // The odd test comes first: a low byte of 3 makes a player, 2 a valet, and a type of 0x100 an
  // enemy.
  if ((party & 1) != 0) {
    unit = make_player_unit(make);
  } else if (party != 0) {
    unit = make_valet_unit(make);
  } else {
    if (const auto bytes = vdl::as_binary(record["npc"].value())) {
      make.npc_bytes = std::vector<std::uint8_t>(bytes->begin, bytes->end);
    } else {
      make.npc_bytes = std::vector<std::uint8_t>();
    }
    // Keys beyond the unit's and "npc" (the "letter" of earlier saves) are not read.
    unit = make_enemy_unit(make);
  }
  logic::load_logic_records(record, *unit);
  if (const vdl::node_t& general = record["general"]; general.is_array() && general.size() > 0) {
    unit->general = general[0].value().get_int(0);
  }
  if (const vdl::node_t& hug = record["hug"]; hug.is_array()) {
    unit->hug = std::make_shared<hug_t>();
    // The array is read by position. A shorter one leaves the remaining fields as hug_t made them,
    // and elements after the fourth are ignored.
    std::int32_t* fields[] = {&unit->hug->first_id, &unit->hug->second_id, &unit->hug->a, &unit->hug->b};
    for (std::size_t i = 0; i < 4 && i < hug.size(); ++i) *fields[i] = hug[i].value().get_int(0);
  }
  return {unit, record["unit"].value().get_int(0)};
}

}  // namespace sorvane::battle::unit
