/*
 * Works out which cells and units a skill or basic attack strikes. First range_key_of and
 * range_cells_of_key give the cells the use can aim at; then collect_from branches on the area id
 * and turns them into entries, each an aimed rectangle, its hit cells and the units found there.
 * Units are looked up through units_in_cells, which applies the HP, side and reach tests. One
 * collection_t per request carries the aim between the steps, so its centre, key and area id must
 * be set before the range is computed.
 */
#include "battle/logic/targets.h"

#include <algorithm>
#include <array>
#include <limits>

#include "battle/logic/area_distances.h"
#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/range_cells.h"
#include "battle/logic/reach.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/skill_links.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "core/random/xorshift.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/stats/unit_stats.h"

namespace sorvane::battle::logic {
namespace {

using cell_t = horizontal_t<int>;
using rect_t = stratum::cell_rect_t;

float squared(float dx, float dy) { return dx * dx + dy * dy; }

float cell_distance(const cell_t& p, horizontal_t<float> c) {
  return squared(static_cast<float>(p.x) - c.x, static_cast<float>(p.y) - c.y);
}

rect_t cell_rect(const cell_t& p) { return {p.x, p.y, p.x + 1, p.y + 1}; }

// The first cell of the list with the largest squared distance to c.
cell_t farthest_cell(const cell_list_t& cells, horizontal_t<float> c) {
  cell_t best = cells.front();
  float best_distance = cell_distance(best, c);
  for (const cell_t& p : cells) {
    const float d = cell_distance(p, c);
    if (d > best_distance) {
      best = p;
      best_distance = d;
    }
  }
  return best;
}

bool alive(const unit::unit_t& unit) { return unit.hp() >= 1.0; }

std::uint8_t skill_byte(const data::skill_record_t& skill, int offset) {
  return skill ? skill.at<std::uint8_t>(offset) : 0;
}

// The player's worn weapon, protector and accessory ids (0 for an empty slot).
std::array<std::int32_t, 3> worn_ids(const unit::unit_t& user) {
  std::array<std::int32_t, 3> worn{};
  data::for_each_worn_item(data::belongings().peek(), user.base_record_id(), nullptr, false,
                           [&](const data::item_t& item) {
                             const data::unit_record_t record = data::find_unit_record(item.id());
                             const std::int32_t kind = record ? record.kind() : 0;
                             // Kinds 7, 8 and 9 go to slots 0, 1 and 2, so an item of kind 8 lands
                             // in worn[1]. An item without a record counts as kind 0 and is passed
                             // over; of two items of one kind the later visited wins.
                             if (kind >= 7 && kind <= 9) worn[static_cast<std::size_t>(kind - 7)] = item.id();
                           });
  return worn;
}

// One use's state while its targets are collected.
struct collection_t {
  // The user must have an owner, as the system reference is bound from it here. The skill and the
  // user are held by reference and must outlive the object.
  collection_t(const data::skill_record_t& a_skill, unit::unit_t& a_user, const rect_t& a_origin, int a_dir,
               bool a_commit, bool a_line)
      : skill(a_skill),
        user(a_user),
        origin(a_origin),
        system(*a_user.owner()),
        dir(a_dir),
        commit_flag(a_commit),
        line_check(a_line),
        context{&a_user, a_commit, a_skill, a_line} {}

  const data::skill_record_t& skill;
  unit::unit_t& user;
  rect_t origin;  // where the use starts: the user's area, or a cell it would land on
  system_t& system;
  int dir;
  bool commit_flag;
  bool line_check;
  use_context_t context;

  rect_t aimed;
  bool fixed = false;
  bool confused = false;
  range_key_t key;
  horizontal_t<float> centre;

  targets_t result;

  std::vector<unit_ptr> units_in(const cell_list_t& cells, bool include) const {
    return units_in_cells(context, cells, include);
  }

