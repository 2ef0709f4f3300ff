// Ousting and warping, and their AI checks.
#include "battle/actions/warp_effects.h"

#include <algorithm>
#include <climits>
#include <map>

#include "battle/act/action.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/departure.h"
#include "battle/logic/hold_link.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/unit_lift.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/cell_choice.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "core/random/xorshift.h"
#include "data/items/passive_index.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {
namespace {

// Moves units about the floor and moves ousting conditions from one unit to another, and answers
// the AI whether either effect is worth using. The oust compares the condition ids of both units
// before and after the merge, so that conditions named in its own line are not announced again.
// The warp first completes and orders the target list, then handles one target per compute: a
// party member tries to land behind a member that landed earlier, and otherwise a destination is
// picked. Both ways of landing end in move_to, which changes the coordinates. The set landed_
// carries the party's progress from one target to the next, so leaders have to be computed before
// their followers.
constexpr int text_ousted_by_enemy = 177;
constexpr int text_ousted_by_party = 178;
constexpr int text_warped_away = 195;
constexpr int text_warped_on = 268;
constexpr int text_enemy_warps = 168;
constexpr int text_unit_warped = 169;
// The warp destinations' stream of the dungeon record.
constexpr int warp_stream = 20;
// Distances strictly above this value are preferred; near_threshold is tried only when no
// destination passes this one.
constexpr int far_threshold = 6;
constexpr int near_threshold = 3;

// Hit points are compared as a fraction, so a unit with 0.5 left already counts as not alive.
bool alive(const unit::unit_t& unit) { return unit.hp() >= 1.0; }

// INT_MAX stands for no place in the party chain, both without a battle and without a slot, so
// such units sort behind every ranked one.
std::int32_t rank_of(const unit::unit_t& unit) {
  const system_t* battle = unit.owner();
  if (battle == nullptr) return INT_MAX;
  return party_slot_of(*battle, unit, INT_MAX);
}

// The distance of a destination from the target's area: Chebyshev for one cell, else between areas.
int distance_to(const stratum::cell_rect_t& area, horizontal_t<int> cell) {
  // Rectangles exclude their upper edges, so the single cell (4, 7) is passed as {4, 7, 5, 8}.
  return area_distance(area, {cell.x, cell.y, cell.x + 1, cell.y + 1});
}

// Drops the destinations within the threshold when at least one lies farther.
bool keep_farther(std::vector<horizontal_t<int>>& cells, const stratum::cell_rect_t& area, int threshold) {
  // The test comes before the erase so that filtering can't empty the list. With threshold 6,
  // distances 2, 5 and 8 leave only 8, while 2 and 5 both stay and the answer is false.
  const bool any_farther =
      std::any_of(cells.begin(), cells.end(), [&](horizontal_t<int> c) { return distance_to(area, c) > threshold; });
  if (any_farther)
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [&](horizontal_t<int> c) { return distance_to(area, c) <= threshold; }),
                cells.end());
  // False tells the caller that nothing was removed and that a smaller threshold may be tried.
  return any_farther;
}

bool same_cell(horizontal_t<int> a, horizontal_t<int> b) { return a.x == b.x && a.y == b.y; }

// The placement of the target's own record and size, under the unit rule (no other unit there).
placement_t placement_of(system_t& battle, const unit::unit_t& unit) {
  // The size is taken from the unit itself, replacing whatever the record gave, so that the cells
  // tested match what the unit occupies now.
  placement_t placement = record_placement(battle, unit.record(), false);
  placement.size = unit.size;
  placement.kind = 1;
  return placement;
}

// A random free place for the unit outside the exclusion rectangle, from the battle's chooser.
bool random_place(system_t& battle, const unit::unit_t& unit, const stratum::cell_rect_t& exclusion,
                  horizontal_t<int>& cell) {
  const std::vector<stratum::grid_no> candidates = candidate_cells(battle, 0, false, false, false, &exclusion);
  // 0x80000000 read as a signed int is the smallest int, so the start value can't be mistaken for
  // a cell of the floor. The chooser replaces it with its pick.
  horizontal_t<int> chosen{static_cast<int>(0x80000000u), static_cast<int>(0x80000000u)};
  // The facing is a local copy; a change made to it during the choice does not reach the unit.
  int facing = unit.dir;
  // On failure the caller's cell is left untouched, and compute relies on this to keep the unit's
  // own cell as the last resort.
  if (candidates.empty() || !choose_cell(battle, unit.record(), chosen, facing, candidates, 0.0)) return false;
  cell = chosen;
  return true;
}

