/*
 * Makes the rows of the three skill lists and answers what each row shows, whether it can be
 * chosen and what deciding it does. A plugin's fill makes one row for each skill it takes, from
 * system.io_raw or, for repositions, from the skill table; the row looks up its btSkill record
 * once and keeps it, possibly null. Availability, targets and use go through io_raw, so without it
 * rows are disabled and deciding one returns not_possible.
 */
#include "camp/skill_menus.h"

#include <array>
#include <cstring>

#include "adv/variables/script_variables.h"
#include "camp/balloon_viewer.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "core/little_endian.h"
#include "data/bt_config.h"
#include "data/difficulty.h"
#include "data/query/camp_io.h"
#include "data/record_tables.h"
#include "data/state/containers.h"

namespace sorvane::camp {

namespace {

// The reposition row's on_focus copies this many bytes out of a record, so it must match the size
// of a btSkill record.
constexpr std::size_t kSkillRecordSize = 84;
constexpr std::int32_t kRepositionKind = 55;
constexpr std::int32_t kRepositionTarget = 0x220000F0;

void add_targets(system_t& system, const data::skill_record_t& record, itemlike_data_t::focus_list_t& focus) {
  if (!record || system.io_raw == nullptr) return;
  const io_t::preview_t preview = system.io_raw->skill_targets(record);
  system.add_focus_objects(focus, help_ref_t{preview.node, preview.flag});
}

// The player's and the reposition rows ask for use_skill2 through `second`; deviltry rows go
// through use_skill.
int use_with(system_t& system, const data::skill_record_t& record, inputter::state_t& state, bool second) {
  io_t* io = system.io_raw;
  if (io == nullptr) return io_t::not_possible;
  return second ? io->use_skill2(record, &state) : io->use_skill(record, &state);
}

}  // namespace

// The lookup's answer counts only when its own id matches; a record with another id becomes null,
// so callers need just one test.
data::skill_record_t exact_skill_record(std::int32_t id) {
  const data::skill_record_t record = data::find_skill_record_by_id(id);
  return record && record.id() == id ? record : data::skill_record_t{};
}

bool is_flagged_skill(const data::skill_record_t& record) {
  return record && (record.at<std::uint8_t>(80) & 0x80) != 0;
}

bool skills_cost_nothing() {
  const std::int32_t difficulty = GetVar("Difficulty");
  if (difficulty == 0) return false;
  const data::difficulty_record_t record = data::find_difficulty_record(difficulty);
  return record && (record.flags() & 0x2) != 0;
}

bool is_reposition_skill(const data::skill_record_t& record) {
  return record && (record.at<std::uint8_t>(78) & 0x20) != 0;
}

bool has_active_valet() { return !data::active_valets().get().empty(); }

// ---- Rows ----

itemlike_data_t::text_t skill_row_t::caption() const { return name_of(skill_id); }

void skill_row_t::skill_help(focus_list_t& focus) const {
  // key() is virtual, so a flagged player skill reaches the balloon with the shared
  // kFlaggedSkillKey instead of its own id.
  if (system->balloon_viewer) focus.push_back(system->balloon_viewer->skill(skill_id, key(), record, this));
}

void skill_row_t::on_focus(focus_list_t& focus) const {
  skill_help(focus);
  add_targets(*system, record, focus);
}

skill_menu_t::data_t::data_t(system_t& system, std::int32_t skill_id)
    : skill_row_t(system, skill_id), zero_cost(skills_cost_nothing() ? 1 : 0) {}

itemlike_data_t::key_t skill_menu_t::data_t::key() const {
  return {is_flagged_skill(record) ? kFlaggedSkillKey : skill_id, 0};
}

itemlike_data_t::text_t skill_menu_t::data_t::right_text() const {
  // This test comes before the cost byte is read, so a null record is never read and a free skill
  // shows 0 whatever its byte holds. Otherwise 127 shows text 231, and a cost of 12 shows as 12
  // after three spaces.
  if (!record || zero_cost != 0) return text_of("   0");
  const auto cost = record.at<std::int8_t>(4);
  if (cost == 127) return text_id(231);
  return text_of(checked_format("   %d", {static_cast<int>(cost)}));
}

bool skill_menu_t::data_t::enabled() const {
  return system->io_raw != nullptr && system->io_raw->skill_available(record);
}

int skill_menu_t::data_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t& state, bool) const {
  return use_with(*system, record, state, true);
}

