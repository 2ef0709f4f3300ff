/*
 * Compares a valet before and after a change and tells the differences in one text. The caller
 * takes the first snapshot; the second is taken at the start of the announcement, so the change
 * must be stored in the valet data by then. Headline sentences and detail lines are gathered
 * separately and joined with a blank line between them. The displays handed over in the change are
 * released before the continuation runs, whether a box is shown or not.
 */
#include "camp/valet_changes.h"

#include <algorithm>
#include <string>

#include "battle/interface/msgbox.h"
#include "battle/text/bt_text.h"
#include "camp/info_balloons.h"
#include "camp/text_formats.h"
#include "data/levels.h"
#include "data/records.h"
#include "data/state/containers.h"
#include "data/valets/valets.h"

namespace sorvane::camp {

namespace {

constexpr int kRankRose = 235;
constexpr int kYoukonGained = 209;
constexpr int kYoukonLost = 210;
constexpr int kLevelRose = 234;
constexpr int kNewLevel = 236;
constexpr int kStageLine = 237;
constexpr int kSkillLine = 238;

// Index 0 counts here too, while the stage lines look at indices 1 to 3, so a gain in index 0
// alone gives an announcement without a line.
int youkon_sum(const valet_snapshot_t& s) { return s.youkon[0] + s.youkon[1] + s.youkon[2] + s.youkon[3]; }

std::int32_t skill_of(const std::pair<const std::uint8_t*, std::int32_t>& entry) {
  return entry.first != nullptr ? data::read_skill_entry(entry.first).skill : 0;
}

}  // namespace

valet_snapshot_t take_valet_snapshot(std::int32_t valet) {
  valet_snapshot_t snapshot;
  const data::valet_entry_t* entry = valet == 0 ? nullptr : data::find_valet(valet);
  // The level and then the rank must be filled in before the skills are asked for, since both are
  // arguments of that lookup.
  if (entry != nullptr) snapshot.level = entry->level.level;
  const data::int_map_t& ranks = data::youriki_ranks().get();
  const auto rank = ranks.find(valet);
  snapshot.rank = rank == ranks.end() ? 0 : rank->second;
  for (const data::skill_ref_t& ref : data::youriki_skills(valet, snapshot.level, snapshot.rank))
    snapshot.skills.emplace_back(ref.entry, ref.flag ? 1 : 0);
  snapshot.youkon = data::valet_record(valet);
  return snapshot;
}

std::shared_ptr<void> announce_valet_changes(valet_change_t& change, float shift, core::core_t& core,
                                             std::function<void()> continuation) {
  const valet_snapshot_t now = take_valet_snapshot(change.valet);
  const valet_snapshot_t& before = change.before;
  std::vector<int> announcements;
  std::vector<std::string> lines;
  if (before.rank < now.rank) announcements.push_back(kRankRose);
  // The sums decide, so youkon moved from one kind to another announces nothing. A loss is told
  // when the sum reaches 0: from 5 to 0 it is, from 5 to 2 it is not.
  if (youkon_sum(before) < youkon_sum(now)) {
    announcements.push_back(kYoukonGained);
  } else if (youkon_sum(before) >= 1 && youkon_sum(now) == 0) {
    announcements.push_back(kYoukonLost);
  }
  if (before.level < now.level) {
    announcements.push_back(kLevelRose);
    lines.push_back(text_id_format(kNewLevel, {now.level}).str());
  }
  for (int u = 1; u <= 3; ++u) {
    // From 2 to 5 this visits stages 3, 4 and 5; a value that fell or stayed gives no pass.
    for (int i = before.youkon[u] + 1; i <= now.youkon[u]; ++i) {
      const std::int32_t id = youkon_stage_id(u, i);
      // The line shows the text at index 1, so an id with fewer than two texts is passed over.
      if (battle::bt_text_count_in(1, id) >= 2)
        lines.push_back(text_id_format(kStageLine, {battle::bt_text_at(1, id, 1).view()}).str());
    }
  }
  for (const auto& entry : now.skills) {
    if (entry.second == 0) continue;
    const std::int32_t skill = skill_of(entry);
    // Skills are matched by id and not by entry pointer, because two entries can name the same
    // skill. An old entry with flag 0 does not count as held.
    const bool held = std::any_of(before.skills.begin(), before.skills.end(),
                                  [&](const auto& old) { return old.second != 0 && skill_of(old) == skill; });
    if (!held) lines.push_back(text_id_format(kSkillLine, {name_of(skill).view()}).str());
  }
  if (announcements.empty() && lines.empty()) {
    change.keep_alive.clear();
    if (continuation) continuation();
    return {};
  }
  std::string text;
  const std::string name = name_of(change.valet).str();
  for (int id : announcements) text += text_id_format(id, {std::string_view(name)}).str() + "\n";
  if (!lines.empty()) {
    text += "\n";
    for (const std::string& line : lines) text += line + "\n";
  }
  std::function<void()> on_close = std::move(continuation);
  if (!change.keep_alive.empty()) {
    // A std::function must be copyable, so the displays sit behind one shared vector: clearing it
    // at the close releases them for every copy of the callback.
    auto kept = std::make_shared<std::vector<std::shared_ptr<void>>>(std::move(change.keep_alive));
    change.keep_alive.clear();
    on_close = [kept, next = std::move(on_close)]() {
      kept->clear();
      if (next) next();
    };
  }
  return Interface::notice_msgbox_text(core, shift, text, std::move(on_close)).lock();
}

}  // namespace sorvane::camp