// Both edges move outwards: the one-cell area {10, 10, 11, 11} grown by 3 becomes {7, 7, 14, 14},
// a block of 7 by 7 cells.
stratum::cell_rect_t grown(const stratum::cell_rect_t& area, int by) {
  return {area.x0 - by, area.y0 - by, area.x1 + by, area.y1 + by};
}

// The hug of the unit ends: the hold leaves whoever has it, with its stat changes presented.
void break_hug(act::action_t& order, unit::unit_t& unit) {
  // The shared pointer keeps the other unit alive while its changes are applied.
  if (const std::shared_ptr<unit::unit_t> first = hug_first_unit(unit)) apply_param7_stat_changes(order, *first);
  apply_param7_stat_changes(order, unit);
  // The link is read only after the two calls above, and both locks are tested, so a hold that has
  // already gone is skipped.
  if (const auto link = unit.hugged.lock()) {
    if (const auto held = link->first.lock()) apply_param7_stat_changes(order, *held);
  }
}

}  // namespace

// --- oust_t ---------------------------------------------------------------------------------------

bool oust_t::is_hit(target_t& target) {
  unit::unit_t& unit = target.unit();
  const auto precheck = [&]() -> std::optional<std::int32_t> {
    // Bit 0x2 of the user's ally flags selects the strict test of the conditions. check_oust
    // derives it the same way, and the two must stay in step or the AI would judge by another rule
    // than the effect.
    const bool strict = (ally_flags(user->unit()) & 0x2u) != 0;
    if (unit.record_flag_2() || !data::any_skill_flagged(unit.conditions(), strict)) return 1;
    return std::nullopt;
  };
  // Here 0 means a hit and 1 a miss: the precheck answers 1 for a protected unit or one with
  // nothing to oust, and otherwise leaves the answer to the second function, which gives 0.
  return hit_memo(unit, precheck, [] { return 0; }) == 0;
}

bool oust_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  unit::unit_t& acting = user->unit();
  if (!alive(unit)) return false;
  // Only a subject.hit of 2 or more gets as far as is_hit. A value of 0 is raised to 1 on the way
  // out, and other values stay as they are.
  if (subject.hit <= 1 || !is_hit(target)) {
    if (subject.hit == 0) subject.hit = 1;
    return false;
  }
  // A user that targets itself succeeds without a merge, since source and destination would be the
  // same unit.
  if (&unit == &acting) return true;
  // Both lists must be copied before the merge, which changes them; the messages and stat changes
  // below are worked out from the difference.
  const std::vector<std::int32_t> user_before = acting.condition_ids();
  const std::vector<std::int32_t> target_before = unit.condition_ids();
  const data::condition_move_t moved = unit.merge_conditions_from(acting);
  if (moved.moved) {
    unit.invalidate();
    acting.invalidate();
    const int text = ally_flags(acting) == 0 ? text_ousted_by_enemy : text_ousted_by_party;
    const std::vector<std::int32_t> user_after = acting.condition_ids();
    // A condition named by the oust line gets no end line of its own on either unit.
    condition_skip_t named;
    for (const std::int32_t id : user_after) {
      // Only ids the user gained are named: with 3 and 9 before and 3, 5 and 9 after, the line is
      // for 5. The binary search needs condition_ids in ascending order.
      if (std::binary_search(user_before.begin(), user_before.end(), id)) continue;
      const auto& name = bt_text(1, id);
      if (name.empty()) continue;
      const std::string line = bt_message_t(text).fill_unit(unit).fill_str(name.view()).to_string().str();
      if (line.empty()) continue;
      // An id is noted only once its line is known to have text, so a condition without a name or
      // line is not held back from the usual messages.
      named.insert(id);
      order->push_show_log4_copy(line);
    }
    apply_stat_changes(*order, acting, user_before, user_after, named, false, 0);
    apply_stat_changes(*order, unit, target_before, unit.condition_ids(), named, false, 0);
    // Conditions changed on both sides, so both the user and the target are marked for a rebuild
    // of their passives.
    user->rebuild_passives = true;
    target.rebuild_passives = true;
  }
  return true;
}

