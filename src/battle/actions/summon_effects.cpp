// The summoning effects and their AI check.
#include "battle/actions/summon_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "battle/act/action.h"
#include "battle/act/unit_suborders.h"
#include "battle/logic/call_sighting.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/unit_queries.h"
#include "battle/system/cell_choice.h"
#include "battle/system/party_queries.h"
#include "battle/system/race_distributer.h"
#include "battle/system/random_spawn.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_message.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "battle/unit/valet_unit.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/random/xorshift.h"
#include "data/param_table.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"

namespace sorvane::battle::logic {
namespace {

constexpr int text_called = 114;
constexpr int text_restored = 231;
constexpr std::int32_t no_limit = std::numeric_limits<std::int32_t>::max();
// More summons than any party's ring of cells can take: a larger count in the row (a broken table)
// is held here, so the roster neither overflows its draw count nor asks for billions of records.
constexpr std::int32_t most_summons = 256;

// A negative count is taken as 0; a count above the limit is logged and cut to it.
std::int32_t summon_count(const effect_record_t& record) {
  const std::int32_t count = std::max(record.param(2), 0);
  if (count <= most_summons) return count;
  ErrorPrintf("battle: effect %d asks for %d summons; %d are made at most", record.id(), count, most_summons);
  return most_summons;
}

bool out_of_reach(const unit::unit_t& unit) {
  const data::unit_record_t record = unit.record();
  return record && (record.at<std::uint8_t>(70) & 0x02) != 0;
}
bool affectable(const act::subject_t& subject, const unit::unit_t& unit) {
  return subject.hit >= 2 && unit.hp() >= 1.0 && !out_of_reach(unit);
}
// Drops a record the lookup returned under another id, so callers need only test whether the
// result is set.
data::unit_record_t exact_record(std::int32_t id) {
  const data::unit_record_t record = data::find_unit_record(id);
  return record && record.id() == id ? record : data::unit_record_t();
}

struct candidate_t {
  horizontal_t<int> cell;
  int facing = 0;
};
// Orders by cell and then by facing, which puts equal candidates side by side for the removal of
// duplicates.
bool candidate_less(const candidate_t& a, const candidate_t& b) {
  return std::tie(a.cell.x, a.cell.y, a.facing) < std::tie(b.cell.x, b.cell.y, b.facing);
}
// The facing counts too, so one cell reached from two anchors may stay in the list twice with
// different facings.
bool candidate_equal(const candidate_t& a, const candidate_t& b) {
  return a.cell.x == b.cell.x && a.cell.y == b.cell.y && a.facing == b.facing;
}

// A pick by weight: x / 2^32 of the total, reduced by the weights in order until it is not above the
// current entry's (the last entry when the list runs out); 0 for an empty list.
std::int32_t pick_weighted(const data::weighted_list_t& list, std::uint32_t x) {
  if (list.entries.empty()) return 0;
  // With weights 10, 30 and 60, a total of 100 and x at a quarter of its range, v is 25. That is
  // above 10, so 15 is left, which is within 30, and the second entry is chosen.
  double v = static_cast<double>(x) / 4294967296.0 * list.total;
  for (const data::weighted_entry_t& entry : list.entries) {
    if (v <= entry.weight) return entry.id;
    v -= entry.weight;
  }
  return list.entries.back().id;
}

// The placement of a unit of the record: the unit rule, so that no other unit may stand there.
placement_t unit_placement(system_t& battle, const data::unit_record_t& record) {
  placement_t placement = record_placement(battle, record, false);
  placement.kind = 1;
  return placement;
}

// A valet brought back leaves the conditions it fell with behind.
void clear_saved_conditions(std::int32_t valet_id) {
  auto& valets = data::status().raw().valets;
  const auto found = valets.find(valet_id);
  // A valet without saved conditions leaves early, so the status is not marked as changed for
  // nothing.
  if (found == valets.end() || found->second.get().conditions.empty()) return;
  data::status().mark_changed();
  found->second.get_mutable().conditions.clear();
}

// A unit that arrives awake counts as having acted and moved this turn and sits the rest of it out;
// it stays marked as called in, so that its defeat yields no youkon, kotodama or mutant drop.
void wake_called(unit::unit_t& unit) {
  ai_t& ai = ai_of(unit);
  ai.acted.set(unit, true);
  ai.moved.set(unit, true);
  ai.moved_again = true;
  ai.skip_turn.set(unit, true);
  ai.called_in = true;
}

void push_line(act::action_t& order, const std::string& text) {
  if (!text.empty()) order.push_show_log4_copy(text);
}

}  // namespace

// Rounds halves to the even number and keeps the level within 1 to 99. 5 by 0.5 is 2.5 and gives
// 2, 7 by 0.5 is 3.5 and gives 4, and 99.5 rounds to 100 and gives 99. NaN and the upper bound are
// dealt with before the cast, which could not represent them.
std::int32_t summon_level(double base, double factor) {
  const double product = round_half_even_double(base * factor);
  if (std::isnan(product) || product <= 0.0) return 1;
  if (product >= 100.0) return 99;
  return static_cast<std::int32_t>(product);
}

// Works in two passes: first the sightings of all the new units, then their appearance, so the
// sightings stand ahead of the actors in the order. The result is false only for an empty list,
// and callers use it to decide on their log lines.
bool base_call_t::present_called(const called_units_t& called, bool keep_asleep, int appear_kind,
                                 const std::shared_ptr<void>& extra) {
  if (called.empty()) return false;
  // The player's sighting of each new unit: one that came out of its sight keeps the hide handle the
  // sighting gave it, and appears hidden.
  std::map<gameid::UNIT_ID, std::weak_ptr<void>> sighted;
  // Without a battle, a player or a sighting record the map stays empty, and every unit appears in
  // the kind the caller asked for.
  const auto hero = system != nullptr ? player(*system) : nullptr;
  if (const std::optional<std::uint32_t> sight = hero ? sighting_record(*hero) : std::nullopt) {
    for (const auto& unit : called) {
      call_rec_t sighting(*hero, *sight, *unit);
      // Only a weak reference is stored, since the sighting ends with this pass of the loop. A
      // handle nobody else keeps has expired by the second loop, and its unit then appears openly.
      if (const std::shared_ptr<void> handle = sighting.handle_of(unit->id())) sighted[unit->id()] = handle;
      sighting.present(*order, true, 0, false);
    }
  }
  bool first = true;
  for (const auto& unit : called) {
    if (!keep_asleep && dynamic_cast<unit::npc_unit_t*>(unit.get()) != nullptr) wake_called(*unit);
    const double maximum = unit->max_hp();
    const auto found = sighted.find(unit->id());
    const bool hidden = found != sighted.end() && !found->second.expired();
    // A hidden unit takes kind 4 in place of the caller's kind, and its actor watches the handle
    // that hides it. Only the first actor of the group gets the first flag.
    act::add_actor_t* shown = order->push_add_actor(unit, unit->hp_capped(maximum), maximum, unit->sorted_ids(),
                                                    unit->passive95_values(), hidden ? 4 : appear_kind, first, extra);
    if (hidden) shown->hide_watch = found->second;
    first = false;
    displaced_units().push_back(unit);
  }
  return true;
}

bool call_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (!affectable(subject, unit) || system == nullptr) return false;
  const std::string text = bt_message_t(text_called).to_string().str();
  // The enemies are called around the target's cell and in its facing. The line follows the actors
  // and is left out when nobody came, but the target counts as affected either way.
  const called_units_t called =
      spawn_random_enemies(*system, {unit.x, unit.z}, unit.dir, record.param(0), true, record.fparam(0));
  if (present_called(called, record.param(1) != 0, 1)) push_line(*order, text);
  return true;
}

