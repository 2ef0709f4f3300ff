/*
 * Draws the status panel of the active player: a header with name, level and difficulty, and a
 * body with four stat rows and three equipment rows. The body shows either the present status or
 * the newest preview of a trial item. Callers own the previews, and the panel keeps only weak
 * references to them, so advance looks for released ones and redraws the body when the one on top
 * has changed. A switch of player redraws both parts through refresh.
 */
#include "camp/status_viewer.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "adv/variables/script_variables.h"
#include "camp/facilitator.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "core/numbers.h"
#include "data/difficulty.h"
#include "data/items/item_names.h"
#include "data/object_names.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "widget/image/image_table.h"
#include "widget/text/text_icons.h"

namespace sorvane::camp {

namespace {

// Serials of the status previews; restarted by every new status panel.
int preview_serial = 0;

constexpr D3DCOLOR kUpColour = 0xFF6AB5FF;
constexpr D3DCOLOR kDownColour = 0xFFFF796A;
// Draw flag of a font text whose icon markup draws from its icon sheet.
constexpr std::int32_t kIconFlag = 0x800;

// The weapon icon key of the active player's kind: by the lowest set bit of its weapon mask.
std::int32_t weapon_key(std::int32_t player) {
  // The record counts only if its id is the player's. A mask of 0x0C has bit 2 as its lowest set
  // bit and gives 0x21000022; with none of the low five bits set the key is 0, for which icon_of
  // gives 0.
  const data::unit_record_t record = data::find_unit_record(player);
  if (!record || record.id() != player) return 0;
  const auto mask = record.at<std::uint8_t>(20);
  for (int bit = 0; bit < 5; ++bit)
    if ((mask & (1u << bit)) != 0) return 0x21000020 + bit;
  return 0;
}

// A stat value as its column shows it: a value and its difference added past what an int holds stop
// at the int's ends. A long number pushes what follows it in the row to the right (keep_clear_of).
std::int32_t shown_stat(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

int icon_of(std::int32_t key) { return key == 0 ? 0 : widget::image_record_value(key); }

bool status_viewer_t::has_extra_row() {
  const std::vector<std::int32_t>& vars = data::int_vars();
  // Both variables must exist and be nonzero. draw_header indexes entries 15 and 16 without a size
  // check of its own because this test has passed.
  return vars.size() > 16 && vars[16] != 0 && vars.size() > 15 && vars[15] != 0;
}

widget::readable_rect_t status_viewer_t::panel_rect() {
  // Must use the same condition as draw_header, so that the panel is taller exactly when the extra
  // row is drawn.
  const double extra = has_extra_row() ? 1.5 : 0.0;
  return widget::readable_rect_t{
      static_cast<float>(kPanelLeft), static_cast<float>(round_half_even(205.0f)),
      static_cast<float>(round_half_even(static_cast<float>(kPanelLeft + kPanelWidth))),
      static_cast<float>(round_half_even(static_cast<float>((10.6 + extra) * kPanelLineHeight - 2 + 205)))};
}

status_viewer_t::status_viewer_t(system_t& owner)
    : base_status_viewer_t(owner, panel_rect()), icons_(widget::make_text_icons()) {
  if (owner.io_raw) party = owner.io_raw->party_members();
  preview_serial = 0;
  owner.advancers().push_derived(std::shared_ptr<advancer::node_t>(shared_from_this(), this));
}

void status_viewer_t::refresh() {
  // refresh runs again on each player switch, so the viewer is registered as an observer only the
  // first time; otherwise it would be added again with every switch.
  if (first_refresh_) {
    first_refresh_ = false;
    system->switch_observers.push_back(std::shared_ptr<on_switch_player_t>(shared_from_this(), this));
  }
  text_list_t old = std::move(header_texts_);
  header_texts_.clear();
  draw_header();
  draw_body();
  // The old rows leave the panel here, after the new ones exist.
  old.clear();
}

void status_viewer_t::draw_header() {
  io_t* io = system->io_raw;
  if (!io) return;
  const io_t::level_info_t info = io->level_info();
  const float y0 = static_cast<float>(round_half_even(24.0f * 0 + 10)), y1 = y0 + 24, y2 = y1 + 24;
  // The icon key keeps the low 20 bits of the unit id under a fixed prefix: an id ending in 00003
  // gives 0x21100003. Unit 0 has no icon.
  const std::int32_t key = info.unit == 0 ? 0 : ((info.unit & 0xFFFFF) | 0x21100000);
  widget::font_text_t& name = status_text_aligned(
      write_text_id_format(*this, header_texts_, 0, y0, 324, {icon_of(key), name_of(info.unit).view()}), -1);
  name.draw_flags |= kIconFlag;
  name.icons = icons_;
  // The difficulty the scenario chose, by its name, at the right of the name row.
  const std::int32_t difficulty_value = GetVar("Difficulty");
  const data::difficulty_record_t difficulty = data::find_difficulty_record(difficulty_value);
  if (difficulty_value != 0 && difficulty) {
    const std::optional<std::string> shown = data::object_name(static_cast<std::uint32_t>(difficulty.id()));
    if (shown && !shown->empty()) write_string_aligned(*this, header_texts_, width, y0, text_of(*shown));
  }

  const float level_x = static_cast<float>(round_half_even(110.0f));
  status_text_aligned(write_text_id(*this, header_texts_, 0, y1, 325), -1);
  status_text_aligned(add_number(header_texts_, level_x, y1, info.level), 1);
  // With flag 0x08 the best level shows only if it tells something new: at level 30 a best of 45
  // is shown, while a best of 30 or 0 is not. Without the flag it shows whenever script_successor
  // is set.
  const bool hides_best = difficulty && (difficulty.flags() & 0x08) != 0;
  const bool shows_best = system->facilitator_raw && system->facilitator_raw->script_successor != 0 &&
                          (!hides_best || (info.best_level != 0 && info.best_level != info.level));
  if (shows_best)
    status_text_aligned(write_text_id_format(*this, header_texts_, level_x, y1, 326, {info.best_level}), -1);
  write_text_id_format_aligned(*this, header_texts_, width, y2, 327, {info.needed});

  if (has_extra_row()) {
    const float y = static_cast<float>(round_half_even(24.0f * 11 + 10 + 24 * 0.5f));
    status_text_aligned(write_text_id(*this, header_texts_, 0, y, 185), -1);
    const float x = static_cast<float>(round_half_even(24.0f * 2.25f));
    const std::vector<std::int32_t>& vars = data::int_vars();
    if (vars[16] == io->active_player())
      status_text_aligned(write_string(*this, header_texts_, x, y, name_of(vars[15])), -1);
    else
      status_text_aligned(write_text_id(*this, header_texts_, x, y, 145), -1);
  }
}

// Only the end of the list is trimmed, so a released preview below a live one stays until those
// above it go. With A then B previewed, releasing A changes nothing, and releasing B afterwards
// removes both. Afterwards the list is empty or ends in a live preview.
void status_viewer_t::drop_released() {
  while (!previews_.empty() && previews_.back().expired()) previews_.pop_back();
}

void status_viewer_t::draw_body() {
  io_t* io = system->io_raw;
  drop_released();
  std::shared_ptr<equipment_t> top = previews_.empty() ? nullptr : previews_.back().lock();
  // Remembers which preview the body shows; advance compares this serial with the top one to
  // decide on a redraw.
  if (top) shown_serial_ = top->serial;
  text_list_t old = std::move(body_texts_);
  body_texts_.clear();
  if (io) {
    io_t::status_view_t status;
    if (top)
      status = top->status;
    else
      io->status(status, nullptr, false, 0);
    const bool known = io->menu_allowed();
    for (int i = 0; i < 4; ++i) draw_stat_row(i, status, known);

    // One icon key for each equipment slot, used when the slot's name is empty; only the first
    // depends on the player.
    const std::int32_t keys[3] = {weapon_key(io->active_player()), 0x21000030, 0x21000040};
    float y = 166 + 24 + static_cast<float>(round_half_even(12.0f));
    for (int slot = 0; slot < 3; ++slot, y += 24) {
      widget::font_text_t& text =
          status.names[static_cast<std::size_t>(slot)].empty()
              ? write_text_id_format(*this, body_texts_, 0, y, 146, {icon_of(keys[slot])})
              : write_string(*this, body_texts_, 0, y, status.names[static_cast<std::size_t>(slot)]);
      status_text_aligned(text, -1);
      text.draw_flags |= kIconFlag;
      text.icons = icons_;
    }
  }
  // The old rows leave the panel here, after the new ones exist.
  old.clear();
}

void status_viewer_t::draw_stat_row(int i, const io_t::status_view_t& status, bool known) {
  const float y = static_cast<float>(round_half_even(24.0f * 3 + 10 + 24 * 0.5f) + 24 * i);
  const auto index = static_cast<std::size_t>(i);
  status_text_aligned(write_text_id(*this, body_texts_, 0, y, 331 + i), -1);
  // The label's index marks where this row begins, so the loop at the end pushes only this row's
  // texts and not those of the rows above.
  const std::size_t first = body_texts_.size() - 1;
  if (!known) {
    write_text_id_aligned(*this, body_texts_, 110, y, 31);
  } else {
    status_text_aligned(add_number(body_texts_, 110, y, shown_stat(status.current[index])), 1);
    const std::int32_t difference = status.difference[index];
    if (difference != 0) {
      const D3DCOLOR colour = difference > 0 ? kUpColour : kDownColour;
      // The whole colour goes into the markup: 6 is only the least width, so 0xFF6AB5FF is written
      // as ff6ab5ff.
      const std::uint32_t tag = colour;
      write_format_aligned(*this, body_texts_, static_cast<float>(round_half_even(140.0f)), y,
                           {tag, text_id(20).view()}, "[%06x]%s");
      // The sum is taken in 64 bits, since 2147483647 + 1 would overflow an int; shown_stat then
      // holds it at 2147483647.
      write_format_aligned(*this, body_texts_, static_cast<float>(round_half_even(200.0f)), y,
                           {tag, shown_stat(std::int64_t{status.current[index]} + difference)}, "[%06x]%d");
    }
  }
  // A long label (or a long number) pushes what follows it in the row to the right rather than
  // being drawn over.
  for (std::size_t k = first + 1; k < body_texts_.size(); ++k) body_texts_[k]->keep_clear_of(body_texts_[k - 1]);
}

// The returned pointer is the preview's only lasting owner, so the caller must keep it for as long
// as the preview should show. Releasing it brings back the preview below, or the present status,
// at the next running advance. The sign picks the tint handed to the status call: up colour above
// 0, down colour below 0, none at 0.
std::shared_ptr<status_viewer_t::equipment_t> status_viewer_t::preview(const data::item_t* trial, bool flag, int sign) {
  drop_released();
  auto entry = std::make_shared<equipment_t>();
  entry->serial = ++preview_serial;
  if (system->io_raw) {
    const D3DCOLOR tint = sign > 0 ? kUpColour : sign < 0 ? kDownColour : 0;
    system->io_raw->status(entry->status, trial, flag, static_cast<std::int32_t>(tint));
  }
  previews_.push_back(entry);
  draw_body();
  return entry;
}

void status_viewer_t::on_switch_player(int) { refresh(); }

bool status_viewer_t::advance(const advancer::step_t& step) {
  if (!step.running || previews_.empty()) return true;
  drop_released();
  // The last preview has just been released, so the body goes back to the present status. The
  // early return above keeps this from being redrawn on every later step.
  if (previews_.empty()) {
    draw_body();
    return true;
  }
  std::shared_ptr<equipment_t> top = previews_.back().lock();
  if (top && top->serial != shown_serial_) draw_body();
  return true;
}

}  // namespace sorvane::camp