  // The aim cell: the nearest range cell to the centre (the farthest for single and far-end aims),
  // ties drawn from the shared engine.
  rect_t aim_cell(const cell_list_t& cells) const {
    if (fixed || cells.empty()) return aimed;
    if (cells.size() == 1) return cell_rect(cells.front());
    const bool far = result.single || result.to_far_end;
    // Squared distances are never negative, so -1 lets the first cell win a farthest search, as
    // infinity does in a nearest one. That cell enters the list of ties, which is therefore not
    // empty when it is read below.
    float best = far ? -1.0f : std::numeric_limits<float>::infinity();
    cell_list_t ties;
    for (const cell_t& p : cells) {
      const float d = cell_distance(p, centre);
      if (far ? d > best : d < best) {
        best = d;
        ties.clear();
      }
      if (d == best) ties.push_back(p);
    }
    if (ties.size() == 1) return cell_rect(ties.front());
    // Only a real tie draws, so a unique best cell leaves the shared engine where it was.
    const std::uint32_t i = random_between(0, static_cast<std::uint32_t>(ties.size() - 1));
    return cell_rect(ties[i]);
  }

  cell_list_t range_cells_of_key() {
    const rect_t a = origin;
    cell_list_t cells;
    const stratum::stratum_t& floor = floor_of(system);
    switch (key.id) {
      case whole_floor_id:
      case whole_floor_but_user_id: {
        const stratum::floor_size_t size = stratum::floor_size();
        for (int y = 0; y < size.height; ++y)
          for (int x = 0; x < size.width; ++x)
            if (cell_walkable(floor, {x, y}) && (key.id == whole_floor_id || !cell_in_area(a, {x, y})))
              cells.push_back({x, y});
        result.undirected = true;
        return cells;
      }
      case floor_set_id: {
        // The cells of the dungeon record's cell set: those the saved formation keeps per valet.
        const stratum::floor_size_t size = stratum::floor_size();
        // A cell number off the floor is not skipped: it becomes a cell at the lowest int
        // coordinates, which equals no floor cell.
        for (const auto& [valet, at] : data::dungeon().get().valet_map)
          cells.push_back(size.cell_count > 0 && at.cell < static_cast<std::uint32_t>(size.cell_count)
                              ? stratum::from_grid_no(static_cast<stratum::grid_no>(at.cell))
                              : cell_t{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()});
        sort_rows_unique(cells);
        result.undirected = true;
        return cells;
      }
      case party_id:
      case player_and_party_id: {
        if (key.id == player_and_party_id) {
          for (const auto& [id, unit] : system.units)
            if (unit && (unit->type & 0x01u) != 0) {
              cells.push_back({unit->x, unit->z});
              break;
            }
        }
        for (const auto& [place, weak] : system.party)
          if (const unit_ptr valet = weak.lock(); valet && alive(*valet)) cells.push_back({valet->x, valet->z});
        sort_rows_unique(cells);
        result.undirected = true;
        return cells;
      }
      default:
        break;
    }
    // The entry is chosen by the key and the origin's width, so a wide unit can have another range
    // than a one-cell unit. With no entry the list is empty and the aim stays on the origin.
    const rangeinf_t* entry = find_range(key, a.x1 - a.x0);
    if (entry == nullptr) return cells;
    result.undirected = !entry->offsets->per_dir;
    const bool lines_only = !key.fixed && straight_only(user, skill);
    cells = range_cells(entry, system, a, lines_only, dir);
    // The options are tried in this order and only the first that is set applies. Once one of them
    // sets fixed, aim_cell returns the aimed rectangle without a search.
    if ((entry->option & range_connected) != 0) {
      aim_single(cells, entry->option);
    } else if ((entry->option & range_to_far_end) != 0) {
      result.to_far_end = true;
      sort_cells_by_distance(cells, centre);
      // The cut relies on the sort before it: the cells from the one find_rock_cell returns up to
      // the end go, and the last one left becomes both the aim and the whole list. When none is
      // left, the aim stays on the origin.
      cells.erase(find_rock_cell(cells, floor), cells.end());
      if (!cells.empty()) {
        aimed = cell_rect(cells.back());
        fixed = true;
        cells = {cells.back()};
      }
    } else if ((entry->option & range_farthest) != 0 && !cells.empty()) {
      aimed = cell_rect(farthest_cell(cells, centre));
      fixed = true;
    }
    return cells;
  }