void e_summon_t::default_roster(std::vector<data::unit_record_t>& roster) {
  if (system == nullptr) return;
  const std::int32_t count = summon_count(record);
  race_distributer_t& races = race_distributer(*system);
  // A pick may name a record that does not exist, so there are more tries than places: 3 summons
  // allow 16 draws. If those run out, the roster is simply shorter.
  for (std::int32_t i = 0; i < 2 * count + 10 && static_cast<std::int32_t>(roster.size()) < count; ++i) {
    if (const data::unit_record_t found = exact_record(races.pick())) roster.push_back(found);
  }
}

// Builds a roster, gathers cells round the party, shuffles them, and spawns each roster entry near
// the candidate of the same index. The target only decides whether the effect applies; the
// summoner is always the user.
bool e_summon_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& summoner = user->unit();
  if (!affectable(subject, target.unit()) || system == nullptr) return false;
  const std::int32_t source = record.param(0);
  const std::int32_t count = summon_count(record);
  // 2. The roster.
  std::vector<data::unit_record_t> roster;
  // An AI user counts its summons and draws from a copy of its record's stream; any other user (the
  // player) has no such record: it counts 0, stores nothing and draws from a copy of its own stream.
  const bool counts = dynamic_cast<unit::npc_unit_t*>(&summoner) != nullptr;
  // A positive source is itself the record id of all the summons. With -1 and -2 the ids are drawn
  // from the effect's table, and other values leave the roster to default_roster.
  if (source > 0) {
    if (const data::unit_record_t found = exact_record(source))
      roster.assign(static_cast<std::size_t>(std::max(count, 0)), found);
  } else if (source == -1 || source == -2) {
    // Clears bit 0x00800000 of the id, so records that differ only in that bit share one table:
    // 0x10800005 looks up 0x10000005. The mask is applied to the unsigned value to keep the sign
    // out of it.
    const vdl::node_t& table =
        data::find_param(static_cast<std::int32_t>(static_cast<std::uint32_t>(record.id()) & 0xFF7FFFFFu));
    stream64_t draws = counts ? gauge_stream_of(summoner) : summoner.seeds;
    const auto summons = counts ? static_cast<int>(ai_of(summoner).summons_made) : 0;
    // The draws come from the copy, so the real stream moves on by exactly one step per summoning,
    // however many tries the roster takes.
    if (counts) gauge_stream_of(summoner).next();
    const auto lists = static_cast<int>(data::param_deliverable_count(table));
    for (std::int32_t i = 0; i < 2 * count + 10 && static_cast<std::int32_t>(roster.size()) < count; ++i) {
      // With -1 all the draws use the list of the summons made so far, 0 at the first summoning.
      // With -2 each try moves to the next list and then stays on the last: three lists give 0, 1,
      // 2, 2, 2. A try that finds no record also uses up its list.
      const int index = source == -1 ? summons : std::min(i, std::max(lists - 1, 0));
      const std::int32_t id = pick_weighted(data::param_deliverable(table, index), draws.next32());
      if (const data::unit_record_t found = exact_record(id)) roster.push_back(found);
    }
  } else {
    default_roster(roster);
  }
  // Raised after the count was read for the table and before the empty roster returns, so a
  // summoning that finds nothing still counts.
  if (counts) ++ai_of(summoner).summons_made;
  if (roster.empty()) return false;
  // 4. and 5. The cells around the party.
  std::vector<std::shared_ptr<unit::unit_t>> anchors;
  // The player is an anchor whatever its HP, while a valet needs at least 1; the search keeps a
  // unit from being listed twice.
  if (auto hero = player(*system)) anchors.push_back(hero);
  system->walk_party([&anchors](unit::unit_t& valet) {
    if (valet.hp() >= 1.0 && std::find(anchors.begin(), anchors.end(), valet.shared_unit()) == anchors.end())
      anchors.push_back(valet.shared_unit());
    return false;
  });
  const int ring = record.param(4);
  std::vector<candidate_t> candidates;
  for (const auto& anchor : anchors) {
    for (int d = 0; d < 8; ++d) {
      const horizontal_t<int> step = stratum::dir_offset(d);
      // Each anchor offers two distances in eight directions, 16 candidates, each facing back
      // toward the anchor. With a ring of 2 and direction 1, the cells lie two and three steps out
      // and the facing is 5.
      for (const int r : {ring, ring + 1})
        candidates.push_back({{anchor->x + r * step.x, anchor->z + r * step.y}, (d + 4) % 8});
    }
  }
  // The removal below drops only neighbouring duplicates, so it needs the sorted list. Sorting
  // also gives the shuffle a starting order that does not depend on the order of the anchors.
  std::sort(candidates.begin(), candidates.end(), candidate_less);
  candidates.erase(std::unique(candidates.begin(), candidates.end(), candidate_equal), candidates.end());
  const placement_t first_placement = unit_placement(*system, roster.front());
  // Only the first record's placement filters the cells. Units of other records are fitted one by
  // one when they are spawned.
  candidates.erase(
      std::remove_if(candidates.begin(), candidates.end(),
                     [&](const candidate_t& c) { return !can_place_at(first_placement, *system, c.cell); }),
      candidates.end());
  // 6. Without a cell around the party: the summoner's own cells, facing the first anchor it can.
  if (candidates.empty()) {
    int facing = 4;
    const horizontal_t<float> from = stratum::center_of(summoner.area());
    for (const auto& anchor : anchors) {
      const horizontal_t<float> to = stratum::center_of(anchor->area());
      const int d = stratum::dir_from_vector({to.x - from.x, to.y - from.y});
      // A direction outside 0 to 7 gives no facing and the next anchor is tried; if none gives
      // one, the facing stays 4.
      if (d >= 0 && d < 8) {
        facing = d;
        break;
      }
    }
    const stratum::cell_rect_t own = summoner.area();
    // The far edges x1 and y1 are not part of the area.
    for (int y = own.y0; y < own.y1; ++y)
      for (int x = own.x0; x < own.x1; ++x) candidates.push_back({{x, y}, facing});
  }
  // This return also guards the filling loop below, which would never end with no cell to repeat.
  if (candidates.empty()) return false;
  // 7.
  const std::vector<candidate_t> base = candidates;
  Xorshift::xorshift_t<32>::shuffle_in(stream_word(dungeon_stream::summon_shuffle), candidates.begin(),
                                       candidates.end());
  // Adds whole reshuffled rounds of the cells until each roster entry has one: 5 cells for 12
  // units grow to 15. Cells therefore repeat, and the search at the spawn has to find a free one
  // nearby.
  while (candidates.size() < roster.size()) {
    std::vector<candidate_t> more = base;
    Xorshift::xorshift_t<32>::shuffle_in(stream_word(dungeon_stream::summon_shuffle), more.begin(), more.end());
    candidates.insert(candidates.end(), more.begin(), more.end());
  }
  // 8. The level.
  double base_level = record.param(1);
  // A level below 1 is relative to the floor: on a floor of base level 10, 0 gives 10 and -2 gives
  // 8. Without a floor 1 is added, and a level of 1 or more is taken as it stands.
  if (base_level < 1.0) base_level += system->floor ? std::max(system->floor->base_level, 1) : 1;
  const std::int32_t level = summon_level(base_level, record.fparam(0));
  // 9.
  called_units_t called;
  for (std::size_t k = 0; k < roster.size(); ++k) {
    const candidate_t& at = candidates[k];
    const free_cell_t found = free_cell_near(at.cell, at.facing, unit_placement(*system, roster[k]), false, nullptr);
    // A unit that finds no room is left out and the rest of the roster goes on.
    if (!found.found) continue;
    unit_request_t request;
    request.level = level;
    request.no_actor = true;  // it appears through the use's presentation
    if (const auto made = spawn_unit(*system, roster[k], found.cell, at.facing, request).object) called.push_back(made);
  }
  // 10.
  if (present_called(called, false, 1)) push_line(*order, bt_message_t(text_called).to_string().str());
  // True even when no unit found room; in that case nothing is presented and no line is written.
  return true;
}

