// The valet profiles of the help balloon: a valet's name, description, youkon total, youriki value
// and the youriki of the next rank, level and level cap, the four stats, the youriki skills it holds
// or may still gain and, in a battle, its turn gauge; each can preview more levels, a rank change or
// a youkon distribution beside the current values. And the compact table of a whole party.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "battle/text/bt_text.h"
#include "camp/balloon_viewer.h"
#include "camp/figures.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "core/numbers.h"
#include "core/printf.h"
#include "data/bt_config.h"
#include "data/image_records.h"
#include "data/items/passive_index.h"
#include "data/levels.h"
#include "data/query/camp_io.h"
#include "data/record_layouts.h"
#include "data/record_tables.h"
#include "data/stats/unit_stats.h"
#include "data/valets/valets.h"
#include "data/valets/youkon.h"
#include "widget/image/image_box.h"

namespace sorvane::camp {

namespace {

using text_t = balloon_viewer_t::text_t;

// With this value in first, an entry belongs to a rank and not to a span of levels; last then
// holds the rank.
constexpr std::int16_t kRankLevel = 0x7FFF;
// A btImage record: its size and where its source rectangle's right edge is kept.
constexpr std::size_t kImageRecordSize = 64;
constexpr std::size_t kRightOffset = data::field_offset(data::image_fields, "right");

// Two hex digits for each part, so 0x3F, 0x7F, 0xFF gives "[3f7fff]"; the parts must stay within 0
// to 255.
text_t tag(int r, int g, int b) { return text_of(sorvane::format("[%02x%02x%02x]", r, g, b)); }
text_t join(const text_t& a, const text_t& b) { return text_t::concat(a, b); }
text_t number(int n) { return text_of(sorvane::format("%d", n)); }

// Uses find, so that asking for a valet without a value gives 0 and adds no key to the stored map.
int map_value(data::lazy_int_map_t& map, std::int32_t key) {
  const data::int_map_t& values = map.get();
  const auto it = values.find(key);
  return it == values.end() ? 0 : it->second;
}

// The valet's own btUnit record, null when the table has none of exactly this id.
data::unit_record_t own_record(std::int32_t valet) {
  data::unit_record_t record = data::find_unit_record(valet);
  return record && record.id() == valet ? record : data::unit_record_t();
}

// Keeps order and duplicates; callers that ask for membership put the result into a set.
std::vector<std::int32_t> skill_ids(const std::vector<data::skill_ref_t>& refs) {
  std::vector<std::int32_t> ids;
  ids.reserve(refs.size());
  for (const data::skill_ref_t& ref : refs) ids.push_back(data::read_skill_entry(ref.entry).skill);
  return ids;
}

// A last of 0 counts as a rank entry here, although the balloon's rank column leaves it out.
bool rank_entry(const data::skill_entry_t& e) { return e.first == kRankLevel && e.last < 10; }

// Sets the stored youkon values of a valet for a computation and puts them back when it ends,
// whichever way it ends; the save never sees the change.
class youkon_restorer_t {
 public:
  // A valet that is not stored leaves the saved values at zero, and nothing is written back for
  // it.
  explicit youkon_restorer_t(std::int32_t valet) : valet_(valet) {
    if (data::valet_entry_t* entry = stored()) saved_ = entry->youkon;
  }
  // Looks the valet up again instead of keeping a pointer, so an entry that has gone from the
  // table in the meantime is skipped.
  ~youkon_restorer_t() {
    if (data::valet_entry_t* entry = stored()) entry->youkon = saved_;
  }
  // A copy would write the saved values back a second time, at the end of its own life.
  youkon_restorer_t(const youkon_restorer_t&) = delete;
  youkon_restorer_t& operator=(const youkon_restorer_t&) = delete;