  // Settles the aim in two steps: a unit, or failing that a cell, is chosen, and then its
  // rectangle is narrowed to a single cell. An empty range returns before fixed is touched,
  // leaving the aim on the origin.
  void aim_single(const cell_list_t& cells, std::uint32_t option) {
    result.single = true;
    if (cells.empty()) return;
    if (commit_flag) fixed = true;
    std::vector<unit_ptr> candidates = units_in(cells, (option & range_carried) != 0);
    if (candidates.empty()) {
      aimed = cell_rect(farthest_cell(cells, centre));
    } else {
      unit_ptr nearest;
      float best = 0.0f;
      for (const unit_ptr& u : candidates) {
        const horizontal_t<float> c = stratum::center_of(u->area());
        const float d = squared(c.x - centre.x, c.y - centre.y);
        // Candidates come in ascending unit id, and the strict comparison keeps the lower id when
        // two units are equally near.
        if (!nearest || d < best) {
          nearest = u;
          best = d;
        }
      }
      aimed = nearest->area();
      if ((option & range_carried) != 0 && !commit_flag &&
          !can_hit_in(user, *nearest, skill_side_filter(skill), line_check, cells))
        fixed = true;
    }
    const rect_t area = aimed;
    bool narrowed = false;
    // A one-cell origin walks up to 20 cells along dir, its own included, and takes the first one
    // inside the area. From (3,3) with a step of (1,0), an area from (5,3) to (7,5) is met at k =
    // 2, giving (5,3). A wider origin, or a walk that misses, falls to the area's cell nearest the
    // centre.
    if (origin.x1 - origin.x0 == 1) {
      const cell_t step = stratum::dir_offset(dir);
      for (int k = 0; k < 20 && !narrowed; ++k) {
        const cell_t p{origin.x0 + k * step.x, origin.y0 + k * step.y};
        if (cell_in_area(area, p)) {
          aimed = cell_rect(p);
          narrowed = true;
        }
      }
    }
    if (!narrowed) {
      const cell_list_t inside = area_cells(area);
      cell_t best = inside.front();
      for (const cell_t& p : inside)
        if (cell_distance(p, centre) < cell_distance(best, centre)) best = p;
      aimed = cell_rect(best);
    }
    // This is the id passed in, before a passive-104 entry may replace it, so collect_from has to
    // store it ahead of the range step.
    if (area_action_id == aimed_unit_id) fixed = true;
  }

  std::int32_t area_action_id = 0;
};

}  // namespace

range_key_t range_key_of(const range_key_t& explicit_key, const data::skill_record_t& skill, unit::unit_t& user) {
  if (explicit_key.id != 0) return explicit_key;
  const std::int32_t range = skill ? skill.at<std::int32_t>(12) : basic_attack_range_id;
  // A basic attack, or a skill that borrows its range, takes its key from the user and returns
  // here, so the passive 86 and 106 steps below do not alter it.
  if (range == basic_attack_range_id) return key_of(user.basic_attack());
  range_key_t key;
  key.id = range;
  for (const data::passive_record_t& entry : user.find_passives(86)) ++key.modifiers[entry.data()];
  // A passive-106 entry naming the skill replaces its range and may fix its shape.
  if (skill && user.has_passive(106)) user.any_passive(106, id_replacement(skill.id(), key.id, key.fixed));
  return key;
}

bool target_side_test(const target_context_t& context, const unit::unit_t& unit) {
  return context.use.user != nullptr && is_target_candidate(unit, *context.use.user, context.filter);
}

bool target_area_test(const target_context_t& context, const unit::unit_t& unit) {
  return context.use.user != nullptr && in_reach(*context.use.user, unit.area(), context.use.line_check, context.cells);
}

bool accepts_target(const target_context_t& context, const unit::unit_t& unit) {
  return alive(unit) && target_side_test(context, unit) && target_area_test(context, unit);
}

void collect_targets(const target_context_t& context, std::vector<unit_ptr>& out,
                     const std::map<std::int32_t, unit_ptr>& units) {
  for (const auto& [id, unit] : units)
    if (unit && accepts_target(context, *unit)) out.push_back(unit);
}

void collect_other_targets(const target_context_t& context, std::vector<unit_ptr>& out,
                           const std::map<std::int32_t, unit_ptr>& units) {
  for (const auto& [id, unit] : units)
    if (unit && unit.get() != context.use.user && accepts_target(context, *unit)) out.push_back(unit);
}

std::vector<unit_ptr> units_in_cells(const use_context_t& context, const cell_list_t& cells, bool include_flag) {
  std::vector<unit_ptr> out;
  if (context.user == nullptr) return out;
  // Bits 4 and 5 of byte 80 are the side filter: 0x20 gives 2. An include request or a committed
  // use widens a filter other than 0 to 3, while 0 stays 0. The unwidened value is kept because a
  // committed use with filter 2 leaves the user out, which the widened 3 could no longer tell.
  const int own_filter = context.skill ? (context.skill.at<std::uint8_t>(80) >> 4) & 0x3 : 0;
  int filter = own_filter;
  if ((include_flag || context.commit_flag) && filter != 0) filter = 3;
  const target_context_t targets{context, filter, cells};
  if (context.commit_flag && own_filter == 2)
    collect_other_targets(targets, out, context.user->owner()->units);
  else
    collect_targets(targets, out, context.user->owner()->units);
  return out;
}

cell_list_t area_cells(const stratum::cell_rect_t& area) {
  cell_list_t cells;
  // The upper bounds are exclusive and the cells come row by row: an area from (0,0) to (2,2)
  // gives (0,0), (1,0), (0,1), (1,1). An empty area gives an empty list.
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) cells.push_back({x, y});
  return cells;
}

