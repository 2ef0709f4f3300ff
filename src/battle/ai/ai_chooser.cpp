// The action chooser of the AI-driven units.
#include "battle/ai/ai_chooser.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/act/action.h"
#include "battle/ai/ai_options.h"
#include "battle/ai/ai_passives.h"
#include "battle/ai/unit_facts.h"
#include "battle/ai/warpable.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/condition_hold.h"
#include "battle/logic/context.h"
#include "battle/logic/perform_action.h"
#include "battle/logic/placement.h"
#include "battle/logic/reach.h"
#include "battle/logic/restrictions.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/skill_variants.h"
#include "battle/logic/targets.h"
#include "battle/logic/unit_queries.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "data/record_tables.h"
#include "data/weighted_pick.h"

namespace sorvane::battle::logic {
namespace {

// Chooses and performs at most one skill use for a computer-driven unit, with any follow-ups it
// chains to, and returns the result of the first use or 0. The skill entries become a list of
// candidates that the passives replace, drop and reorder, and each survivor is then rolled,
// tested, aimed in one or more directions and performed until one use succeeds. The steps build on
// each other's list, so their order matters. Most rolls of the choice run on copies of streams 2
// and 3, and the real ones step on after a success; a few rules draw from the real streams
// directly.
constexpr std::int32_t confusion_passive = 26;
constexpr std::int32_t attack_kind = 2;
constexpr std::int32_t repair_kind = 3;
constexpr std::int32_t listing_kind = 40;
constexpr std::int32_t chain_kind = 50;
constexpr std::size_t area_id_at = 16;
// How many follow-ups one chain may run at most (a chain that names itself again ends).
constexpr int chain_limit = 16;

// A missing record reads as 0, so every flag tested through this counts as unset.
std::uint8_t byte_of(const data::skill_record_t& record, std::size_t at) {
  return record ? record.at<std::uint8_t>(at) : std::uint8_t{0};
}
std::uint8_t current_byte(const unit::unit_t& unit, std::size_t at) {
  const data::unit_record_t record = unit.record();
  return record ? record.at<std::uint8_t>(at) : std::uint8_t{0};
}
bool is_party_unit(const unit::unit_t& unit) { return ally_flags(unit) != 0; }
bool is_enemy_side(const unit::unit_t& unit) { return enemy_flags(unit) != 0; }
bool is_valet(const unit::unit_t& unit) { return (unit.type & 0x2u) != 0; }
bool is_player(const unit::unit_t& unit) { return (unit.type & 0x1u) != 0; }
// Both 0 and unset_param stand for no skill in the parameters of rules and records.
bool names_skill(std::int32_t id) { return id != 0 && id != unset_param; }

// One candidate: a skill entry of the list, its main record and whether a rule marked it.
struct candidate_t {
  unit::skill_item_t item;
  // Never null in the list: each place that adds a candidate looks the record up first and leaves
  // the entry out when there is none.
  data::skill_record_t record;
};

std::vector<candidate_t> candidates_of(const std::vector<unit::skill_item_t>& items) {
  std::vector<candidate_t> out;
  for (const unit::skill_item_t& item : items) {
    const data::skill_record_t record = data::find_skill_record_by_id(item.entry.skill);
    if (record) out.push_back({item, record});
  }
  return out;
}

void remove_skill(std::vector<candidate_t>& list, std::int32_t skill) {
  list.erase(
      std::remove_if(list.begin(), list.end(), [skill](const candidate_t& c) { return c.item.entry.skill == skill; }),
      list.end());
}
bool has_skill(const std::vector<candidate_t>& list, std::int32_t skill) {
  return std::any_of(list.begin(), list.end(), [skill](const candidate_t& c) { return c.item.entry.skill == skill; });
}
// The other entries keep their order: 5, 7, 9, 7 with skill 7 becomes 7, 7, 5, 9. A skill that is
// not in the list changes nothing.
void move_skill_to_front(std::vector<candidate_t>& list, std::int32_t skill) {
  std::stable_partition(list.begin(), list.end(),
                        [skill](const candidate_t& c) { return c.item.entry.skill == skill; });
}

// Step 3: the replacement rules of passive 123.
void apply_replacements(unit::unit_t& unit, std::vector<candidate_t>& list) {
  const system_t* battle = unit.owner();
  const std::int32_t floor_kind = battle != nullptr && battle->floor ? battle->floor->floor_kind() : 0;
  // The entries work one after another on the same list, so a later rule can replace what an
  // earlier one has added.
  for (const data::passive_record_t& entry : unit.find_passives(123)) {
    const replacement_rule_t rule = replacement_rule_of(entry);
    bool applies = false;
    switch (rule.selector) {
      case 0:
        applies = true;
        break;
      case 1:
        // Only the low byte of the key counts: a key of 0x103 applies on floor kind 3. Without a
        // floor the kind is 0.
        applies = (rule.key & 0xFF) == floor_kind;
        break;
      case 2:
      case 3: {
        // The key is looked up among the ids of the battle's units. Without a battle the unit
        // counts as absent, so selector 3 applies.
        const bool present = battle != nullptr && battle->units.count(rule.key) != 0;
        applies = rule.selector == 2 ? present : !present;
        break;
      }
      default:
        break;
    }
    if (!applies) continue;
    // The replacement inherits the flag if any of the removed entries had it, because perform
    // passes that flag on with the use.
    bool flagged = false;
    if (names_skill(rule.skill)) {
      for (const candidate_t& c : list)
        if (c.item.entry.skill == rule.skill) flagged = flagged || c.item.flag;
      remove_skill(list, rule.skill);
    }
    // The named skill is already gone here, so a rule without a replacement, or with one that has
    // no record, only removes. A rule that names no skill to remove only adds.
    if (!names_skill(rule.replacement)) continue;
    const data::skill_record_t record = data::find_skill_record_by_id(rule.replacement);
    if (!record) continue;
    list.push_back({{{rule.replacement, rule.first, rule.last, rule.weight}, flagged}, record});
  }
}

// Step 4: the skill passive 98 forces in the first turns, or 0.
std::int32_t forced_skill(unit::unit_t& unit, const std::vector<candidate_t>& list) {
  const system_t* battle = unit.owner();
  if (battle == nullptr || battle->turn >= 2 || !unit.has_passive(98)) return 0;
  // A copy, so these rolls do not move the real stream, and asking again from the same state gives
  // the same answer.
  stream64_t stream = ai_of(unit).streams[3];
  for (const data::passive_record_t& entry : unit.find_passives(98)) {
    const skill_chance_t forced = skill_chance_of(entry);
    // An entry that is skipped takes no draw. Neither does a chance of 1 or more, and the first
    // entry that succeeds ends the search.
    if (std::isnan(forced.chance) || !has_skill(list, forced.skill)) continue;
    if (forced.chance >= 1.0f) return forced.skill;
    if (forced.chance > 0.0f && forced.chance > stream.next_unit()) return forced.skill;
  }
  return 0;
}

// Step 5: passive 117 keeps a skill only inside its HP band.
void apply_hp_bands(unit::unit_t& unit, std::vector<candidate_t>& list) {
  const double max_hp = unit.max_hp();
  const double ratio = max_hp > 0.0 ? unit.hp() / max_hp : 0.0;
  for (const data::passive_record_t& entry : unit.find_passives(117)) {
    const hp_band_t band = hp_band_of(entry);
    // The band is open below and closed above. At 50 of 100 HP the ratio is 0.5: a band from 0.5
    // to 1.0 removes the skill, one from 0.0 to 0.5 keeps it. A skill with several bands has to
    // lie inside all of them.
    if (!(ratio > band.lower && ratio <= band.upper)) remove_skill(list, band.skill);
  }
}

// Step 6: the skill sets of passives 122 and 87.
void apply_skill_sets(unit::unit_t& unit, std::vector<candidate_t>& list) {
  ai_t& ai = ai_of(unit);
  // The skills collected here are the ones to take away, not the ones to keep.
  std::set<std::int32_t> set;
  bool remembering = false;
  for (const data::passive_record_t& entry : unit.find_passives(122)) {
    const condition_skill_t rule = condition_skill_of(entry);
    remembering = remembering || rule.remembering;
    // A plain rule takes its skill away while the condition holds, a negated one while it does
    // not.
    if (unit.has_condition(rule.condition) != rule.negated) set.insert(rule.skill);
  }
  for (const data::passive_record_t& entry : unit.find_passives(87)) {
    const struck_skill_t rule = struck_skill_of(entry);
    remembering = remembering || rule.remembering;
    // The mark is the second byte for a party unit, and for the others the lowest bit or the whole
    // low byte. With struck_by at 0x0100 a party unit has a mark of 1 and any other unit a mark of
    // 0.
    const std::uint32_t mark = is_party_unit(unit) ? (ai.struck_by >> 8) & 0xFFu
                               : rule.by_player    ? ai.struck_by & 0x1u
                                                   : ai.struck_by & 0xFFu;
    // A mark of zero takes the skill away without a roll; otherwise the rule's chance decides.
    if (mark == 0) {
      set.insert(rule.skill);
      continue;
    }
    // Written as a negation so that a chance that is not a number is skipped as well.
    if (!(rule.chance > 0.0f)) continue;
    // One roll per skill and turn, on the real stream 2.
    auto found = ai.turn_map.find(rule.skill);
    if (found == ai.turn_map.end()) {
      const bool rolled = rule.chance >= 1.0f || rule.chance > ai.streams[2].next_unit();
      found = ai.turn_map.emplace(rule.skill, rolled).first;
    }
    if (found->second) set.insert(rule.skill);
  }
  // Stays set on the unit, so that run records its successful uses in used_skills from now on.
  if (remembering) ai.remember_skills = true;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const candidate_t& c) {
                              const std::int32_t skill = c.item.entry.skill;
                              if (set.count(skill) == 0) return false;
                              // One remembering rule changes the meaning for the whole set: the
                              // skills in it are then dropped only once they have been used.
                              // Without such a rule they are dropped at once.
                              return !remembering || ai.used_skills.count(skill) != 0;
                            }),
             list.end());
}