// --- warp_t ---------------------------------------------------------------------------------------

bool warp_t::rank_less(const target_t* a, const target_t* b) { return rank_of(a->unit()) < rank_of(b->unit()); }

bool warp_t::global_before_compute(target_list& targets) {
  // One target with ally flags is enough to bring in the party; a use on other units alone leaves
  // the list and its order unchanged.
  const bool party_involved =
      std::any_of(targets.begin(), targets.end(), [](const target_t* t) { return ally_flags(t->unit()) != 0; });
  if (party_involved && system != nullptr) {
    std::vector<std::shared_ptr<unit::unit_t>> group;
    if (const auto hero = player(*system); hero && alive(*hero)) group.push_back(hero);
    system->walk_party([&group](unit::unit_t& valet) {
      // The search guards against a second entry for a unit already in the group, such as the
      // player if the walk visits it too.
      if (alive(valet) && std::find(group.begin(), group.end(), valet.shared_unit()) == group.end())
        group.push_back(valet.shared_unit());
      return false;
    });
    for (const auto& unit : group) {
      const bool listed =
          std::any_of(targets.begin(), targets.end(), [&](const target_t* t) { return &t->unit() == unit.get(); });
      if (listed) continue;
      // added_ owns the new targets while the list holds plain pointers to them. Growth of added_
      // moves only the owning pointers, so those in the list stay valid as long as this action
      // lives.
      added_.push_back(target_t::make_for(unit));
      targets.push_back(added_.back().get());
    }
    // compute looks backwards for a member that has landed, so the chain order is needed here. The
    // stable sort keeps units outside the party, which share the rank INT_MAX, in their earlier
    // order.
    std::stable_sort(targets.begin(), targets.end(), rank_less);
  }
  return std::any_of(targets.begin(), targets.end(), [](const target_t* t) { return alive(t->unit()); });
}

std::vector<horizontal_t<int>> warp_t::destinations(const target_t& target) const {
  std::vector<horizontal_t<int>> cells;
  if (system == nullptr) return cells;
  if (record.param(1) == 1) {
    // The unit's floor coordinates are x and z, while a cell calls them x and y, so z goes into y
    // here and below.
    if (const exit_trap_t exit = exit_target(*system); exit.trap) cells.push_back({exit.trap->x, exit.trap->z});
  } else if (record.param(1) == 2) {
    for (const auto& entry : system->lowers.entries()) {
      const auto* trap = dynamic_cast<const unit::ltrap_t*>(entry.lower.get());
      // Objects that are not traps fail the cast and get an empty record, which the next test
      // rejects before trap is used.
      const data::unit_record_t kind = trap != nullptr ? trap->record() : data::unit_record_t();
      if (kind && kind.at<std::int32_t>(12) == 4) cells.push_back({trap->x, trap->z});
    }
  }
  // A single destination is kept however near it is. With several, distances 2 and 5 fail the
  // first threshold and the second leaves 5; distances 1 and 3 pass neither, so both stay.
  if (cells.size() >= 2) {
    const stratum::cell_rect_t area = target.unit().area();
    if (!keep_farther(cells, area, far_threshold)) keep_farther(cells, area, near_threshold);
  }
  return cells;
}