// Goes through the party in order and brings back the valets that are not standing. The new units
// also join the target list, so the caller's list grows during this call.
bool restorative_t::global_before_compute(target_list& targets) {
  if (system == nullptr) return false;
  const auto hero = player(*system);
  if (!hero) return false;
  std::shared_ptr<unit::unit_t> anchor = hero;
  called_units_t called;
  std::vector<std::string> lines;
  for (const std::int32_t valet_id : data::party()) {
    if (const auto standing = valet_by_id(*system, valet_id, false)) {
      // The anchor moves only to valets already standing. If the first valet stands and the next
      // two are down, both return near the first; with none standing before them they return near
      // the player.
      anchor = standing;
      continue;
    }
    // The stored HP and conditions are renewed before the unit is made, and they stay renewed when
    // the spawn yields nothing. The presentation caps this huge value at the unit's maximum.
    data::set_valet_hp(valet_id, std::numeric_limits<double>::max());
    clear_saved_conditions(valet_id);
    const horizontal_t<int> near{anchor->x, anchor->z};
    const auto made = spawn_valet(*system, valet_id, false, {}, &near, nullptr, false).object;
    if (!made) continue;
    called.push_back(made);
    added_.push_back(target_t::make_for(made));
    // The list receives a bare pointer while added_ keeps the target itself, so this effect object
    // must outlive the use of the list.
    targets.push_back(added_.back().get());
    lines.push_back(bt_message_t(text_restored).fill_unit(*made).to_string().str());
    data::dung2_t::valet_slot_t& slot = data::current_valet_slot();
    // Empties the current slot if it still names the valet that has just returned.
    if (slot.id == valet_id) slot.clear();
  }
  if (present_called(called, false, 3)) {
    // The lines wait until all the restored units have been presented.
    for (const std::string& line : lines) push_line(*order, line);
  }
  return true;
}