// Step 7: a valet drops the skills with an attack variant while the player's use of this step has
// marked units (the player's step ids).
void apply_chain_filter(unit::unit_t& unit, unit::unit_t* target, std::vector<candidate_t>& list) {
  if (!is_valet(unit) || target == nullptr) return;
  const auto* hero = dynamic_cast<const unit::player_unit_t*>(target);
  if (hero == nullptr || hero->step_ids.empty()) return;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const candidate_t& c) {
                              // The variants are searched as well as the kind, so one attack among
                              // them is enough to drop the candidate.
                              for (const data::skill_record_t& row : skill_variants(c.record))
                                if (row.kind() == attack_kind) return true;
                              return false;
                            }),
             list.end());
}

// A placement bound to an order position: the unit acts as from the warp placement, in its facing.
bool warp_in_progress(const warpable_t& placement) {
  // Only 0 to 7 are directions, and the number is later used as one by directions_to_try.
  return placement.has_locate() && placement.second.number >= 0 && placement.second.number < 8;
}

// Step 8: whether the unit's reach lets it act at all.
bool passes_reach_gate(unit::unit_t& unit, unit::unit_t* target, std::int32_t reach, bool warping) {
  system_t* battle = unit.owner();
  // A negative reach sets no limit.
  if (battle == nullptr || reach < 0) return true;
  if (is_enemy_side(unit)) {
    // For the enemy side the target or any living reference in the party will do. Without a target
    // the gate is open.
    if (target == nullptr || areas_meet_within(target->area(), unit.area(), reach)) return true;
    for (const auto& [id, weak] : battle->party) {
      const std::shared_ptr<unit::unit_t> member = weak.lock();
      if (member && areas_meet_within(member->area(), unit.area(), reach)) return true;
    }
    return false;
  }
  // A valet needs a standing enemy in reach, one with at least 1 HP and without record flag 2.
  // While a warp is in progress the gate is open, since the unit will act from another place.
  if (is_valet(unit) && !warping) {
    for (const auto& [id, other] : battle->units) {
      if (!other || !is_enemy_side(*other) || other->hp() < 1.0 || other->record_flag_2()) continue;
      if (areas_meet_within(other->area(), unit.area(), reach)) return true;
    }
    return false;
  }
  return true;
}

