// The battle state document: save writes the battle's counters, general record, streams, floor
// identity, images, units and floor objects; load rebuilds a fresh battle from it, mapping the saved
// ids onto the new ones and relinking what the units held of each other.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "battle/logic/proximity_hiding.h"
#include "battle/system/actor_entry.h"
#include "battle/system/document_access.h"
#include "battle/system/floor_entry.h"
#include "battle/system/miasma.h"
#include "battle/system/party_chain.h"
#include "battle/system/player_interface.h"
#include "battle/system/race_distributer.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit_records.h"
#include "battle/unit/valet_unit.h"
#include "core/log.h"
#include "core/scene/driver.h"
#include "data/state/containers.h"
#include "data/state/element_routines.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "stratum/grid.h"
#include "stratum/implement.h"
#include "stratum/rogue_map.h"
#include "stratum/scenery.h"
#include "vlib/vdl_encoding.h"

namespace sorvane::battle {
namespace {

// The game variable that load_general keeps in step with general.mirror: 1 for any non-zero mirror
// value, 0 otherwise.
constexpr int mirror_variable = 25;

using data::put_bool;

// Key and value are two separate writes into the object, so nothing may come between them.
// load_streams finds the states again by the same keys.
void put_uint64_member(vdl::writer_t& object, std::string_view key, std::uint64_t value) {
  object.put_string(key);
  object.put_uint64(value);
}

// Answers the fallback when the element does not read as an int, so one damaged field costs only
// itself and the load goes on.
std::int32_t int_at(const vdl::node_t& array, std::size_t index, std::int32_t fallback) {
  return vdl::as_int(array[index].value()).value_or(fallback);
}
bool bool_at(const vdl::node_t& array, std::size_t index, bool fallback) {
  return vdl::as_bool(array[index].value()).value_or(fallback);
}

// An empty set writes nothing, not even its key; read_id_set takes a missing key as nothing to
// add.
void write_id_array(vdl::writer_t& object, std::string_view key, const std::set<std::int32_t>& ids) {
  if (ids.empty()) return;
  vdl::writer_t array = object.begin_keyed_array(key);
  for (const std::int32_t id : ids) array.put_int(id);
}
// Adds to the set without clearing it, so the caller starts from an empty one. Elements that are 0
// or do not read as an int are dropped, and a repeated id counts once.
void read_id_set(const vdl::node_t& document, std::string_view key, std::set<std::int32_t>& ids) {
  const vdl::node_t* array = data::find_array_member(document, key);
  if (array == nullptr) return;
  for (const vdl::node_t& element : array->elements())
    if (const std::int32_t id = vdl::as_int(element.value()).value_or(0); id != 0) ids.insert(id);
}

// The fields are told apart by position alone, in the order in which save writes the "turn" array;
// a new field belongs at the end in both places, or older saves read shifted.
void load_turn(system_t& battle, const vdl::node_t& document) {
  const vdl::node_t& turn = document["turn"];
  battle.step = int_at(turn, 0, 1);
  battle.turn = int_at(turn, 1, 1);
  battle.first_a = bool_at(turn, 2, true);
  battle.first_b = bool_at(turn, 3, true);
  battle.danger = int_at(turn, 4, 0);
  battle.turn_extra_a = int_at(turn, 5, 0);
  battle.turn_extra_b = int_at(turn, 6, 0);
  // Not part of the save: it is worked out again from the turn just read, and is true only on turn
  // 1.
  battle.input_flag = battle.turn == 1;
}

// Reads the "general" array by position, in the order save wrote it, then the optional "gacnd",
// "alert" and "loss" members, which save leaves out when there is nothing to write.
void load_general(system_t& battle, const vdl::node_t& document) {
  const vdl::node_t& general = document["general"];
  // A cell that cannot be read becomes 0xFFFFFFFF, which is -1 once cast to the signed field.
  battle.player_cell = static_cast<std::int32_t>(data::read_cell(general[0].value()).value_or(0xFFFFFFFFu));
  battle.general_a = int_at(general, 1, 0);
  battle.general_b = int_at(general, 2, 0);
  battle.general_c = int_at(general, 3, 0) != 0 ? 1 : 0;
  battle.general.marker(2) = int_at(general, 4, 0);
  battle.periodic = bool_at(general, 5, false);
  battle.reward_flag = bool_at(general, 6, false);
  // save writes the mirror as an int, but a boolean is accepted too: false gives 0, true gives 1,
  // an int keeps its value and anything else gives 0.
  const vdl::value_t mirror = general[7].value();
  const std::uint8_t tag = mirror.type();
  battle.general.mirror = tag == vdl::tag_false ? 0 : tag == vdl::tag_true ? 1 : vdl::as_int(mirror).value_or(0);
  // The variable holds only 0 or 1 while the mirror keeps its full value: a saved 3 leaves
  // general.mirror at 3 and wants 1 here. The variable is written only when it differs.
  const std::int32_t wanted = battle.general.mirror != 0 ? 1 : 0;
  if (data::get_variable(mirror_variable) != wanted) data::set_int_var(mirror_variable, wanted);
  battle.general.flag = bool_at(general, 8, false) ? 1 : 0;
  battle.general.marker(3) = int_at(general, 9, 0);
  battle.general.extra = int_at(general, 10, 0);

  // Two parallel arrays, ids and bits, paired by index. The shorter one sets the count, so 3 ids
  // with 2 bit words give 2 entries. They are appended, which relies on the list being empty
  // before the load.
  const vdl::node_t* gacnd = data::find_array_member(document, "gacnd");
  if (gacnd != nullptr && (*gacnd)[0].is_array() && (*gacnd)[1].is_array()) {
    const vdl::node_t& ids = (*gacnd)[0];
    const vdl::node_t& bits = (*gacnd)[1];
    for (std::size_t i = 0; i < std::min(ids.size(), bits.size()); ++i)
      battle.general.gacnd.emplace_back(int_at(ids, i, 0), vdl::as_uint(bits[i].value()).value_or(0));
  }
  // An empty or missing array leaves the record unset, and save then writes none. Within an array,
  // fields that cannot be read fall back to 1, 1.0 and 0.
  if (const vdl::node_t* alert = data::find_array_member(document, "alert"); alert != nullptr && alert->size() > 0) {
    battle.general.alert = std::make_unique<alert_record_t>(
        alert_record_t{int_at(*alert, 0, 1), vdl::as_float((*alert)[1].value()).value_or(1.0f), int_at(*alert, 2, 0)});
  }
  if (const vdl::node_t* loss = data::find_array_member(document, "loss"); loss != nullptr && loss->size() > 0)
    battle.general.loss = std::make_unique<loss_record_t>(loss_record_t{int_at(*loss, 0, 1)});
  // Called after the markers, gacnd, alert and loss are all in place, so that it works on loaded
  // values.
  battle.general.recombine();
}

// Restores the seed words first and the running streams after them, because a race picker made
// here is constructed from the seeds.
void load_streams(system_t& battle, const vdl::node_t& document) {
  // The four seed words, saved as two little-endian 64-bit values: low word first.
  if (std::uint64_t seeds[2]; data::read_seed_list(seeds, document)) {
    // i / 2 picks the 64-bit value and i % 2 its half: word 3 is seeds[1] shifted right by 32.
    // This undoes the byte order in which save lays the words out.
    for (std::size_t i = 0; i < 4; ++i) battle.seeds[i] = static_cast<std::uint32_t>(seeds[i / 2] >> (32 * (i % 2)));
  }
  // The keys must match those that save passes to put_uint64_member.
  const std::pair<const char*, Xorshift::xorshift_t<64>*> streams[] = {
      {"reloc", &battle.reloc}, {"rlocate", &battle.rlocate}, {"ritem", &battle.ritem},
      {"rtrap", &battle.rtrap}, {"racq", &battle.racq},       {"rbomb", &battle.rbomb}};
  for (const auto& [key, stream] : streams) {
    // A stream whose key is missing or unreadable keeps the state it already has.
    std::uint64_t state = stream->state();
    if (vdl::read_member_uint64(state, document, key)) stream->set_state(state);
  }
  if (const vdl::node_t* renemy = data::find_array_member(document, "renemy")) {
    // The picker is made only when the save holds one and the battle has none yet. Its two engine
    // states are then overwritten with the saved ones, element 0 for engine and element 1 for
    // check_engine.
    if (!battle.race_picker) battle.race_picker = std::make_shared<race_distributer_t>(battle.seeds);
    std::uint64_t state = battle.race_picker->engine.state();
    if (vdl::read_element_uint64(state, *renemy, 0)) battle.race_picker->engine.set_state(state);
    state = battle.race_picker->check_engine.state();
    if (vdl::read_element_uint64(state, *renemy, 1)) battle.race_picker->check_engine.set_state(state);
  }
}

// Rebuilds the floor grid from the saved floor identity; false (logged) when it cannot be.
bool rebuild_grid(system_t& battle, const vdl::node_t& document) {
  const vdl::node_t* saved = find_stratum(document);
  if (saved == nullptr) {
    ErrorPrintf("battle: the saved battle has no floor to rebuild");
    return false;
  }
  const stratum_source_t source = read_stratum_source(*saved);
  // The name comes out of the save, so one that reaches outside the floor folder is refused before
  // either builder gets it.
  if (!stratum::is_confined_floor_path(source.name)) {
    ErrorPrintf("battle: the saved floor name \"%s\" leaves the floor folder", source.name.c_str());
    return false;
  }
  bool built = false;
  if (source.type == 1) {
    const int kind = floor_kind_of(battle.floor->kind);
    // Floor kinds 1 and 4 use layout 2, kind 3 uses layout 1, and the rest use layout 0.
    const int layout = kind == 1 || kind == 4 ? 2 : kind == 3 ? 1 : 0;
    built = build_random(battle, layout, source.rank, source.name, source.ver, true);
  } else if (source.type == 2) {
    built = build_sized(battle, static_cast<std::int16_t>(source.x), static_cast<std::int16_t>(source.z), source.name,
                        source.ver, true);
  }
  // A source type other than 1 or 2 calls no builder, leaves built false and is reported here as
  // well.
  if (!built)
    ErrorPrintf("battle: the saved floor \"%s\" (type %d) could not be rebuilt", source.name.c_str(), source.type);
  return built && battle.stratum->has_floor();
}

// Whether a square of `size` cells from (x, z) lies on the floor; reckoned wide, so that a saved
// position near the end of the int range cannot overflow.
bool on_grid(system_t& battle, std::int64_t x, std::int64_t z, std::int64_t size) {
  // The far edge is compared with <= because x + size is one past the last cell: on a floor 10
  // cells wide, a size of 2 fits at x = 8 (8 + 2 = 10) but not at x = 9. Without a floor nothing
  // fits.
  const stratum::implement_t* floor = battle.grid().implementation();
  if (floor == nullptr) return false;
  return x >= 0 && z >= 0 && size >= 1 && x + size <= floor->width && z + size <= floor->height;
}

// The cells held by the loaded units outside the party. Such a unit stands on its cells alone (only
// the party's units let others pass), so a save holds at most as many of them as the floor has cells;
// one standing where another already stands is damage and is left out.
class unit_occupancy_t {
 public:
  // Without a floor there are no cells to hold. load calls take only after on_grid has accepted
  // the unit, and on_grid accepts nothing without a floor, so the empty vector is not indexed.
  explicit unit_occupancy_t(const stratum::implement_t* floor)
      : width_(floor ? floor->width : 0), held_(floor ? static_cast<std::size_t>(floor->cell_count) : 0, false) {}