// Places the valet near the last standing valet the walk hands over, or near the player when there
// is none. The token serves as the watch's handle and goes back to the caller with the unit; if
// the spawn fails, the result is empty.
called_valet_t call_valet_to_tail(system_t& battle, std::int32_t valet_id) {
  auto token = std::make_shared<std::int32_t>(0);
  std::shared_ptr<unit::unit_t> tail = player(battle);
  battle.walk_party([&tail](unit::unit_t& valet) {
    if (valet.hp() >= 1.0) tail = valet.shared_unit();
    return false;
  });
  horizontal_t<int> near{0, 0};
  if (tail) near = {tail->x, tail->z};
  watch_t watch;
  watch.handle = token;
  const spawned_t<unit::valet_unit_t> made =
      spawn_valet(battle, valet_id, true, watch, tail ? &near : nullptr, nullptr);
  if (!made.object) return {};
  return {made.object, token, made.node};
}

check_result check_e_summon(unit::unit_t& acting, unit::unit_t& /*candidate*/, const effect_record_t& record) {
  const std::int32_t limit = record.param(3);
  if (limit == no_limit) return check_result::use;
  const system_t* battle = acting.owner();
  if (battle == nullptr) return check_result::use;
  // The limit itself is still allowed: with a limit of 4, four living opponents pass and five make
  // the summoning not worth using.
  return limit < count_alive_opponents(battle->units) ? check_result::no_gain : check_result::use;
}

}  // namespace sorvane::battle::logic