// Step 9: passive 118 brings a skill forward by the size of the unit's side and the distance to
// its target, or drops its first candidate.
void apply_side_rules(unit::unit_t& unit, unit::unit_t* target, std::vector<candidate_t>& list) {
  if (!unit.has_passive(118)) return;
  system_t* battle = unit.owner();
  int count = 0;
  if (battle != nullptr) {
    const bool enemy_side = is_enemy_side(unit);
    for (const auto& [id, other] : battle->units) {
      if (!other) continue;
      const bool same_side = enemy_side ? is_enemy_side(*other) : ally_flags(*other) != 0;
      // Units with bit 0x2 of byte 70 are left out of the size of the side. The acting unit is
      // counted like the others.
      if (same_side && (current_byte(*other, 70) & 0x2u) == 0) ++count;
    }
  }
  const int distance = target != nullptr ? area_distance_manhattan(unit.area(), target->area()) : 0;
  for (const data::passive_record_t& entry : unit.find_passives(118)) {
    const side_rule_t rule = side_rule_of(entry);
    if (!has_skill(list, rule.skill)) continue;
    // The rule's numbers are ten-thousandths. With two units on the side and rule.two at 5000 the
    // factor is 0.5, and a distance factor of 0.6 makes p 0.3. A count of 0 is treated as 1, and
    // from three units on the factor is 1.
    const double factor = count > 2 ? 1.0 : (std::max(count, 1) >= 2 ? rule.two : rule.one) / 10000.0;
    const double p = factor * rule.distance_factor(distance);
    // A success ends the step, so the remaining entries neither draw nor drop anything. The draw
    // moves the real stream 2.
    if (p >= 1.0 || (p > 0.0 && p > ai_of(unit).streams[2].next_unit())) {
      move_skill_to_front(list, rule.skill);
      return;
    }
    // The test of has_skill above guarantees a hit, which erase needs. Other entries of the same
    // skill stay in the list.
    const auto first = std::find_if(list.begin(), list.end(),
                                    [&rule](const candidate_t& c) { return c.item.entry.skill == rule.skill; });
    list.erase(first);
  }
}

// Step 10: a listing record stands for its listed skills.
void expand_listings(unit::unit_t& unit, std::vector<candidate_t>& list) {
  if ((current_byte(unit, 69) & 0x80u) == 0) return;
  const auto listing =
      std::find_if(list.begin(), list.end(), [](const candidate_t& c) { return c.record.kind() == listing_kind; });
  if (listing == list.end()) return;
  // Each listed skill starts as a copy of the listing entry, so it keeps the flag and the other
  // fields. A rate of 80 with a factor of 0.5 becomes 40; without a factor it stays 80.
  const candidate_t head = *listing;
  std::vector<candidate_t> listed;
  for (int i = 0; i < 4; ++i) {
    const std::int32_t skill = head.record.param(i);
    if (!names_skill(skill)) continue;
    const data::skill_record_t record = data::find_skill_record_by_id(skill);
    if (!record) continue;
    candidate_t made = head;
    made.item.entry.skill = skill;
    made.record = record;
    const float factor = record_fparam(head.record, i);
    if (!std::isnan(factor)) made.item.entry.rate = head.item.entry.rate * factor;
    listed.push_back(made);
  }
  // The listed skills take the place of the listing entry in their own order. If none of them has
  // a record, the entry just disappears. Only the first listing record in the list is expanded.
  const auto at = list.erase(listing);
  list.insert(at, listed.begin(), listed.end());
}

