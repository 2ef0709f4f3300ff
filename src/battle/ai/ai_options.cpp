// The chooser's options, their filters and the choice of the best.
#include "battle/ai/ai_options.h"

#include <algorithm>
#include <array>

#include "battle/logic/area_distances.h"
#include "battle/logic/unit_sides.h"
#include "battle/unit/unit.h"
#include "data/records.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t basic_area = 0x220000F1;
constexpr std::int32_t aimed_unit_area = 0x220000F2;
constexpr std::size_t area_id_at = 16;

// Measures between area centres, so units covering several cells are compared by their middles.
// Units with the same centre give a zero vector, so callers leave the user out or range-check the
// result.
int direction_between(const unit::unit_t& from, const unit::unit_t& to) {
  const horizontal_t<float> a = stratum::center_of(from.area());
  const horizontal_t<float> b = stratum::center_of(to.area());
  return stratum::dir_from_vector({b.x - a.x, b.y - a.y});
}

}  // namespace

bool ai_option_t::hits(const unit::unit_t* unit) const {
  return std::find(targets.begin(), targets.end(), unit) != targets.end();
}

// Clearing faced along with the target entry keeps the option from facing a unit it no longer
// reaches. The direction stays, and the option may end up with no targets.
void ai_option_t::take_out(const unit::unit_t& unit) {
  targets.erase(std::remove(targets.begin(), targets.end(), &unit), targets.end());
  const stratum::cell_rect_t area = unit.area();
  cells.erase(std::remove_if(cells.begin(), cells.end(),
                             [&area](const horizontal_t<int>& c) {
                               // The upper bounds are exclusive: an area with x0 = 3 and x1 = 5
                               // removes columns 3 and 4, not 5.
                               return c.x >= area.x0 && c.x < area.x1 && c.y >= area.y0 && c.y < area.y1;
                             }),
              cells.end());
  if (faced == &unit) faced = nullptr;
}

// Every option is tested once, before any is moved. The test gets a mutable option, so what it
// writes there stays even when none passes and the list keeps its length and order. An empty list
// returns false.
bool keep_options_if_any(ai_options_t& options, const option_test_t& test) {
  std::vector<bool> passed(options.size());
  bool any = false;
  for (std::size_t i = 0; i < options.size(); ++i) {
    passed[i] = test(options[i]);
    any = any || passed[i];
  }
  if (!any) return false;
  ai_options_t kept;
  for (std::size_t i = 0; i < options.size(); ++i)
    if (passed[i]) kept.push_back(std::move(options[i]));
  options = std::move(kept);
  return true;
}

// A null unit fails for every option, so keep_options_if_any then leaves the list as it was.
bool hits_unit(const ai_option_t& option, const unit::unit_t* unit) { return unit != nullptr && option.hits(unit); }

bool hits_type200(const ai_option_t& option) {
  return std::any_of(option.targets.begin(), option.targets.end(),
                     [](const unit::unit_t* t) { return (t->type & 0x200u) != 0; });
}

bool hits_party(const ai_option_t& option) {
  return std::any_of(option.targets.begin(), option.targets.end(),
                     [](const unit::unit_t* t) { return (t->type & 0x2u) != 0; });
}

bool hits_enemy_side(const ai_option_t& option) {
  return std::any_of(option.targets.begin(), option.targets.end(),
                     [](const unit::unit_t* t) { return enemy_flags(*t) != 0 && !t->record_flag_2(); });
}

bool hits_other_than_self(const ai_option_t& option, const unit::unit_t& user) {
  return std::any_of(option.targets.begin(), option.targets.end(),
                     [&user](const unit::unit_t* t) { return t != &user; });
}

bool weighs_target_count(std::int32_t area_id) {
  return area_id == 0 || area_id == basic_area || area_id == aimed_unit_area;
}

// Scores each option and keeps all that share the top score, so several can remain. With aimed
// directions 2, 2 and 5 the scores are 2, 2 and 1, and the first two stay.
void keep_best_options(ai_options_t& options, const unit::unit_t& user, std::int32_t area_id) {
  if (options.size() < 2) return;
  std::vector<int> score(options.size(), 0);
  if (weighs_target_count(area_id)) {
    for (std::size_t i = 0; i < options.size(); ++i) score[i] = static_cast<int>(options[i].targets.size());
  } else {
    // The direction each option aims in; an option without targets aims nowhere.
    std::vector<int> aimed(options.size(), -1);
    std::array<int, 8> frequency{};
    for (std::size_t i = 0; i < options.size(); ++i) {
      const unit::unit_t* toward = options[i].faced;
      // Without a faced unit the order of targets matters: the first one alone decides which
      // direction the option counts for.
      if (toward == nullptr && !options[i].targets.empty()) toward = options[i].targets.front();
      if (toward == nullptr) continue;
      aimed[i] = direction_between(user, *toward);
      // The range check guards the eight-entry array against a result that is no direction.
      if (aimed[i] >= 0 && aimed[i] < 8) ++frequency[static_cast<std::size_t>(aimed[i])];
    }
    // A counted direction scores at least 1, so options aiming nowhere, at 0, survive only when no
    // option aims anywhere.
    for (std::size_t i = 0; i < options.size(); ++i)
      score[i] = aimed[i] >= 0 && aimed[i] < 8 ? frequency[static_cast<std::size_t>(aimed[i])] : 0;
  }
  const int best = *std::max_element(score.begin(), score.end());
  ai_options_t kept;
  for (std::size_t i = 0; i < options.size(); ++i)
    if (score[i] == best) kept.push_back(std::move(options[i]));
  options = std::move(kept);
}

// Full ties return false both ways, as a strict ordering must. A unit at distance 2 with 50 HP
// precedes one at distance 3 with 1 HP.
bool target_before(const unit::unit_t& user, const unit::unit_t& a, const unit::unit_t& b) {
  const int da = area_distance(user.area(), a.area());
  const int db = area_distance(user.area(), b.area());
  if (da != db) return da < db;
  return a.hp() < b.hp();
}

// The record is tested first, so an empty one is never read and counts as not of the area kind.
bool is_area_kind(const data::skill_record_t& skill) { return skill && skill.at<std::int32_t>(area_id_at) != 0; }

bool option_aims_at_target(const ai_option_t& option, const unit::unit_t& user) {
  return std::any_of(option.targets.begin(), option.targets.end(), [&](const unit::unit_t* t) {
    return t != &user && direction_between(user, *t) == option.direction;
  });
}

}  // namespace sorvane::battle::logic