bool warp_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (!alive(unit) || system == nullptr) return false;
  const std::shared_ptr<unit::player_unit_t> hero = player(*system);
  const bool is_player = hero.get() == &unit;
  // 2. The player notes the visible traps it leaves.
  if (is_player) {
    pc_t& record = pc_of(unit);
    // This has to run before the move, while the unit's area still covers the cells it is leaving.
    system->lowers.any_match(unit.area(),
                             [&record](const unit::lower_t& object) { return note_visible_trap(record, object); });
  }
  const horizontal_t<int> own{unit.x, unit.z};
  const placement_t placement = placement_of(*system, unit);
  // 3. A party member lands behind the member ahead of it that warped before it.
  if (ally_flags(unit) != 0) {
    const auto mine = std::find_if(order->targets.begin(), order->targets.end(),
                                   [&unit](const act::subject_t& s) { return s.unit == unit.id(); });
    if (mine != order->targets.end()) {
      // Without a player the own cell merely fills the variable; has_goal is then false and the
      // search gets no goal. A player on an open cell gives no goal either.
      const horizontal_t<int> goal_cell = hero ? horizontal_t<int>{hero->x, hero->z} : own;
      const bool has_goal = hero && !cell_is_open(floor_of(*system), goal_cell);
      // The reverse iterator starts just before the unit's own entry and runs to the front. With
      // targets player, A, B and C, C tries B, then A, then the player.
      for (auto it = std::make_reverse_iterator(mine); it != order->targets.rend(); ++it) {
        if (landed_.count(it->unit) == 0) continue;
        const std::shared_ptr<unit::unit_t> ahead = system->find_unit(it->unit);
        if (!ahead) continue;
        // Facings run from 0 to 7, so a turn by 4 is the opposite direction, 1 becoming 5. It is
        // the facing of the arriving unit that counts, not that of the unit ahead.
        const free_cell_t found = free_cell_near({ahead->x, ahead->z}, stratum::rotate_dir(unit.dir, 4), placement,
                                                 false, has_goal ? &goal_cell : nullptr);
        // With no free cell near this member the next one further ahead is tried; if none works,
        // the unit picks a destination like any other target.
        if (!found.found) continue;
        move_to(subject, target, found.cell);
        landed_.insert(unit.id());
        // Leaving here skips the message, so a member that lands behind another gets no line of
        // its own.
        return true;
      }
    }
  }
  // 4. to 7. The destination.
  std::vector<horizontal_t<int>> cells = destinations(target);
  if (!cells.empty()) {
    // The followers warp after the player in this use, so their cells count as free. A unit the
    // player holds is not lifted: the warp breaks the hug and leaves it standing where it is, so the
    // player must not land on its cell.
    lifted_units_t lifted;
    if (is_player) {
      system->walk_party([&lifted](unit::unit_t& valet) {
        lift_off_grid(lifted, valet);
        return false;
      });
    }
    // The own cell is accepted without the placement test, so a unit already standing on a
    // destination may stay there.
    const auto fits = [&](horizontal_t<int> c) { return same_cell(c, own) || can_place_at(placement, *system, c); };
    // Fitting cells move to the front in their old order; an iterator equal to begin means that
    // none fits and the surroundings must be searched.
    const auto fitting = std::stable_partition(cells.begin(), cells.end(), fits);
    if (fitting != cells.begin()) {
      cells.erase(fitting, cells.end());
    } else {
      std::vector<horizontal_t<int>> near;
      bool own_searched = false;
      // Each square contains the smaller ones, so around one destination 9, 25 and 49 cells are
      // tested, though only 49 differ. Cells of all three radii go into one pool.
      for (int radius = 1; radius <= 3; ++radius) {
        for (const horizontal_t<int> centre : cells) {
          for (int y = centre.y - radius; y <= centre.y + radius; ++y) {
            for (int x = centre.x - radius; x <= centre.x + radius; ++x) {
              if (same_cell({x, y}, own)) own_searched = true;
              if (can_place_at(placement, *system, {x, y})) near.push_back({x, y});
            }
          }
        }
      }
      // Sorting by row and column brings repeats together for unique. Without this, cells close to
      // a destination would be drawn more often than those at radius 3.
      std::sort(near.begin(), near.end(),
                [](horizontal_t<int> a, horizontal_t<int> b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
      near.erase(std::unique(near.begin(), near.end(), same_cell), near.end());
      // If the search passed over the unit's own cell and found nothing free, the unit stays put.
      // If it did not, the list stays empty and a random place is sought.
      if (near.empty() && own_searched) near.push_back(own);
      cells = std::move(near);
    }
  }
  horizontal_t<int> chosen = own;
  if (cells.empty()) {
    // The first try keeps 3 cells clear around the old area, the second excludes only the area
    // itself. If both fail, chosen is still the own cell.
    if (!random_place(*system, unit, grown(unit.area(), 3), chosen)) random_place(*system, unit, unit.area(), chosen);
  } else if (cells.size() == 1) {
    chosen = cells.front();
  } else {
    // The stream is stepped only when there are at least two cells, so a forced choice uses up no
    // random number.
    std::uint32_t& word = data::dungeon().get_mutable().stream(warp_stream);
    const std::uint32_t x = Xorshift::xorshift_t<32>::step(word);
    // The lowest bit is dropped before the remainder: a draw of 13 with 4 cells gives 6, then
    // index 2.
    chosen = cells[(x >> 1) % cells.size()];
  }
  // 8.
  move_to(subject, target, chosen);
  if (ally_flags(unit) != 0) landed_.insert(unit.id());
  // 9. The line.
  const bool own_use = &unit == &user->unit();
  const bool quiet = (record.flags81() & 0x02) != 0;
  int text = text_unit_warped;
  // The quiet flag only rules out the two lines chosen by param0. An enemy's own warp still gets
  // its line, and the rest get the general one.
  if (own_use && !quiet && record.param(0) == 2) {
    text = text_warped_away;
  } else if (own_use && !quiet && record.param(0) == 3) {
    text = text_warped_on;
  } else if (own_use && enemy_flags(unit) != 0) {
    text = text_enemy_warps;
  }
  std::string line = bt_message_t(text).fill_unit(unit).to_string().str();
  if (!line.empty()) order->push_show_log3(std::move(line));
  return true;
}

void warp_t::move_to(act::subject_t& subject, target_t& target, horizontal_t<int> cell) {
  unit::unit_t& unit = target.unit();
  break_hug(*order, unit);
  // This must be compared before the coordinates are overwritten, since the old position is not
  // kept.
  const bool same = unit.x == cell.x && unit.z == cell.y;
  unit.x = cell.x;
  unit.z = cell.y;
  if (same && system != nullptr && player(*system).get() == &unit) system->player_cell = -1;
  // The area is read after the new coordinates are set, so the subject records where the unit ends
  // up.
  subject.cells_after = unit.area();
  displaced_units().push_back(unit.shared_unit());
  hug_follow(*order, unit);
  // An enemy's marker is hidden while its move shows: from just before kind 3 until a token held
  // to kind 3 is let go.
  if (enemy_flags(unit) != 0) {
    // Nothing here reads the number; the shared ownership is what counts. The marker step gets one
    // reference and the last local one is moved into the discard step, so this function keeps
    // none.
    auto token = std::make_shared<int>(0);
    order->push_hide_marker(unit.id(), token);
    order->push_discard_object3(std::move(token));
  }
}

// --- AI checks ------------------------------------------------------------------------------------

check_result check_oust(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& /*record*/) {
  // Protection is tested first, as in is_hit, so the AI does not spend the effect on a unit it
  // would miss.
  if (candidate.record_flag_2()) return check_result::no_gain;
  return data::any_skill_flagged(candidate.conditions(), (ally_flags(acting) & 0x2u) != 0) ? check_result::use
                                                                                           : check_result::no_gain;
}

check_result check_warp(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& /*record*/) {
  // The candidate's own danger counts only if it is not protected. The party rule below has no
  // such condition.
  if (!candidate.record_flag_2() && candidate.is_dying()) return check_result::use;
  if ((ally_flags(acting) & 0x2u) != 0 && (ally_flags(candidate) & 0x2u) != 0 && acting.owner() != nullptr) {
    // A party member also finds the warp useful for another member in good health when the player
    // is dying, because one party target brings the living party along.
    const auto hero = player(*acting.owner());
    if (hero && hero->is_dying()) return check_result::use;
  }
  return check_result::no_gain;
}

}  // namespace sorvane::battle::logic