// Step 13: the directions to try.
std::vector<int> directions_to_try(unit::unit_t& unit, const warpable_t& placement, bool keep_facing,
                                   stream64_t& stream) {
  // A warp fixes the direction and goes before keep_facing.
  if (warp_in_progress(placement)) return {placement.second.number};
  if (keep_facing) return {unit.dir};
  std::vector<int> dirs{0, 1, 2, 3, 4, 5, 6, 7};
  ai_shuffle(dirs, stream);
  if (is_party_unit(unit)) {
    const auto facing = std::find(dirs.begin(), dirs.end(), unit.dir);
    // Pulls the present facing to the front and keeps the shuffled order of the rest: 3, 6, 1, 0
    // with facing 1 becomes 1, 3, 6, 0.
    if (facing != dirs.end()) std::rotate(dirs.begin(), facing, facing + 1);
  }
  return dirs;
}

// Step 14.1: the weight of a candidate and whether a rule marked it.
struct weight_t {
  double chance;
  bool marked;
};
weight_t weight_of(unit::unit_t& unit, const candidate_t& c) {
  // The rate is a percentage, so 30 becomes 0.3. The bonuses of passive 103 are added on this
  // scale.
  double w = c.item.entry.rate / 100.0;
  const std::int32_t skill = c.item.entry.skill;
  for (const data::passive_record_t& entry : unit.find_passives(103)) {
    const skill_chance_t bonus = skill_chance_of(entry);
    if (bonus.skill == skill && !std::isnan(bonus.chance)) w += bonus.chance;
  }
  const system_t* battle = unit.owner();
  if ((unit.type & 0x200u) != 0 && battle != nullptr && battle->turn <= 2 && unit.check_passive_28_27() != 0 &&
      log_of(unit).passive28_count != 0)
    w = std::min(w + 0.25, std::max(0.75, w));
  if (restriction_code(unit) == 0 && (byte_of(c.record, 83) & 0x10u) != 0) w *= 2.0;
  // Passive 93: an attack, or a repair of parameter 2 or 4, takes the entry's factor.
  double m = 1.0;
  bool marked = false;
  int effect_case = 0;
  // The first variant that fits settles the case, so a repair standing before an attack counts as
  // a repair.
  for (const data::skill_record_t& row : skill_variants(c.record)) {
    if (row.kind() == attack_kind) {
      effect_case = 1;
      break;
    }
    if (row.kind() == repair_kind && (row.param(0) == 2 || row.param(0) == 4)) {
      effect_case = 2;
      break;
    }
  }
  if (effect_case != 0) {
    for (const data::passive_record_t& entry : unit.find_passives(93)) {
      const condition_factor_t rule = condition_factor_of(entry);
      if (names_skill(rule.condition) && !unit.has_condition(rule.condition)) continue;
      // The factors are not multiplied together; the last entry whose condition holds wins, so 0.5
      // followed by 2.0 gives 2.0.
      m = effect_case == 1 ? rule.first : rule.second;
      marked = true;
    }
  }
  return {m * w, marked};
}

// Whether the skill must spare the unit (the target tests of step 14.3).
bool spares(unit::unit_t& user, unit::unit_t& unit, const candidate_t& c, bool confused,
            const std::vector<std::int32_t>& listed_ids, const sight_t& sight, int room) {
  const std::uint8_t flags = byte_of(c.record, 76);
  // Stands outside the confusion test, so it spares the party even when the user is confused.
  if ((flags & 0x2u) != 0 && is_party_unit(unit)) return true;
  // Confusion lifts only the tests on the player and on record flag 2. The listed ids and the
  // sight test below still hold.
  if (!confused) {
    if (is_party_unit(user)) {
      if ((flags & 0x1u) != 0 && is_player(unit)) return true;
      if (unit.record_flag_2()) return true;
    } else if (unit.record_flag_2()) {
      return true;
    }
  }
  if (std::find(listed_ids.begin(), listed_ids.end(), unit.record_id()) != listed_ids.end()) return true;
  // The unit always passes the sight test for itself, and an erratic sight skips the test
  // altogether.
  if (!sight.erratic && &unit != &user && !can_see(user, unit, room, sight)) return true;
  return false;
}

// The state of one attempt. It refers to the caller's objects and must not outlive the call. The
// fields from confused on hold placeholders until run fills them, so the other methods depend on
// run having come that far.
struct chooser_t {
  chooser_t(unit::unit_t& unit, unit::unit_t* target, int mode, warpable_t& placement, bool keep_facing,
            act::order_list& orders, ai_step_context_t& context)
      : unit(unit),
        target(target),
        mode(mode),
        placement(placement),
        keep_facing(keep_facing),
        orders(orders),
        context(context) {}

  unit::unit_t& unit;
  unit::unit_t* target;
  int mode;
  warpable_t& placement;
  bool keep_facing;
  act::order_list& orders;
  ai_step_context_t& context;
  bool confused = false;
  sight_t sight;
  int room = -1;
  // The working copies of streams 2 and 3. The zero seed only lasts until run copies the unit's
  // streams over them.
  stream64_t s2{std::uint64_t{0}};
  stream64_t s3{std::uint64_t{0}};

  // The living units, in unit-map order, that the option's cells cover and that it does not hit yet.
  std::vector<unit::unit_t*> covered_units(const ai_option_t& option) const {
    std::vector<unit::unit_t*> covered;
    // The owner is not tested here because run has already returned when there is none.
    for (const auto& [id, other] : unit.owner()->units) {
      if (!other || other->hp() < 1.0 || option.hits(other.get())) continue;
      const stratum::cell_rect_t area = other->area();
      if (std::any_of(option.cells.begin(), option.cells.end(),
                      [&area](const horizontal_t<int>& cell) { return cell_in_area(area, cell); }))
        covered.push_back(other.get());
    }
    return covered;
  }