itemlike_data_t::text_t devil_menu_t::data_t::right_text() const {
  if (!record || record.deviltry_value() == 0) return {};
  const int divisor = battle::bt_config_int(40, 100);
  const int value = divisor != 0 ? record.deviltry_value() / divisor * 100 : 0;
  return text_of(checked_format("   %3d%s", {value, text_id(13).view()}));
}

bool devil_menu_t::data_t::enabled() const {
  return usable != 0 && system->io_raw != nullptr && system->io_raw->can_use_skill(record);
}

int devil_menu_t::data_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t& state, bool) const {
  return use_with(*system, record, state, false);
}

bool repos_menu_t::data_t::enabled() const {
  return has_active_valet() && system->io_raw != nullptr && system->io_raw->skill_available(record);
}

void repos_menu_t::data_t::on_focus(focus_list_t& focus) const {
  skill_help(focus);
  if (!record || !enabled()) return;
  // The targets of a copy that aims a kind-55 reposition at the valets.
  auto copy = std::make_shared<std::array<std::uint8_t, kSkillRecordSize>>();
  // Working on a copy leaves the table's own record unchanged. For kind 55, bytes 12 to 15 take
  // the value stored at byte 32 and bytes 16 to 19 take kRepositionTarget; both are written before
  // add_targets looks at the view.
  std::memcpy(copy->data(), record.data(), kSkillRecordSize);
  const data::skill_record_t view(copy->data());
  if (view.kind() == kRepositionKind) {
    write_le<std::int32_t>(copy->data() + 12, view.at<std::int32_t>(32));
    write_le<std::int32_t>(copy->data() + 16, kRepositionTarget);
  }
  // The focus list shares ownership of the buffer, so the bytes last as long as the list holds
  // them and not just until this method returns.
  focus.push_back(copy);
  add_targets(*system, view, focus);
}

int repos_menu_t::data_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t& state, bool) const {
  return use_with(*system, record, state, true);
}

// ---- Sources ----

itemlike_plugin_t::text_t skill_menu_t::plugin_t::title() { return text_id(50); }
itemlike_plugin_t::text_t skill_menu_t::plugin_t::header() { return text_id(171); }

void skill_menu_t::plugin_t::fill(widget::menu::menu_t& menu, itemlike_menu_t&) {
  // This clears the start row, so a row set earlier counts only if initial_row has taken it before
  // the fill.
  next_cursor = -1;
  if (system == nullptr || system->io_raw == nullptr) return;
  for (const std::int32_t id : system->io_raw->player_skills()) add_row(menu, std::make_shared<data_t>(*system, id));
}

itemlike_plugin_t::text_t devil_menu_t::plugin_t::title() { return text_id(51); }
itemlike_plugin_t::text_t devil_menu_t::plugin_t::header() { return text_id(171); }

void devil_menu_t::plugin_t::fill(widget::menu::menu_t& menu, itemlike_menu_t&) {
  next_cursor = -1;
  if (system == nullptr || system->io_raw == nullptr) return;
  for (const data::skill_ref_t& ref : system->io_raw->deviltry()) {
    if (ref.entry == nullptr) continue;
    // A skill whose flag is off still gets a row: the flag goes into usable, and enabled() then
    // refuses it.
    add_row(menu, std::make_shared<data_t>(*system, data::read_skill_entry(ref.entry).skill, ref.flag));
  }
}

itemlike_plugin_t::text_t repos_menu_t::plugin_t::title() { return text_id(78); }

void repos_menu_t::plugin_t::fill(widget::menu::menu_t& menu, itemlike_menu_t&) {
  next_cursor = -1;
  if (system == nullptr) return;
  data::record_table_t& table = data::record_table(data::table_id::skill);
  // The whole table is walked, in steps of its record size in bytes, so reposition skills are
  // listed even when no valet is active; enabled() then keeps them from being chosen.
  for (const std::uint8_t* row = table.begin(); row != table.end(); row += table.record_size()) {
    const data::skill_record_t record(row);
    if (is_reposition_skill(record)) add_row(menu, std::make_shared<data_t>(*system, record.id()));
  }
}

}  // namespace sorvane::camp