offset_list_t extra_area_offsets(unit::unit_t& user, const data::skill_record_t& skill, int dir) {
  offset_list_t extra;
  // Type bit 0x01, bit 0x80 of the skill's byte 80 and passive 59 are needed together. A basic
  // attack has no skill record, so its byte reads 0 and it gets no extra offsets.
  if ((user.type & 0x01u) == 0 || (skill_byte(skill, 80) & 0x80u) == 0 || !user.has_passive(59)) return extra;
  user.any_passive(59, extra_range_cells(
                           worn_ids(user),
                           [dir](std::int32_t range) {
                             offset_list_t offsets;
                             append_range_offsets(offsets, range, dir);
                             return offsets;
                           },
                           extra));
  return extra;
}

namespace {

// Offsets placed at a cell.
void place(cell_list_t& out, const offset_list_t& offsets, const cell_t& at) {
  for (const cell_t& o : offsets) out.push_back(offset(at, o));
}

void collect_from(targets_t& out, const data::skill_record_t& skill, const range_key_t& explicit_key, bool line_check,
                  unit::unit_t& user, const rect_t& origin, int dir, bool use_flag, bool commit_flag, bool preview_flag,
                  const area_action_t& area) {
  system_t& system = *user.owner();
  collection_t c(skill, user, origin, dir, commit_flag, line_check);
  c.aimed = origin;
  // Taken from the origin before the range step, since distances there and in aim_cell are
  // measured from this point. It does not follow later changes of aimed.
  c.centre = stratum::center_of(c.aimed);
  c.confused = use_flag && commit_flag && user.has_passive(26);
  c.key = range_key_of(explicit_key, skill, user);
  c.area_action_id = area.id;
  cell_list_t cells = c.range_cells_of_key();

  // The area of each hit: a passive-104 entry may replace it and choose the full or line shape.
  area_action_t hit = area;
  bool area_lines = false;
  if (skill && user.has_passive(104)) user.any_passive(104, range_replacement(skill.id(), hit.id, area_lines));
  targets_t& result = c.result;
  const auto add = [&](const rect_t& aimed, cell_list_t hit_cells, std::vector<unit_ptr> units) {
    result.entries.push_back({aimed, std::move(hit_cells), std::move(units)});
  };
  bool general_path = false;
  offset_list_t area_offsets;
  // The player's extra offsets around itself, for the area ids of the general rule (its confused
  // variant included).
  const offset_list_t extra = extra_area_offsets(user, skill, dir);
  // Captures area_offsets by reference, so a branch must fill it before calling. The hit area sits
  // at the given cell, while the extra offsets sit at the origin's first cell whichever cell is
  // aimed at.
  const auto entry_cells = [&](const cell_t& at) {
    cell_list_t hit_cells;
    place(hit_cells, area_offsets, at);
    place(hit_cells, extra, {origin.x0, origin.y0});
    sort_rows_unique(hit_cells);
    return hit_cells;
  };

  const std::int32_t id = hit.id;
  if (id == whole_floor_id) {
    // Only a preview with a line check trims the floor to the user's reach; the trimmed list is
    // also what the result reports as its cells.
    if (preview_flag && line_check) {
      const cell_list_t reach = attack_cells(user, dir);
      cells.erase(keep_cells_in_reach(cells, user, reach, true), cells.end());
    }
    add(c.aimed, cells, c.units_in(cells, false));
  } else if (id == party_blocks_id) {
    cell_list_t blocks;
    for (const cell_t& p : cells) {
      bool valet_here = false;
      for (const auto& [place_no, weak] : system.party)
        if (const unit_ptr valet = weak.lock(); valet && alive(*valet) && valet->x == p.x && valet->z == p.y)
          valet_here = true;
      if (!valet_here) continue;
      // Each valet cell gives a 3 by 3 block: (4,6) covers x 3 to 5 and y 5 to 7. Neighbouring
      // blocks share cells, hence the removal of duplicates before units are looked up.
      for (int y = p.y - 1; y <= p.y + 1; ++y)
        for (int x = p.x - 1; x <= p.x + 1; ++x) blocks.push_back({x, y});
    }
    sort_rows_unique(blocks);
    std::vector<unit_ptr> units = c.units_in(blocks, true);
    if ((skill_byte(skill, 72) & 0x02u) != 0) units.erase(drop_flagged_units(units), units.end());
    add(c.aimed, blocks, std::move(units));
  } else if (id == random_cell_id || id == random_unit_cell_id) {
    // The order decides which cell a drawn index names, so sorting first makes the pick depend on
    // the set of cells and the seed, not on how the range was gathered.
    sort_rows_unique(cells);
    cell_list_t list = cells;
    if (id == random_unit_cell_id && list.size() > 1) {
      const std::vector<unit_ptr> units = c.units_in(list, false);
      const auto occupied_by = [&](bool only_unflagged) {
        cell_list_t kept;
        for (const cell_t& p : list)
          for (const unit_ptr& u : units) {
            const data::unit_record_t record = u->record();
            const bool flagged = record && (record.at<std::uint8_t>(70) & 0x02u) != 0;
            if ((!only_unflagged || !flagged) && cell_in_area(u->area(), p)) {
              kept.push_back(p);
              break;
            }
          }
        return kept;
      };
      if (!units.empty()) {
        // Cells under a unit whose record lacks bit 0x02 of byte 70 are preferred; only if there
        // are none do cells under flagged units count. With no unit in range the whole list stays
        // in the draw.
        cell_list_t kept = occupied_by(true);
        list = kept.empty() ? occupied_by(false) : std::move(kept);
      }
    }
    if (list.size() > 1) {
      // A private stream made from the area's seed picks the cell, so equal seeds and equal lists
      // give the same cell and the shared engine is not advanced.
      Xorshift::xorshift_t<64> stream{hit.seed};
      stream.discard(4);
      list = {list[stream.uniform_below(static_cast<std::uint32_t>(list.size()))]};
    }
    if (!list.empty()) {
      c.aimed = cell_rect(list.front());
      add(c.aimed, list, c.units_in(list, false));
    }
  } else if (c.confused && !result.single && !result.to_far_end) {
    cell_list_t ordered = cells;
    const auto facing = std::stable_partition(ordered.begin(), ordered.end(), [&](const cell_t& p) {
      return stratum::dir_from_vector({static_cast<float>(p.x) - c.centre.x, static_cast<float>(p.y) - c.centre.y}) ==
             dir;
    });
    // Cells lying in the facing direction are the candidates; if none does, the whole range is.
    // One entry is added per candidate, with or without a unit.
    const cell_list_t candidates = facing == ordered.begin() ? ordered : cell_list_t(ordered.begin(), facing);
    if (id == 0 || id == basic_area_id || id == aimed_unit_id) {
      const std::vector<unit_ptr> units = c.units_in(cells, false);
      for (const cell_t& p : candidates) {
        const auto cover =
            std::find_if(units.begin(), units.end(), [&](const unit_ptr& u) { return cell_in_area(u->area(), p); });
        if (cover != units.end())
          add((*cover)->area(), area_cells((*cover)->area()), {*cover});
        else
          add(cell_rect(p), {p}, {});
      }
    } else {
      area_offsets = range_offsets_of({id, {}, false}, area_lines, dir);
      for (const cell_t& p : candidates) {
        cell_list_t hit_cells = entry_cells(p);
        std::vector<unit_ptr> units = c.units_in(hit_cells, false);
        add(cell_rect(p), std::move(hit_cells), std::move(units));
      }
    }
  } else if (id == aimed_unit_id) {
    const rect_t aim = c.aim_cell(cells);
    const rect_t aimed_before = c.aimed;
    c.aimed = aim;
    std::vector<unit_ptr> units = c.units_in(cells, false);
    std::erase_if(units, [&](const unit_ptr& u) { return !cell_in_area(u->area(), {aim.x0, aim.y0}); });
    if (units.size() == 1) {
      rect_t area_of = units.front()->area();
      // A unit the range step already aimed at keeps that narrower aim: a unit of 2 by 2 cells
      // aimed at through (5,3) gives an entry for (5,3) alone.
      if ((result.single || result.to_far_end) && areas_overlap(units.front()->area(), aimed_before))
        area_of = aimed_before;
      add(area_of, area_cells(area_of), units);
    } else {
      for (const unit_ptr& u : units) add(u->area(), area_cells(u->area()), {u});
    }
  } else {
    general_path = true;
    area_offsets = range_offsets_of({id == 0 ? basic_area_id : id, {}, false}, area_lines, dir);
    const cell_list_t aims = c.fixed ? area_cells(c.aimed) : cells;
    for (const cell_t& p : aims) {
      cell_list_t hit_cells = entry_cells(p);
      std::vector<unit_ptr> units = c.units_in(hit_cells, false);
      if (units.empty()) continue;
      const bool on_cell =
          std::any_of(units.begin(), units.end(), [&](const unit_ptr& u) { return cell_in_area(u->area(), p); });
      // When use_flag is off, an aim cell that reaches units only through the spread of its area
      // is dropped, unless the range is the basic area.
      if (use_flag || c.key.id == basic_area_id || on_cell) add(cell_rect(p), std::move(hit_cells), std::move(units));
    }
  }

  // A use with no entry yet gets one without units, so it still has a place to land. The general
  // rule picks it through aim_cell, which may draw from the shared engine; the other branches use
  // the current aim. Without use_flag the entries can stay empty.
  if (result.entries.empty() && use_flag) {
    if (general_path) {
      const rect_t aim = c.aim_cell(cells);
      cell_list_t hit_cells;
      for (const cell_t& p : area_cells(aim)) place(hit_cells, area_offsets, p);
      place(hit_cells, extra, {origin.x0, origin.y0});
      sort_rows_unique(hit_cells);
      add(aim, std::move(hit_cells), {});
    }
    if (result.entries.empty()) add(c.aimed, area_cells(c.aimed), {});
  }
  // Moved only now because the fallback above still reads cells; what out held before is then
  // replaced as a whole.
  result.cells = std::move(cells);
  out = std::move(result);
}

// The area action of the preview forms: the random area ids taken as the whole floor, the standard seed.
area_action_t preview_area(const data::skill_record_t& skill) {
  area_action_t area;
  area.id = skill ? base_skill_id(skill) : 0;
  area.seed = area.id == 0 ? 0 : standard_area_seed;
  return area;
}

}  // namespace