  // Step 14.3: the options of a usable candidate.
  ai_options_t options_of(const candidate_t& c, const std::vector<int>& dirs, bool& marked) {
    const std::uint8_t b77 = byte_of(c.record, 77);
    const std::uint8_t b78 = byte_of(c.record, 78);
    const std::uint8_t b83 = byte_of(c.record, 83);
    const bool free_record = (current_byte(unit, 69) & 0x40u) != 0;
    ai_options_t options;
    // The skill's own area, random areas drawn from the standard seed.
    const std::int32_t area_id = c.record.at<std::int32_t>(area_id_at);
    const area_action_t area{area_id, 0, area_id == 0 ? 0 : standard_area_seed};
    // One option is made for each direction, even when nothing is hit there; the empty ones are
    // sorted out further down.
    for (const int dir : dirs) {
      targets_t found;
      collect_targets_with(found, c.record, area, unit, dir, true, false);
      ai_option_t option;
      option.direction = dir;
      for (const targets_t::entry_t& entry : found.entries) {
        // A unit found by several entries is added once, while the cells are appended without such
        // a test.
        for (const unit_ptr& u : entry.units)
          if (u && !option.hits(u.get())) option.targets.push_back(u.get());
        option.cells.insert(option.cells.end(), entry.cells.begin(), entry.cells.end());
      }
      options.push_back(std::move(option));
    }
    // Passive 116: an entry naming this skill marks the use, and each option takes in the first
    // living unit its cells cover that an entry accepts by its conditions.
    if (unit.any_passive(116, key1_is(c.item.entry.skill))) {
      marked = true;
      for (ai_option_t& option : options) {
        const std::vector<unit::unit_t*> covered = covered_units(option);
        if (unit::unit_t* joined =
                collect_cells_of_first_passive116_unit(covered, unit, c.item.entry.skill, option.cells))
          option.targets.push_back(joined);
      }
    }
    if (is_valet(unit) && (b77 & 0x40u) != 0 && target != nullptr)
      for (ai_option_t& option : options) option.take_out(*target);
    if ((b77 & 0x80u) != 0) {
      // One option that hits nothing but the unit itself is enough to take the unit out of all the
      // options, including those that hit others too.
      const bool only_self = std::any_of(options.begin(), options.end(), [this](const ai_option_t& o) {
        return o.targets.size() == 1 && o.targets.front() == &unit;
      });
      if (only_self)
        for (ai_option_t& option : options) option.take_out(unit);
    }
    if ((b78 & 0x10u) != 0) {
      // Below zero means that no entry names the skill, and then nothing is rolled. Otherwise the
      // highest chance counts, and each option that hits the unit rolls for itself.
      double p = -1.0;
      for (const data::passive_record_t& entry : unit.find_passives(99)) {
        const skill_chance_t rule = skill_chance_of(entry);
        if (rule.skill == c.item.entry.skill && !std::isnan(rule.chance)) p = std::max(p, double{rule.chance});
      }
      if (p >= 0.0)
        for (ai_option_t& option : options)
          if (option.hits(&unit) && data::chance_from_rng(s2, p)) option.take_out(unit);
    }
    if ((b83 & 0x04u) != 0)
      for (ai_option_t& option : options)
        if (!option_aims_at_target(option, unit)) option.targets.clear();

    // The target tests.
    std::vector<std::int32_t> listed;
    for (const data::passive_record_t& entry : unit.find_passives(121)) {
      const spared_ids_t rule = spared_ids_of(entry);
      if (rule.skill == c.item.entry.skill) listed.insert(listed.end(), rule.ids.begin(), rule.ids.end());
    }
    // Zeros are taken out so that they cannot match a record id of 0.
    listed.erase(std::remove(listed.begin(), listed.end(), 0), listed.end());
    ai_options_t kept;
    for (ai_option_t& option : options) {
      // Tells an option emptied by the tests from one that had no target to begin with. The first
      // is dropped here unless the unit has the free bit; the second goes on to the rule for empty
      // options.
      const bool had_targets = !option.targets.empty();
      std::vector<unit::unit_t*> passing;
      for (unit::unit_t* t : option.targets)
        if (!spares(unit, *t, c, confused, listed, sight, room)) passing.push_back(t);
      option.targets = std::move(passing);
      if (!listed.empty() && unit.owner() != nullptr) {
        // The cells of floor objects the entries list are spared too.
        for (const lower_index_t::entry_t& lower : unit.owner()->lowers.entries()) {
          if (std::find(listed.begin(), listed.end(), lower.lower->record_id()) == listed.end()) continue;
          const stratum::cell_rect_t area = lower.lower->area();
          // Only the first corner cell of the object's area is taken out.
          option.cells.erase(
              std::remove_if(option.cells.begin(), option.cells.end(),
                             [&area](const auto& cell) { return cell.x == area.x0 && cell.y == area.y0; }),
              option.cells.end());
        }
      }
      if (had_targets && option.targets.empty() && !free_record) continue;
      kept.push_back(std::move(option));
    }
    // An option without targets stays only as the only option of a record that may hit nothing.
    const bool may_hit_nothing = kept.size() == 1 && (b83 & 0x40u) != 0;
    kept.erase(
        std::remove_if(kept.begin(), kept.end(),
                       [may_hit_nothing](const ai_option_t& o) { return o.targets.empty() && !may_hit_nothing; }),
        kept.end());
    // Comes last because the checks should see only the targets that are left.
    judge_options(c, kept);
    return kept;
  }