  // Takes the unit's cells; false (nothing taken) when one of them is held already. The unit lies on
  // the floor.
  bool take(const unit::unit_t& u) {
    // A non-zero low byte of the type marks the party's units: they neither claim cells nor are
    // refused.
    if ((u.type & 0xFFu) != 0) return true;
    // Cells are numbered row by row: with a width of 10, x = 3 and z = 2 give 2 * 10 + 3 = 23.
    const auto at = [&](int x, int z) { return static_cast<std::size_t>(z) * width_ + static_cast<std::size_t>(x); };
    // Every cell is checked before any is marked, so a refused unit leaves no cells held that
    // would shut out later ones.
    for (int z = u.z; z < u.z + u.size; ++z)
      for (int x = u.x; x < u.x + u.size; ++x)
        if (held_[at(x, z)]) return false;
    for (int z = u.z; z < u.z + u.size; ++z)
      for (int x = u.x; x < u.x + u.size; ++x) held_[at(x, z)] = true;
    return true;
  }

 private:
  std::size_t width_;
  std::vector<bool> held_;
};

// Puts the camera over the centre of the cells at once, as the start of a battle does.
void look_over(system_t& battle, const stratum::cell_rect_t& cells) {
  // Before the floor exists there is no grid size to convert with, and the camera stays where it
  // is.
  const stratum::implement_t* grid = battle.stratum ? battle.stratum->implementation() : nullptr;
  if (grid == nullptr) return;
  const horizontal_t<float> centre = stratum::center_of(cells);
  const float x = stratum::grid_to_world_axis(centre.x, grid->width, false);
  // The y of the centre is the floor's z axis, hence the grid's height here.
  const float z = stratum::grid_to_world_axis(centre.y, grid->height, true);
  battle.camera().set_camera_eye_fill({x, 0.0f, z}, 0.0f);
}

// The actors of the loaded units on the primary driver: a unit hidden near the player hides again
// under its own token, the camera stands over the player's cell and keeps its actor, and every hug
// pair is joined again once both figures (or the one that exists) are there.
void present_loaded_units(system_t& battle) {
  // Expects relink_restored_units to have run: the hug pairs are looked up by unit id among nodes
  // keyed with the new ids, so pairs still holding saved ids would miss their figures.
  Interface::interface_t& face = battle.ui();
  const std::shared_ptr<driver::has_push_t> primary = face.primary_driver();
  std::map<std::int32_t, Interface::node_ptr> actor_nodes;
  std::vector<std::pair<std::int32_t, std::int32_t>> hugs;
  for (const auto& [id, unit] : battle.units) {
    if (!unit) continue;
    // The hide and the keep go behind the actor's node, and that node is the one started: the
    // actor must be made before they find it.
    const Interface::node_ptr node = new_unit_actor(battle, *unit, actor_mode_t::restore);
    // last moves on to the hide's node when there is one, so the player's keep order below goes
    // behind whatever came before it, while node stays the head of the chain.
    Interface::node_ptr last = node;
    if (auto* npc = dynamic_cast<unit::npc_unit_t*>(unit.get()); npc != nullptr && npc->hidden_near_player())
      last = driver::push(last, face.hide_actor(unit->id(), logic::hide_token_for_load(*npc), 1, 0.0, 1));
    if ((unit->type & 0x1u) != 0) {
      // The camera is placed directly, without waiting for the actor; only the keep order is
      // queued behind the actor's node.
      look_over(battle, unit->area());
      driver::push(last, face.keep_actor(unit->id()));
    }
    // Pushed once the orders behind the node are linked, so the driver receives the whole chain
    // through its head.
    if (primary && node) primary->push(node);
    if (node) actor_nodes[unit->id()] = node;
    // Pairs are only collected here, since the partner may come later in battle.units and have no
    // node yet.
    if (unit->hug) hugs.emplace_back(unit->hug->first_id, unit->hug->second_id);
  }
  for (const auto& [first, second] : hugs) {
    const auto found_first = actor_nodes.find(first);
    const auto found_second = actor_nodes.find(second);
    // If neither figure has a node, the hug goes straight onto the primary driver.
    std::shared_ptr<driver::has_push_t> behind = primary;
    if (found_first != actor_nodes.end() && found_second != actor_nodes.end()) {
      // With both figures present the hug must follow two nodes, so a stopper gathers them and the
      // hug is pushed behind that.
      auto join = std::make_shared<driver::stopper_t>();
      join->add(found_first->second);
      join->add(found_second->second);
      behind = driver::push(primary, join);
    } else if (found_first != actor_nodes.end()) {
      behind = found_first->second;
    } else if (found_second != actor_nodes.end()) {
      behind = found_second->second;
    }
    driver::push(behind, face.begin_hug(first, second, true));
  }
}

}  // namespace

// Writes the document that load reads back. Array fields carry no names, so their order is the
// format, and it has to change in load_turn, load_general and load_streams together with this. The
// inner blocks end each array's writer before the next key goes into the object.
bool system_t::save(vdl::writer_t& object) {
  {
    vdl::writer_t turn_array = object.begin_keyed_array("turn");
    turn_array.put_uint(static_cast<std::uint32_t>(step));
    turn_array.put_uint(static_cast<std::uint32_t>(turn));
    put_bool(turn_array, first_a);
    put_bool(turn_array, first_b);
    turn_array.put_uint(static_cast<std::uint32_t>(danger));
    turn_array.put_uint(static_cast<std::uint32_t>(turn_extra_a));
    turn_array.put_uint(static_cast<std::uint32_t>(turn_extra_b));
  }
  {
    vdl::writer_t g = object.begin_keyed_array("general");
    g.put_uint_signed_range(static_cast<std::uint32_t>(player_cell));
    g.put_int(general_a);
    g.put_int(general_b);
    g.put_int(general_c);
    g.put_uint(static_cast<std::uint32_t>(general.marker(2)));
    put_bool(g, periodic);
    put_bool(g, reward_flag);
    g.put_int(general.mirror);
    put_bool(g, general.flag != 0);
    g.put_uint(static_cast<std::uint32_t>(general.marker(3)));
    g.put_int(general.extra);
  }
  // The ids and the bits go into two inner arrays in the same order, since load_general pairs them
  // by index. The inner block finishes the ids before the bits begin.
  if (!general.gacnd.empty()) {
    vdl::writer_t g = object.begin_keyed_array("gacnd");
    {
      vdl::writer_t ids = g.begin_array();
      for (const auto& entry : general.gacnd) ids.put_int(entry.first);
    }
    vdl::writer_t bits = g.begin_array();
    for (const auto& entry : general.gacnd) bits.put_uint(entry.second);
  }
  if (general.alert) {
    vdl::writer_t a = object.begin_keyed_array("alert");
    a.put_int(general.alert->a);
    a.put_float(general.alert->b);
    a.put_int(general.alert->c);
  }
  if (general.loss) {
    vdl::writer_t l = object.begin_keyed_array("loss");
    l.put_int(general.loss->value);
  }
  // History ids are written as they are now; the next load translates them to the ids its own
  // objects receive.
  if (history) {
    vdl::writer_t h = object.begin_keyed_array("hi");
    for (const std::int32_t id : *history) h.put_int(id);
  }
  // The floor's picture is encoded again only when its explored cells changed since the last save.
  static const std::vector<std::uint8_t> no_radar;
  // Without a floor an empty blob is written, which load passes over by its size check.
  const std::vector<std::uint8_t>& radar = stratum && stratum->has_floor() ? stratum->save_image() : no_radar;
  object.put_string("radar");
  object.put_binary(radar);
  object.put_string("result");
  object.put_binary(data::latest_result_item().blob_for_save());
  write_id_array(object, "lyki", lyki);
  write_id_array(object, "lyriki", lyriki);
  std::uint8_t seed_bytes[16];
  // Each word goes out lowest byte first: byte 6 is seeds[1] shifted right by 16. Writing the
  // bytes singly keeps the format independent of the machine's byte order.
  for (std::size_t i = 0; i < 16; ++i) seed_bytes[i] = static_cast<std::uint8_t>(seeds[i / 4] >> (8 * (i % 4)));
  object.put_string("seeds");
  object.put_binary(seed_bytes, sizeof seed_bytes);
  put_uint64_member(object, "reloc", reloc.state());
  put_uint64_member(object, "rlocate", rlocate.state());
  put_uint64_member(object, "ritem", ritem.state());
  put_uint64_member(object, "rtrap", rtrap.state());
  put_uint64_member(object, "racq", racq.state());
  put_uint64_member(object, "rbomb", rbomb.state());
  // Left out while no race picker exists; load_streams then makes none either.
  if (race_picker) {
    vdl::writer_t r = object.begin_keyed_array("renemy");
    r.put_uint64(race_picker->engine.state());
    r.put_uint64(race_picker->check_engine.state());
  }
  // Without this member rebuild_grid has nothing to build from, and loading the document fails.
  if (stratum_source) {
    vdl::writer_t saved = begin_stratum(object);
    save_stratum_source(saved, *stratum_source);
  }
  object.put_string("marker");
  object.put_binary(interface ? interface->marker_image() : std::vector<std::uint8_t>());
  {
    vdl::writer_t list = object.begin_keyed_array("units");
    for (const auto& [id, unit] : units) {
      // Empty slots are skipped, so the saved list holds only real units.
      if (!unit) continue;
      vdl::writer_t record = list.begin_object();
      unit->save(record);
    }
  }
  vdl::writer_t list = object.begin_keyed_array("lowers");
  for (const auto& entry : lowers.entries()) {
    vdl::writer_t record = list.begin_object();
    entry.lower->save(record);
  }
  return true;
}

// Meant for a fresh battle, since sets, lists and units are added to what is there. It answers
// false only when the floor cannot be rebuilt; by then the counters, general record, history and
// streams already hold saved values. Damaged or misplaced objects are logged and left out without
// failing the load.
bool system_t::load(const vdl::node_t& document) {
  // Dropped first, so that a document without a floor does not leave an earlier source behind for
  // the next save.
  stratum_source.reset();
  load_turn(*this, document);
  load_general(*this, document);
  // Zero and unreadable ids are dropped, and a history with nothing left stays null instead of
  // empty. The ids are still the saved ones until they are translated near the end of the load.
  if (const vdl::node_t* hi = data::find_array_member(document, "hi"); hi != nullptr && hi->size() > 0) {
    auto queue = std::make_unique<std::deque<std::int32_t>>();
    for (const vdl::node_t& element : hi->elements())
      if (const std::int32_t id = vdl::as_int(element.value()).value_or(0); id != 0) queue->push_back(id);
    history = queue->empty() ? nullptr : std::move(queue);
  }
  if (const vdl::byte_range_t result = data::find_blob_member(document, "result"); result.begin != nullptr)
    data::latest_result_item().store_bytes(result.begin, result.end);
  read_id_set(document, "lyki", lyki);
  read_id_set(document, "lyriki", lyriki);
  load_streams(*this, document);
  // Comes before rebuild_grid, which reads battle.floor's kind for a floor of type 1.
  refresh_floor_holder(*this);
  if (!rebuild_grid(*this, document)) return false;

  // These are saved ids, kept aside until old_to_new can translate them for unit_index.
  const std::set<std::int32_t> marked = interface ? interface->load_markers(document) : std::set<std::int32_t>();
  // The floor's picture with its explored cells: the floor takes its size from it and redraws its
  // open map; a damaged picture leaves the floor as built.
  const vdl::byte_range_t radar = data::find_blob_member(document, "radar");
  if (radar.begin != nullptr && radar.size() != 0 &&
      !grid().restore(std::span<const std::uint8_t>(radar.begin, radar.size())))
    ErrorPrintf("battle: the saved floor picture is damaged and the floor is shown unexplored");

  // Maps saved ids to new ones, for units and floor objects together. Only placed objects are
  // entered, so a reference to one that was left out finds no match.
  unit::id_map_t old_to_new;
  unit::id_map_t new_to_old;
  std::vector<std::shared_ptr<unit::valet_unit_t>> loaded_valets;
  // What the load made, in document order: 2 for an object it placed, 1 for one it made and left out.
  std::vector<restored_object_t> restored_units;
  std::vector<restored_object_t> restored_lowers;
  if (const vdl::node_t* list = data::find_array_member(document, "units")) {
    // Made after the picture is restored, because the floor takes its size from that picture.
    unit_occupancy_t occupancy(grid().implementation());
    std::size_t stacked = 0;  // units left out for standing on another's cells: one line says how many
    std::int32_t first_stacked = 0;
    for (const vdl::node_t& element : list->elements()) {
      if (!element.is_object()) continue;
      const std::int32_t saved_id = element["unit"].value().get_int(0);
      // A first check on the bare position, before the unit is made; its size is not known yet, so
      // one cell is tested. A missing coordinate reads as -1 and counts as off the floor.
      if (!on_grid(*this, element["x"].value().get_int(-1), element["z"].value().get_int(-1), 1)) {
        ErrorPrintf("battle: the saved unit %d stands off the floor and is left out", saved_id);
        continue;
      }
      unit::loaded_unit_t loaded = unit::load_unit(*this, element);
      if (!loaded.unit) {
        ErrorPrintf("battle: the saved unit %d is of race %d, which no unit record has, and is left out", saved_id,
                    element["race"].value().get_int(0));
        continue;
      }
      // Checked again with the unit's real size: on a floor 10 cells wide, a unit of size 2 at x =
      // 9 passes the first check and fails this one.
      if (!on_grid(*this, loaded.unit->x, loaded.unit->z, loaded.unit->size)) {
        ErrorPrintf("battle: the saved unit %d stands off the floor and is left out", loaded.saved_id);
        // State 1 keeps the object in the list while the relinking, which handles only state 2,
        // passes it over.
        restored_units.push_back({loaded.unit, 1});
        continue;
      }
      // Must follow the on_grid check, as take indexes cells without testing bounds. When two
      // saved units overlap, the one earlier in the document keeps its place.
      if (!occupancy.take(*loaded.unit)) {
        if (stacked++ == 0) first_stacked = loaded.saved_id;
        restored_units.push_back({loaded.unit, 1});
        continue;
      }
      restored_units.push_back({loaded.unit, 2});
      // The loaded unit has an id of its own, which need not be the saved one; the link made here
      // lets other objects' references be renumbered later.
      old_to_new[loaded.saved_id] = loaded.unit->id();
      new_to_old[loaded.unit->id()] = loaded.saved_id;
      if (auto player = std::dynamic_pointer_cast<unit::player_unit_t>(loaded.unit)) player_cache = player;
      if (auto valet = std::dynamic_pointer_cast<unit::valet_unit_t>(loaded.unit)) loaded_valets.push_back(valet);
      insert_unit(loaded.unit);
    }
    if (stacked > 0)
      ErrorPrintf("battle: %zu saved units stand where another unit stands and are left out (the first: unit %d)",
                  stacked, first_stacked);
  }
  // Runs once all units have been read; the valets are passed in document order.
  restore_party_chain(*this, loaded_valets);
  if (const vdl::node_t* list = data::find_array_member(document, "lowers")) {
    // Several things may lie on one cell, but not more of them than the floor has cells.
    const stratum::implement_t* floor = grid().implementation();
    // A negative cell count is raised to 0 before the cast, which would otherwise turn it into a
    // huge limit. With no floor the limit is 0 and the first object ends the loop.
    const std::size_t most = floor ? static_cast<std::size_t>(std::max(floor->cell_count, 0)) : 0;
    std::size_t taken = 0;
    for (const vdl::node_t& element : list->elements()) {
      if (!element.is_object()) continue;
      // Only placed objects count towards the limit; those left out below do not use it up.
      if (taken == most) {
        ErrorPrintf("battle: the save holds more floor objects than the floor's %zu cells; the rest are left out",
                    most);
        break;
      }
      unit::loaded_lower_t loaded = unit::load_lower(*this, element);
      if (!loaded.lower) {
        ErrorPrintf("battle: the saved floor object %d is of race %d, which no unit record has, and is left out",
                    element["unit"].value().get_int(0), element["race"].value().get_int(0));
        continue;
      }
      if (!on_grid(*this, loaded.lower->x, loaded.lower->z, 1)) {
        ErrorPrintf("battle: the saved floor object %d lies off the floor and is left out", loaded.saved_id);
        restored_lowers.push_back({loaded.lower, 1});
        continue;
      }
      restored_lowers.push_back({loaded.lower, 2});
      old_to_new[loaded.saved_id] = loaded.lower->id();
      new_to_old[loaded.lower->id()] = loaded.saved_id;
      lowers.add(loaded.lower);
      ++taken;
    }
  }
  // Waits until both lists are read, so that old_to_new covers units and floor objects alike,
  // including those that come later in the document than whatever refers to them.
  relink_restored_units(restored_units, old_to_new);
  relink_restored_lowers(restored_lowers, old_to_new);

  // Started afresh and keyed by new ids. A marked id whose object was not placed is dropped.
  unit_index = std::make_unique<std::map<std::int32_t, std::weak_ptr<unit::unit_t>>>();
  for (const std::int32_t id : marked)
    if (const auto found = old_to_new.find(id); found != old_to_new.end())
      (*unit_index)[found->second] = find_unit(found->second);
  if (history) {
    // An id without a match becomes 0 and keeps its place, so the history's length and order stay
    // as they were for now; a zero saved this way is dropped at the next load.
    for (std::int32_t& id : *history) {
      const auto found = old_to_new.find(id);
      id = found != old_to_new.end() ? found->second : 0;
    }
  }

  // Follows the relinking, and puts the units' actors on the primary driver ahead of those of the
  // floor objects.
  present_loaded_units(*this);
  Interface::interface_t& face = ui();
  const std::shared_ptr<driver::has_push_t> primary = face.primary_driver();
  for (const auto& entry : lowers.entries()) {
    const Interface::node_ptr node = new_lower_actor(*this, *entry.lower, actor_mode_t::restore);
    if (primary && node) primary->push(node);
  }
  // The pending entry is used up here even if no player was loaded; the player's interface is
  // built only when there is one.
  if (entry_pending) {
    entry_pending = false;
    entry_once = false;
    if (const auto player = player_cache.lock()) build_player_interface(*this, *player);
  }
  if (general.loss && primary)
    if (Interface::node_ptr overlay = face.show_loss(true, true)) primary->push(overlay);
  // The shown danger starts out equal to the loaded value, so the two do not differ right after a
  // load.
  danger_shown = danger;
  danger_mark = 0;
  check_miasma(*this, true);
  return true;
}

void system_t::refresh_field_markers() {
  // Does nothing until the token, the index and the interface all exist; unit_index, for one, is
  // made by load only after the objects are placed.
  if (!token_a || !unit_index || !interface) return;
  std::set<std::int32_t> marked;
  for (const auto& entry : *unit_index) marked.insert(entry.first);
  interface->refresh_field(marked);
}

}  // namespace sorvane::battle