void collect_targets(targets_t& out, const data::skill_record_t& skill, const range_key_t& explicit_key,
                     bool line_check, unit::unit_t& user, int dir, bool use_flag, bool commit_flag, bool preview_flag,
                     const area_action_t& area) {
  collect_from(out, skill, explicit_key, line_check, user, user.area(), dir, use_flag, commit_flag, preview_flag, area);
}

void collect_targets_seeded(targets_t& out, const data::skill_record_t& skill, unit::unit_t& user, int dir) {
  // Runs as a use that is not committed: the fallback entry is made, but side filters are not
  // widened for a commit, the user is not left out for filter 2 and passive 26 has no effect.
  collect_targets(out, skill, {}, skill_line_check(skill), user, dir, true, false, true, preview_area(skill));
}

void collect_targets_seeded_from(targets_t& out, const data::skill_record_t& skill, unit::unit_t& user,
                                 horizontal_t<int> origin, int dir) {
  // The origin is one cell whatever the user's size, so the range is looked up for width 1. The
  // line check is off; in_reach would be given the user itself, whose position can differ from
  // this origin.
  collect_from(out, skill, {}, false, user, cell_rect(origin), dir, true, false, true, preview_area(skill));
}

void collect_targets_with(targets_t& out, const data::skill_record_t& skill, const area_action_t& area,
                          unit::unit_t& user, int dir, bool use_flag, bool commit_flag) {
  // The preview flag is off, so a whole-floor area is not trimmed to the user's reach.
  collect_targets(out, skill, {}, skill_line_check(skill), user, dir, use_flag, commit_flag, false, area);
}

}  // namespace sorvane::battle::logic