  // The usefulness checks of the skill's effect rows over the options' targets: when any row was
  // judged, the options that no row found worth it are dropped.
  void judge_options(const candidate_t& c, ai_options_t& options) {
    // One entry for each option in the same order, because the counts are read back by index
    // below.
    std::vector<direction_entry_t> entries;
    for (const ai_option_t& option : options) {
      direction_entry_t entry;
      entry.direction = option.direction < 0 ? unit.dir : option.direction;
      for (unit::unit_t* t : option.targets) entry.candidates.push_back({t});
      entries.push_back(std::move(entry));
    }
    std::vector<effect_record_t> rows;
    for (const data::skill_record_t& row : skill_variants(c.record)) rows.emplace_back(row);
    memo_map_t memos;
    // When no row judged anyone, there is no ground to drop an option and all of them stay.
    if (!ai_collect_effect_checks(rows, memos, unit, entries)) return;
    ai_options_t kept;
    // An option without targets had nobody to judge, so a count of 0 does not speak against it.
    for (std::size_t i = 0; i < options.size(); ++i)
      if (options[i].targets.empty() || entries[i].count > 0) kept.push_back(std::move(options[i]));
    options = std::move(kept);
  }

  // Step 14.4: whom the options hit.
  void filter_options(const candidate_t& c, ai_options_t& options) {
    const std::uint8_t b77 = byte_of(c.record, 77);
    const bool spares_party = (byte_of(c.record, 76) & 0x1u) != 0;
    const bool side_flag = (byte_of(c.record, 80) & 0x20u) != 0;
    // The tests below do more than answer: a passing one also sets the option's faced unit, and a
    // later test can overwrite it. With several eligible units pick_faced_target may draw from
    // stream 1.
    const auto faced_by = [this, &c](ai_option_t& option, const auto& test) {
      std::vector<unit::unit_t*> eligible;
      for (unit::unit_t* t : option.targets)
        if (test(*t)) eligible.push_back(t);
      if (!eligible.empty()) option.faced = pick_faced_target(unit, c.record, eligible);
    };
    const auto party = [&](ai_option_t& option) {
      if (!hits_party(option)) return false;
      // Among the party targets as far (Chebyshev) from the unit as the first, the faced one.
      unit::unit_t* first = nullptr;
      for (unit::unit_t* t : option.targets)
        if ((t->type & 0x2u) != 0) {
          first = t;
          break;
        }
      // The first party target sets the distance. With party targets at 2, 3 and 2, the first and
      // the third are eligible. This relies on hits_party answering true only when a target has
      // type bit 0x2.
      const int d = area_distance(unit.area(), first->area());
      faced_by(option, [&](const unit::unit_t& t) {
        return (t.type & 0x2u) != 0 && area_distance(unit.area(), t.area()) == d;
      });
      return true;
    };
    const auto enemy_side = [&](ai_option_t& option) {
      if (!hits_enemy_side(option)) return false;
      faced_by(option, [](const unit::unit_t& t) { return enemy_flags(t) != 0 && !t.record_flag_2(); });
      return true;
    };
    const auto other_than_self = [&](ai_option_t& option) {
      if (!hits_other_than_self(option, unit)) return false;
      faced_by(option, [this](const unit::unit_t& t) { return &t != &unit; });
      return true;
    };
    const unit::unit_t* partner = hug_partner();
    const auto hug = [partner](ai_option_t& option) { return hits_unit(option, partner); };
    const auto player = [this](ai_option_t& option) { return hits_unit(option, target); };
    // The order of the calls is the order in which the options are narrowed, and it differs by the
    // kind of unit and by the side flag.
    if (is_valet(unit)) {
      if (side_flag) {
        const system_t* battle = unit.owner();
        if (battle != nullptr && battle->floor && battle->floor->floor_kind() == 3)
          keep_options_if_any(options, [](ai_option_t& o) { return hits_type200(o); });
        keep_options_if_any(options, enemy_side);
      } else {
        keep_options_if_any(options, hug);
        // With bit 0x40 options_of has already taken the target out of a valet's options, so there
        // is nothing to look for.
        if ((b77 & 0x40u) == 0) keep_options_if_any(options, player);
        if (!spares_party) keep_options_if_any(options, party);
        keep_options_if_any(options, enemy_side);
      }
    } else if (side_flag) {
      keep_options_if_any(options, hug);
      keep_options_if_any(options, player);
      if (!spares_party) keep_options_if_any(options, party);
      keep_options_if_any(options, enemy_side);
    } else {
      // Without the side flag a unit that is no valet only asks that somebody other than itself is
      // hit.
      keep_options_if_any(options, other_than_self);
    }
  }

  // Gives the other unit of the pair, whichever end this unit holds, or null without a pair. The
  // pointer does not keep that unit alive.
  const unit::unit_t* hug_partner() const {
    if (unit.hug) {
      const std::shared_ptr<unit::unit_t> second = unit.hug->second.lock();
      if (second.get() != &unit) return second.get();
      return unit.hug->first.lock().get();
    }
    if (const std::shared_ptr<unit::hug_t> held = unit.hugged.lock()) return held->first.lock().get();
    return nullptr;
  }