  data::valet_entry_t* stored() const {
    data::valet_table_t& table = data::valets_item().raw();
    const auto it = table.find(valet_);
    return it == table.end() ? nullptr : &it->second;
  }
  const std::array<std::int32_t, 4>& saved() const { return saved_; }

 private:
  std::int32_t valet_;
  std::array<std::int32_t, 4> saved_{};
};

// Stats with the valet's passives at a level and rank, each truncated.
std::array<int, 4> plain_stats_at(std::int32_t valet, int level, int rank, const data::unit_record_t& record) {
  // Youkon is no parameter here: a preview has to be written into the valet's stored entry before
  // the call, as raw_valet does. The level and rank decide which skills' passives are added to the
  // base stats.
  const data::stats4_t base = data::unit_base_stats(level, false, false, false, record);
  const data::stats4_t stats =
      data::apply_passive_bonus(base, record, skill_ids(data::youriki_skills(valet, level, rank)));
  // The casts cut toward zero, so 12.9 is shown as 12.
  return {static_cast<int>(stats[0]), static_cast<int>(stats[1]), static_cast<int>(stats[2]),
          static_cast<int>(stats[3])};
}

// The same with the first raised to 1, as shown.
std::array<int, 4> raised_first(std::array<int, 4> stats) {
  if (stats[0] < 1) stats[0] = 1;
  return stats;
}

std::array<int, 4> stats_at(std::int32_t valet, int level, int rank, const data::unit_record_t& record) {
  return raised_first(plain_stats_at(valet, level, rank, record));
}

// The turn gauge of a valet in a battle, at the top right of the balloon.
class turn_part_t final : public balloon_viewer_t::part_t {
 public:
  turn_part_t(int current, int maximum) : current(current), maximum(maximum) {}
  void draw(draw::has_children_t& root, std::vector<std::shared_ptr<void>>& widgets,
            const balloon_viewer_t&) const override {
    const data::image_record_t full = data::find_image_record(1234);
    const data::image_record_t left = data::find_image_record(1232);
    if (!full || !left) return;
    // The narrower of the two images limits the width, so that both can be cut to the same length.
    const float w = std::min(full.right() - full.left(), left.right() - left.left());
    // The maximum sets the length of the gauge, with 200 as full width. For w = 160 and a maximum
    // of 100, fill is 80 and px is 80 * 125 / 100 = 100, which puts the end piece at x = 482.
    const float fill = std::clamp(w * static_cast<float>(maximum) / 200.0f, 0.0f, w);
    const auto px = static_cast<float>(round_half_even_double(fill * 125.0 / 100.0));
    // Narrows an image by changing the right edge in a private copy of its record; the table's
    // record is shared and must stay as it is. The returned record refers to the copied bytes, so
    // these go into widgets and live as long as the pieces drawn from them.
    const auto cut = [&](const data::image_record_t& record) {
      auto bytes = std::make_shared<std::vector<std::uint8_t>>(record.data(), record.data() + kImageRecordSize);
      const float right = record.left() + px;
      std::memcpy(bytes->data() + kRightOffset, &right, sizeof right);
      widgets.push_back(bytes);
      return data::image_record_t(bytes->data());
    };
    // Each piece is both a child of the root and held in widgets.
    const auto add = [&](std::shared_ptr<void> widget, std::shared_ptr<draw::node_t> node) {
      root.add_child(std::move(node));
      widgets.push_back(std::move(widget));
    };
    auto start = widget::make_image_box_rect(cut(left), {382, 10});
    add(start, start);
    auto middle = widget::make_image_box(1231, {382, 10});
    add(middle, middle);
    auto end = widget::make_image_box(1233, {382 + px, 10});
    add(end, end);
    // The gauge is cut to the same px as the strip beneath it, so its length shows the maximum and
    // its filling the current value.
    auto gauge = widget::make_image_gauge(cut(full), widget::directional_t(1), {382, 10});
    gauge->set_range(0, maximum);
    gauge->set_value(current);
    add(gauge, gauge);
  }