  // Step 14.6: one use of a record in the unit's present facing. The use begins a sequence; it ends
  // it unless a follow-up comes, and follows an earlier use when it is a follow-up itself.
  int perform(const data::skill_record_t& record, bool turned, unit::unit_t* faced, bool flagged, bool marked,
              const confusion_t* confusion, bool ends, bool follows) {
    context_t use_context(&record, nullptr, nullptr, {}, false);
    // Without a faced unit the context keeps its default target.
    if (faced != nullptr) use_context.target = faced->id();
    use_request_t request;
    request.user_mode = turned ? 1 : 0;
    request.confusion = confusion;
    // The same bit that lets a record keep an option without targets, so such a use is requested
    // as forced.
    request.forced = (byte_of(record, 83) & 0x40u) != 0;
    request.user_flag = mode == 2 ? 1 : 0;
    request.flags = act::set_sequence_flags(flagged ? 0x1 : 0x0, ends ? 1 : 0, follows ? 1 : 0);
    request.extra_orders = context.extra_orders;
    request.condition_mode = marked ? 1 : -1;
    std::shared_ptr<act::action_t> made;
    return perform_action(orders, made, unit, use_context, request);
  }

  // The follow-up a record names, and its alternative: the first chaining variant naming another skill.
  static std::pair<std::int32_t, std::int32_t> follow_up_of(const data::skill_record_t& current) {
    for (const data::skill_record_t& row : skill_variants(current))
      if (row.kind() == chain_kind && names_skill(row.param(0)) && row.param(0) != current.id())
        return {row.param(0), row.param(1)};
    return {0, 0};
  }
  static bool names_follow_up(const data::skill_record_t& record) {
    const auto [next, alternative] = follow_up_of(record);
    return names_skill(next) || names_skill(alternative);
  }
  // Whether a chain follows the first use of a record.
  static bool chains(const data::skill_record_t& record) {
    return (byte_of(record, 76) & 0x2u) != 0 && names_follow_up(record);
  }

  // The follow-ups of a chaining record.
  void run_chain(const data::skill_record_t& first) {
    data::skill_record_t current = first;
    for (int n = 0; n < chain_limit; ++n) {
      auto [next, alternative] = follow_up_of(current);
      // With an alternative named, each of the two has an even chance on the real stream 2.
      // Without one no draw is made.
      if (names_skill(alternative) && (next == 0 || ai_of(unit).streams[2].next_unit() < 0.5)) next = alternative;
      const data::skill_record_t record =
          names_skill(next) ? data::find_skill_record_by_id(next) : data::skill_record_t{};
      // Tested anew in every round, since the use before may have cost the unit its HP or its
      // freedom to act.
      if (!record || unit.hp() < 1.0 || !acts_freely(unit)) return;
      const context_t roll_context(&record, nullptr, nullptr, {}, false);
      const confusion_t confusion = roll_confusion(unit, roll_context);
      // The round at the limit closes the sequence even if its record names another follow-up.
      const bool last = n + 1 == chain_limit || !names_follow_up(record);
      // A follow-up keeps the facing and has no faced unit. Its result is not looked at, so one
      // that does nothing does not stop the chain.
      perform(record, false, nullptr, true, false, &confusion, last, true);
      current = record;
    }
  }

  int run() {
    ai_t& ai = ai_of(unit);
    auto* npc = dynamic_cast<unit::npc_unit_t*>(&unit);
    if (npc == nullptr || unit.owner() == nullptr) return 0;
    // 1. Placement: a record made for another unit is not ready; a fresh one watches this unit.
    const std::shared_ptr<unit::unit_t> watched = placement.watched.lock();
    if (watched && watched.get() != &unit) return 0;
    if (!watched) placement.watched = unit.weak_unit();
    if (placement.has_locate() && !placement.locate()) return 0;
    confused = unit.has_passive(confusion_passive);
    sight = sight_of(unit);
    room = room_of_unit(unit);

    // 2. Candidates.
    const unit::skill_list_t& skills = npc->skill_list();
    // A copy, so the passives' changes last for this attempt only and the unit's own list stays
    // whole.
    std::vector<unit::skill_item_t> items = skills.items;
    if (!placement.unrestricted) {
      // The search gives a constant iterator, which its offset turns into one that erase can use.
      // The entries before it are usable already and need no second look.
      const auto first = items.begin() + (find_skill_not_ai_usable(items) - items.cbegin());
      items.erase(keep_ai_skills(first, items.end()), items.end());
    }
    std::vector<candidate_t> list = candidates_of(items);
    apply_replacements(unit, list);                        // 3
    const std::int32_t forced = forced_skill(unit, list);  // 4
    apply_hp_bands(unit, list);                            // 5
    apply_skill_sets(unit, list);                          // 6
    apply_chain_filter(unit, target, list);                // 7
    // Waits until the filters are through. If one of them has removed the forced skill, the move
    // changes nothing.
    if (forced != 0) move_skill_to_front(list, forced);
    // 8. Reach gate.
    if ((current_byte(unit, 69) & 0x40u) == 0 && forced == 0 &&
        !passes_reach_gate(unit, target, skills.reach, warp_in_progress(placement)))
      return 0;
    apply_side_rules(unit, target, list);  // 9
    expand_listings(unit, list);           // 10
    if (list.empty()) return 0;

    // 11. The copies of streams 2 and 3 and the order of the candidates.
    s2 = ai.streams[2];
    s3 = ai.streams[3];
    // The low two bits pick the order: 2 sorts, 1 and 3 shuffle, and 0 leaves the list as the
    // steps above made it.
    switch ((s2.high) & 0x3u) {
      case 2:
        std::stable_sort(list.begin(), list.end(), [](const candidate_t& a, const candidate_t& b) {
          return candidate_before(a.item.entry, b.item.entry);
        });
        break;
      case 1:
      case 3:
        ai_shuffle(list, s2);
        break;
      default:
        break;
    }
    // 12. The last skill first, forgotten one time in five.
    if (list.size() >= 2 && ai.last_skill != 0) {
      move_skill_to_front(list, ai.last_skill);
      // The skill still comes first this time; the forgetting shows in the next attempt. Units
      // with type bit 0x200 never forget and take no draw.
      if ((unit.type & 0x200u) == 0 && s2.next_unit() < 0.2) ai.last_skill = 0;
    }
    // Worked out once, so all candidates try the directions in the same order.
    const std::vector<int> dirs = directions_to_try(unit, placement, keep_facing, s2);  // 13

    // 14. The candidates in order.
    for (const candidate_t& c : list) {
      const weight_t weight = weight_of(unit, c);
      // Every candidate rolls for itself on s3, and a failed one passes the turn to the next. All
      // of them can fail, and then the unit does nothing.
      if (!data::chance_from_rng(s3, weight.chance)) continue;
      const bool free_record = (current_byte(unit, 69) & 0x40u) != 0;
      // The free bit skips the placement and the usability tests. For the others a kept facing
      // allows attacks only.
      const bool usable = free_record || (placement.allows(unit, c.record) && can_use_skill(unit, c.record) &&
                                          (!keep_facing || c.record.kind() == attack_kind));
      if (!usable) continue;
      bool marked = weight.marked;
      ai_options_t options = options_of(c, dirs, marked);
      if (options.empty()) continue;
      filter_options(c, options);
      keep_best_options(options, unit, c.record.at<std::int32_t>(area_id_at));
      ai_option_t& chosen = options.front();
      unit::unit_t* faced = chosen.faced;
      // Steps in when no test of filter_options has set a faced unit.
      if (faced == nullptr && !chosen.targets.empty()) faced = pick_faced_target(unit, c.record, chosen.targets);
      if (!confused && (byte_of(c.record, 76) & 0x1u) == 0 && chosen.targets.size() > 1 && faced != nullptr) {
        std::stable_partition(chosen.targets.begin(), chosen.targets.end(),
                              [faced](const unit::unit_t* t) { return t == faced; });
      }
      // Perform.
      const bool turned = chosen.direction >= 0 && chosen.direction != unit.dir;
      // The unit is turned before the use because perform works with its present facing.
      if (turned) unit.dir = chosen.direction;
      const int result = perform(c.record, turned, faced, c.item.flag, marked, nullptr, !chains(c.record), false);
      // A use that did nothing leaves the unit facing where it turned.
      if (result == 0) continue;
      // Such a use leaves no last skill behind, so step 12 brings nothing forward the next time.
      const bool repeat_free =
          c.record.kind() == listing_kind || ((unit.type & 0x200u) == 0 && (byte_of(c.record, 80) & 0x20u) != 0);
      ai.last_skill = repeat_free ? 0 : c.record.id();
      // Read by apply_skill_sets, which from the next attempt on can drop this skill.
      if (ai.remember_skills) ai.used_skills.insert(c.record.id());
      if ((byte_of(c.record, 76) & 0x2u) != 0) run_chain(c.record);
      // One step each, however many draws the copies took, so the next choice starts from a new
      // state.
      ai.streams[2].discard(1);
      ai.streams[3].discard(1);
      return result;
    }
    return 0;
  }
};

}  // namespace

// Each call starts a fresh chooser, so only the unit's AI record, the placement and the orders
// carry anything over to the next. A result of 0 means that no use came about.
int npc_try_action(unit::unit_t& unit, unit::unit_t* target, int mode, warpable_t& placement, bool keep_facing,
                   act::order_list& orders, ai_step_context_t& context) {
  chooser_t chooser(unit, target, mode, placement, keep_facing, orders, context);
  return chooser.run();
}

unit::unit_t* pick_faced_target(unit::unit_t& unit, const data::skill_record_t& skill,
                                const std::vector<unit::unit_t*>& targets) {
  if (targets.empty()) return nullptr;
  // A single target is taken without a draw, so stream 1 stays where it is.
  if (targets.size() == 1) return targets.front();
  const bool erratic = unit.move_rate().immobile;
  // A confused or immobile unit does not weigh its targets and goes on to the draw, as does a unit
  // other than a valet with a skill of no area kind.
  if (!unit.has_passive(confusion_passive) && !erratic && (is_valet(unit) || is_area_kind(skill))) {
    unit::unit_t* best = nullptr;
    for (unit::unit_t* t : targets) {
      // The unit does not choose itself here. If nothing else is left, best stays null and the
      // draw below decides, which may pick the unit itself.
      if (t == nullptr || t == &unit) continue;
      if (best == nullptr || target_before(unit, *t, *best)) best = t;
    }
    if (best != nullptr) return best;
  }
  // Moves the real stream 1. A draw of 7 among three targets gives 7 % 3 = 1, the second one.
  const std::uint32_t drawn = ai_of(unit).streams[1].next32();
  return targets[drawn % targets.size()];
}

}  // namespace sorvane::battle::logic