  int current;
  int maximum;
};

}  // namespace

std::shared_ptr<void> balloon_viewer_t::valet(std::int32_t valet_id) {
  // Kind 4 lies outside 1 to 3, so no single youkon kind is singled out for colouring.
  return raw_valet(valet_id, 0, false, {nullptr, 4, 0, false}, {0, 0, false});
}

std::shared_ptr<void> balloon_viewer_t::valet_level(std::int32_t valet_id, int levels) {
  // Level mode stays on even for a change of 0 levels: the balloon then leaves out the level cap
  // and the remaining experience.
  return raw_valet(valet_id, levels, true, {nullptr, 4, 0, false}, {0, 0, false});
}

std::shared_ptr<void> balloon_viewer_t::valet_youriki(std::int32_t valet_id, const int& rank_change, int) {
  return raw_valet(valet_id, 0, false, {nullptr, 4, 0, false}, {rank_change, 0, true});
}

std::shared_ptr<void> balloon_viewer_t::valet_youkon(std::int32_t valet_id, const std::array<std::int32_t, 4>* values,
                                                     int kind, int change, bool hide) {
  return raw_valet(valet_id, 0, false, {values, kind, change, hide}, {0, 0, false});
}

// All the single-valet views end here and differ in the preview they ask for. The current values
// are written first, then the stats are computed again at the previewed level, rank and youkon and
// set beside them. The result holds the figure and the balloon entry together; both stay while it
// lives.
std::shared_ptr<void> balloon_viewer_t::raw_valet(std::int32_t valet_id, int levels, bool level_mode,
                                                  const youkon_t& youkon, const youriki_t& youriki) {
  std::shared_ptr<void> figure = show_figure(*system, valet_id);
  const data::valet_entry_t* block = valet_id == 0 ? nullptr : data::find_valet(valet_id);
  // Without an owned valet there are no values to write, so the caller gets the figure alone.
  if (block == nullptr) return figure;

  writer_t writer = new_entry();
  const text_t green = tag(0x3F, 0x7F, 0x3F), blue = tag(0x3F, 0x7F, 0xFF), red = tag(0xFF, 0x3F, 0x3F), none;
  // When this is false, the stats show a substitute text in place of numbers and the preview
  // column is left out.
  const bool allowed = system->io_raw->menu_allowed();
  const data::unit_record_t record = own_record(valet_id);
  const int level = block->level.level;
  const int rank_now = map_value(data::youriki_ranks(), valet_id);

  writer.add_text(1, -1, name_of(valet_id), false, false, 0);
  writer.add_text(18, -1, battle_name_at(valet_id, 1), false, false, 2);

  // Youkon.
  const auto& own = block->youkon;
  // Index 0 is left out of both sums. With 3 and 4 of its own and a preview of 1 the total is 8;
  // with hide it is 1, the preview alone.
  const int s = youkon.values ? (*youkon.values)[1] + (*youkon.values)[2] + (*youkon.values)[3] : 0;
  const int total = (youkon.hide ? 0 : own[1] + own[2] + own[3]) + s;
  text_t youkon_colour;
  // A change other than 0 decides the colour by its sign, and the sum of the values decides when
  // the change is 0. With hide the total has no colour, since it is not compared with anything.
  if (youkon.values && !youkon.hide) {
    if (s != 0)
      youkon_colour = (youkon.change != 0 ? youkon.change > 0 : s > 0) ? blue : red;
    else
      youkon_colour = youkon.change > 0 ? blue : youkon.change < 0 ? red : none;
  }
  writer.add_text(1, -1, camp::text_id(205), false, false, 75);
  writer.add_text(1, -1, join(green, camp::text_id(204)), false, false, 77);
  writer.add_text(
      1, 1, text_of(sorvane::format("%s%d[] / %2d", youkon_colour.c_str(), total, battle::bt_config_int(163, 50))),
      false, false, 89);

  // Youriki.
  const int ranks = battle::bt_config_int(172, 0);
  // The next rank, held at the last one: with 5 ranks, rank 2 gives k = 3 and reads setting 171 +
  // 6 = 177, while rank 5 stays at k = 5. Without ranks k is 0 and the number shown is 0.
  int k = std::max(std::min(rank_now + 1, ranks), 0);
  const int next = k >= 1 && k <= ranks ? battle::bt_config_int(static_cast<unsigned>(171 + 2 * k), 0) : 0;
  // The change is a cost and is subtracted: 40 points with a change of 15 show 25 in red, a
  // negative change raises the number and shows it in blue.
  const int points = map_value(data::youriki_values(), valet_id) - (youriki.changed ? youriki.points_change : 0);
  const text_t points_colour = !youriki.changed            ? none
                               : youriki.points_change < 0 ? blue
                               : youriki.points_change > 0 ? red
                                                           : none;
  writer.add_text(1, -1, join(green, camp::text_id(219)), false, false, 57);
  writer.add_text(1, 1, text_of(sorvane::format("%s%d[] /", points_colour.c_str(), points)), false, false, 66.9);
  writer.add_text(1, 1, number(next), false, false, 71);

  // Level.
  const int target_level = level + (level_mode ? levels : 0);
  const int rank = rank_now + (youriki.changed ? youriki.rank_change : 0);
  writer.add_text(5, -1, join(green, camp::text_id(241)), false, false, 2);
  writer.add_text(5, 1, number(level), false, false, 11);
  if (level_mode) {
    if (target_level != level) {
      const text_t& colour = target_level > level ? blue : red;
      writer.add_text(9, -1, join(colour, camp::text_id(20)), false, false, 6);
      writer.add_text(9, 1, join(colour, number(target_level)), false, false, 11);
    }
  } else {
    if (record) {
      const int limit = data::valet_level_limit(*block);
      // The cap at the previewed rank is set against the valet's present limit: 40 against 30 is
      // blue. The number shown does not fall below the level, so a cap of 30 at level 32 shows 32.
      const int cap = data::race_level_cap_by_id(valet_id, target_level, rank);
      const text_t& colour = cap < limit ? red : cap > limit ? blue : none;
      writer.add_text(5, 1, text_of("/"), false, false, 12.3);
      writer.add_text(5, 1, join(colour, number(std::max(cap, level))), false, false, 15);
    }
    writer.add_text(9, -1, join(green, camp::text_id(244)), false, false, 2);
    writer.add_text(13, 1, number(data::valet_remaining_exp(valet_id)), false, false, 15);
  }

  // Stats, with the preview beside them.
  if (record) {
    // The preview's values are copied first: they may be the valet's own, which hiding clears.
    const std::array<std::int32_t, 4> values = youkon.values ? *youkon.values : std::array<std::int32_t, 4>{};
    // Has to live until the end of this block: the stats below are computed from the stored entry,
    // which is changed on the way. The skill list further down then sees the valet's own youkon
    // again.
    youkon_restorer_t restorer(valet_id);
    data::valet_entry_t* stored = restorer.stored();
    // Must come before the current stats are computed, so that with hide they are those of the
    // valet without youkon and the preview is measured against that.
    if (youkon.hide && stored != nullptr) stored->youkon = {0, 0, 0, 0};
    const std::array<int, 4> c = stats_at(valet_id, level, rank_now, record);
    for (int i = 0; i < 4; ++i) {
      const int y = 4 * i + 1;
      writer.add_text(y, -1, join(green, camp::text_id(245 + i)), false, false, 18);
      writer.add_text(y, 1, allowed ? number(c[i]) : camp::text_id(31), false, false, 29);
    }
    // One changed input is enough for the preview column. Youkon values that add up to 0 also open
    // it, and then the stats are computed without adding them.
    if (allowed && (target_level != level || youkon.values || rank != rank_now)) {
      std::array<const text_t*, 4> fixed{};
      std::array<int, 4> m{};
      if (youkon.values && s != 0 && stored != nullptr) {
        const std::array<std::int32_t, 4> before = stored->youkon;
        // The values are an addition: 3 stored and 2 previewed are computed as 5, or as 2 when
        // hide has cleared the stored ones.
        for (int i = 0; i < 4; ++i) stored->youkon[i] += values[i];
        // The fixed colours compare the stats before the first is raised to 1.
        const std::array<int, 4> n = plain_stats_at(valet_id, target_level, rank, record);
        m = raised_first(n);
        if (youkon.kind >= 1 && youkon.kind <= 3) {
          // Takes the latest step back, so the colours tell what that step did and not the whole
          // distribution. With 5 computed and a change of 1, b is taken at 4: a stat lower there
          // than in n was raised by the step and turns blue.
          stored->youkon[youkon.kind] -= youkon.change;
          const std::array<int, 4> b = plain_stats_at(valet_id, target_level, rank, record);
          for (int i = 0; i < 4; ++i) fixed[i] = b[i] > n[i] ? &red : b[i] < n[i] ? &blue : &none;
        }
        stored->youkon = before;
      } else {
        m = stats_at(valet_id, target_level, rank, record);
      }
      for (int i = 0; i < 4; ++i) {
        const int y = 4 * i + 1;
        // Without a fixed colour the preview is compared with the current stats, both with the
        // first already raised to 1.
        const text_t& colour = fixed[i] ? *fixed[i] : m[i] > c[i] ? blue : m[i] < c[i] ? red : none;
        writer.add_text(y, -1, join(colour, camp::text_id(20)), false, false, 29.5);
        writer.add_text(y, 1, join(colour, number(m[i])), false, false, 36);
      }
    }
  }

  // Youriki skills: those of a rank at the right by rank, the others in columns of three.
  int i = 0;
  // Takes the target level and rank, so skills the preview would bring are listed as well.
  for (const youriki_row_t& row : youriki_list(*block, target_level, rank, blue)) {
    const data::skill_entry_t e = data::read_skill_entry(row.entry);
    if (e.first == kRankLevel && e.last != 0 && e.last < 10) {
      writer.add_text(4 * e.last + 1, -1, row.text, false, false, 71);
      continue;
    }
    const int y = 4 * (i % 3) + 5 + (i >= 3 ? 4 : 0);
    writer.add_text(y, -1, row.text, false, false, 17 * (i / 3) + 37);
    ++i;
  }

  if (system->io_raw->in_battle()) {
    const io_t::gauge_t points_gauge = system->io_raw->valet_points(valet_id);
    // A maximum of 0 means there is no gauge to draw; it would have no length and an empty range.
    if (points_gauge.maximum > 0)
      writer.parts->push_back(std::make_shared<turn_part_t>(points_gauge.current, points_gauge.maximum));
  }
  // The pair makes one handle of two, so releasing it takes down figure and balloon together.
  return std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(std::move(figure),
                                                                                   std::move(writer.token));
}

// Starts from the skills the valet has at its level limit and rank limit, and sorts them by two
// sets: those held now and those held at the given level and rank. A skill missing from the second
// set shows a placeholder text instead of its name; one in the second but not in the first is new
// and turns blue.
std::vector<balloon_viewer_t::youriki_row_t> balloon_viewer_t::youriki_list(const data::valet_entry_t& valet, int level,
                                                                            int rank, const text_t& blue) {
  const std::int32_t id = valet.id;
  const std::vector<data::skill_ref_t> all =
      data::youriki_skills(id, data::valet_level_limit(valet), data::youriki_rank_limit(id));
  const auto held_ids = [&](int l, int r) {
    const std::vector<std::int32_t> ids = skill_ids(data::youriki_skills(id, l, r));
    return std::set<std::int32_t>(ids.begin(), ids.end());
  };
  // Uses the stored level and rank, not the arguments, since this set is what the preview is
  // compared with.
  const std::set<std::int32_t> held = held_ids(valet.level.level, map_value(data::youriki_ranks(), id));
  const std::set<std::int32_t> held_then = held_ids(level, rank);
  std::set<std::int32_t> all_ids;
  for (const data::skill_ref_t& ref : all)
    if (ref.entry != nullptr) all_ids.insert(data::read_skill_entry(ref.entry).skill);

  // Skills already told in another row's details. It fills while the rows are built, so it drops
  // later rows and not earlier ones; the order of the entries therefore matters.
  std::set<std::int32_t> mentioned;
  std::vector<youriki_row_t> rows;
  for (const data::skill_ref_t& ref : all) {
    if (ref.entry == nullptr) continue;
    const data::skill_entry_t e = data::read_skill_entry(ref.entry);
    // A rank entry keeps its row even when mentioned, because it has its own place in the rank
    // column.
    if (mentioned.count(e.skill) != 0 && !rank_entry(e)) continue;
    if (held_then.count(e.skill) == 0) {
      rows.push_back({false, ref.entry, camp::text_id(143)});
      continue;
    }
    text_t text = name_of(e.skill);
    const data::skill_record_t skill = data::find_skill_record(ref.entry);
    if (skill && (skill.data()[80] & 0x80) != 0) {
      // The details: the skills, texts and marked texts the race's passives name for it.
      std::set<std::int32_t> id_list;
      std::set<std::string> text_list, marked_list;
      // Decides whether a passive stays out of the details. One without a required skill is kept.
      // Without flag 4 it is kept if the required skill has an entry that is not a rank's and
      // whose first is at most 1. With flag 4 it is the reverse kind of test: the passive is
      // dropped when the required skill is among those the valet can reach.
      const auto excluded = [&](const data::passive_record_t& r) {
        const std::int32_t target = r.required_skill();
        if (target == 0) return false;
        if ((r.flags() & 4) == 0) {
          bool found_plain = false;
          for (const data::skill_ref_t& other : all) {
            if (other.entry == nullptr) continue;
            const data::skill_entry_t o = data::read_skill_entry(other.entry);
            if (o.skill == target && !rank_entry(o) && o.first <= 1) found_plain = true;
          }
          return !found_plain;
        }
        return all_ids.count(target) != 0;
      };
      data::record_table_t& table = data::record_table(data::table_id::passive);
      const auto [first, last] = table.equal_range(id);
      // The records lie one after another as raw bytes, so the step is the table's record size.
      for (const std::uint8_t* p = first; p != last; p += table.record_size()) {
        const data::passive_record_t r(p);
        if (excluded(r)) continue;
        const std::int32_t target = r.required_skill();
        // With flag 4 a 0 is noted instead of the required skill, so that skill's own row is not
        // dropped on account of this passive.
        const std::int32_t mention = (r.flags() & 4) != 0 ? 0 : target;
        // Kind 2 names the skill in its first parameter and kind 19 gives a fixed text. Other
        // kinds need a required skill that was not mentioned yet and use that skill's own text.
        if (r.kind() == 2) {
          if (r.param(0) != 0) id_list.insert(r.param(0));
          mentioned.insert(mention);
        } else if (r.kind() == 19) {
          text_list.insert(camp::text_id(358).str());
          mentioned.insert(mention);
        } else if (target != 0 && mentioned.count(target) == 0) {
          const std::string t = battle_name_at(target, 3).str();
          // Leaves before the skill is noted as mentioned, so a skill without this text keeps its
          // own row. It also guarantees the one character that substr(1) drops below.
          if (t.empty()) continue;
          // A skill name that starts with '@' puts the texts into the marked list, without their
          // first character. The test needs the bare name, which is why the blue tag is added
          // after the details.
          if (!text.empty() && text.c_str()[0] == '@')
            marked_list.insert(t.substr(1));
          else
            text_list.insert(t);
          mentioned.insert(mention);
        }
      }
      // With nothing gathered the name stays as it is, without empty brackets.
      if (!id_list.empty() || !text_list.empty() || !marked_list.empty()) {
        const std::string sep = text_id_at(29, 1).str();
        std::string detail = text.str() + "(";
        bool first_item = true;
        const auto put = [&](const std::string& item) {
          if (!first_item) detail += sep;
          detail += item;
          first_item = false;
        };
        // The sets have removed duplicates and sorted the items: skill names by id first, then the
        // texts, then the marked ones. Two items A and B give "name(A", the separator and "B)".
        for (std::int32_t skill_id : id_list) put(name_of(skill_id).str());
        for (const std::string& item : text_list) put(item);
        for (const std::string& item : marked_list) put(item);
        text = text_of(detail + ")");
      }
    }
    if (held.count(e.skill) == 0) text = join(blue, text);
    rows.push_back({true, ref.entry, text});
  }
  return rows;
}

std::shared_ptr<void> balloon_viewer_t::party(int text, const std::vector<std::int32_t>& members) {
  writer_t writer = new_entry();
  const text_t green = tag(0x3F, 0x7F, 0x3F);
  writer.add_text(1, -1, camp::text_id(text), true, false, 0);
  int y = 6;
  for (std::int32_t member : members) {
    writer.add_text(y, -1, name_of(member), true, false, 2);
    const data::valet_entry_t* block = member == 0 ? nullptr : data::find_valet(member);
    // A member that is not an owned valet, id 0 included, shows the name alone but still takes up
    // its line.
    if (block != nullptr) {
      const int level = block->level.level;
      writer.add_text(y, -1, join(green, text_id_at(325, 3)), true, false, 18);
      writer.add_text(y, 1, number(level), true, false, 23.5);
      const data::unit_record_t record = own_record(member);
      // A valet without its record shows its name and level only.
      if (record) {
        data::stats4_t base{record.stat(0), record.stat(1), record.stat(2), record.stat(3)};
        const std::uint8_t* grow = data::find_grow_record(record.grow_id());
        // The record's stats are those of level 1, so growth is applied from level 2 on; without a
        // growth record they stay unchanged.
        if (grow != nullptr && level > 1) {
          const data::grow_t g = data::read_grow_record(grow);
          base = data::grow_stats(level, base, g.g1, g.g2);
        }
        const std::vector<std::int32_t> skills =
            skill_ids(data::youriki_skills(member, level, map_value(data::youriki_ranks(), member)));
        data::stats4_t stats = data::apply_passive_bonus(base, record, skills);
        // Raised before the cast below, so 0.6 is shown as 1 and not cut to 0.
        if (stats[0] < 1) stats[0] = 1;
        // For each stat the column of its label and the column of its number.
        static constexpr double kColumns[4][2] = {{28, 37}, {40, 49}, {53, 62}, {66, 75}};
        for (int i = 0; i < 4; ++i) {
          writer.add_text(y, -1, join(green, camp::text_id(331 + i)), true, false, kColumns[i][0]);
          writer.add_text(y, 1, number(static_cast<int>(stats[i])), true, false, kColumns[i][1]);
        }
        writer.add_text(y, -1, join(green, camp::text_id(219)), true, false, 79);
        writer.add_text(y, 1, number(map_value(data::youriki_values(), member)), true, false, 88);
      }
    }
    y += 4;
  }
  // Fills the table up to three lines: one member is followed by two lines of the empty-slot text,
  // three or more by none.
  for (std::size_t n = members.size(); n < 3; ++n) {
    writer.add_text(y, -1, camp::text_id(25), true, false, 2);
    y += 4;
  }
  return writer.token;
}

}  // namespace sorvane::camp
