/*
 * Writes a readable picture of the battle into the program log: chosen belongings, units, floor
 * objects, the grid, the floor's object tables and the interface's own log. dump_battle_state
 * copies and sorts units and floor objects, and hands each to a function that prints it as one
 * line. The text gathers in one dump_buffer_t and leaves in pieces at line ends. The buffer must
 * be flushed before the grid is dumped, because the grid does not go through it.
 */
#include "battle/scene/console_dump.h"

#include <algorithm>
#include <locale>
#include <tuple>
#include <vector>

#include "battle/keys/direction_name.h"
#include "battle/logic/unit_operations.h"
#include "battle/scene/format_cell.h"
#include "battle/services/interface.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "core/log.h"
#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/items/item_names.h"
#include "data/object_names.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"
#include "data/weighted_list.h"

namespace sorvane::battle {
namespace {

constexpr char separator[] = "-------------------------";
constexpr std::uint8_t dumped_item_flag = 0x40;  // btUnit offset 68
// Checked after a name is added, so a table line may run past this by part of its last name.
constexpr std::size_t table_line_limit = 151;
constexpr std::uint32_t boss_bit = 0x200;
constexpr std::uint32_t mutant_f_bit = 0x04;
constexpr std::uint32_t mutant_bit = 0x400;
constexpr std::uint32_t mutant_i_bit = 0x800;
constexpr std::int32_t tp_maximum_default = 1;

std::string item_text(const data::item_t& item) { return std::string(data::item_name(item, false).view()); }

// Lists an item when its record carries the flag or the player wears it. dump_battle_state passes
// 0 when there is no player, so the test for a nonzero wearer keeps unworn equipment from matching
// that 0.
void belongings_lines(dump_buffer_t& dump, std::int32_t player_record_id) {
  for (const data::item_t& item : data::belongings().peek().items) {
    const bool marked = item.record() && (item.record().at<std::uint8_t>(68) & dumped_item_flag) != 0;
    const bool worn = item.is_equipment() && item.wearer() != 0 && item.wearer() == player_record_id;
    if (!marked && !worn) continue;
    dump.out() << item_text(item);
    dump.end_line();
  }
}

// The player first, then the valets by their order, then the others; ties by record id.
std::tuple<int, std::int32_t, std::int32_t> unit_order(const unit::unit_t& u) {
  // Tuples compare from left to right: a valet of order 2 with record 500 gives {1, 2, 500} and
  // comes before another unit's {2, 0, 100}.
  if (dynamic_cast<const unit::player_unit_t*>(&u) != nullptr) return {0, 0, u.record_id()};
  if (const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&u)) return {1, valet->valet, u.record_id()};
  return {2, 0, u.record_id()};
}

const char* valet_state_name(int state) {
  switch (state) {
    case 0:
      return " ungained";
    case 1:
      return " exist";
    case 2:
      return " party";
    case 3:
      return " active";
    case 4:
      return " dead";
    default:
      return " unknown";
  }
}

// Builds the line from parts common to all units and parts chosen by the unit's type, found by
// casts. Optional parts are left out entirely when empty, so a missing label means there was
// nothing to show.
void unit_line(dump_buffer_t& dump, unit::unit_t& u) {
  std::ostream& out = dump.out();
  out << u.short_name() << " Pos:";
  format_cell(out, {u.x, u.z}) << ',';
  direction_name(out, u.dir) << " Lv:" << u.level() << " HP:" << u.hp_clamped() << '/' << u.max_hp();
  auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&u);
  if (dynamic_cast<unit::player_unit_t*>(&u) != nullptr) {
    const data::status_value_t& status = data::status().get();
    out << " MP:" << data::status().mp() << '/' << data::get_variable(data::var::max_mp)
        << " TP:" << std::min(status.tp, bt_config_int(3, tp_maximum_default)) << " DP:";
    system_t* battle = u.owner();
    // The dp is worked out from the owning battle, so a unit without an owner shows 0.
    out << (battle != nullptr ? player_dp_capped(*battle) : 0) << '/' << u.party_count_value();
  } else if (const auto* valet = dynamic_cast<unit::valet_unit_t*>(&u)) {
    out << " order:" << valet->valet;
  } else if (enemy != nullptr && !enemy->level_record().items.empty()) {
    out << " item:";
    bool first = true;
    for (const data::item_t& item : enemy->level_record().items) {
      if (!first) out << ',';
      first = false;
      out << item_text(item);
    }
  }
  std::vector<std::int32_t> conditions;
  for (const auto& [kind, entry] : u.conditions()) conditions.push_back(entry.passive_id);
  // Sorted by id so that the same conditions print in the same order, whatever order the unit
  // keeps them in.
  std::sort(conditions.begin(), conditions.end());
  if (!conditions.empty()) {
    out << " condition:";
    for (std::size_t i = 0; i < conditions.size(); ++i)
      out << (i != 0 ? "," : "") << data::object_name_text(static_cast<std::uint32_t>(conditions[i]));
  }
  // The cells the unit last stood on, most recent first (not the room exits its AI remembers).
  const std::vector<std::int32_t> history = logic::history_cells(u);
  if (!history.empty()) {
    out << " history:";
    for (std::size_t i = 0; i < history.size(); ++i) {
      if (i != 0) out << ',';
      format_cell(out, stratum::from_grid_no(history[i]));
    }
  }
  if (dynamic_cast<unit::player_unit_t*>(&u) != nullptr) out << " Money:" << data::get_variable(data::var::money);
  if (enemy != nullptr && enemy->level_record().has_money && enemy->level_record().money != 0)
    out << " Money:" << enemy->level_record().money;
  // Either of two bits makes a mutant, while the (i) bit only adds to it: type 0x804 prints "
  // mutant(f)(i)", and 0x800 alone prints nothing.
  if ((u.type & (mutant_bit | mutant_f_bit)) != 0) {
    out << " mutant";
    if ((u.type & mutant_f_bit) != 0) out << "(f)";
    if ((u.type & mutant_i_bit) != 0) out << "(i)";
  }
  if ((u.type & boss_bit) != 0) out << " boss";
  if (const auto* valet = dynamic_cast<unit::valet_unit_t*>(&u))
    out << valet_state_name(data::valet_state(valet->valet_id, true));
  dump.end_line();
}

// Returns null for a type without a name, so that lower_line can print its number instead.
const char* exit_name(std::uint32_t type) {
  switch (type) {
    case 0x80000001u:
      return " next";
    case 0x80000002u:
      return " skip";
    case 0x80000003u:
      return " exit";
    case 0x80000005u:
      return " exit2";
    case 0x80000007u:
      return " retreat";
    case 0x80000008u:
      return " rescue";
    default:
      return nullptr;
  }
}

void lower_line(dump_buffer_t& dump, unit::lower_t& lower) {
  std::ostream& out = dump.out();
  out << lower.label() << " Pos:";
  format_cell(out, {lower.x, lower.z});
  if (const auto* trap = dynamic_cast<unit::ltrap_t*>(&lower)) {
    // Compared as unsigned because the named types have the top bit set and would be negative as
    // 32-bit signed numbers.
    const auto type = static_cast<std::uint32_t>(trap->no);
    if (const char* name = exit_name(type)) {
      out << name;
    } else if (type != 0) {
      // Type 26 prints as " no:1a". std::hex stays in force on the stream, so std::dec must follow
      // or later numbers in the dump would also come out in hex.
      out << " no:" << std::hex << type << std::dec;
    }
    if (trap->rem != unit::ltrap_t::unlimited) out << " remain:" << trap->rem;
    if (trap->ext) out << " hide";
  }
  dump.end_line();
}

// Floor objects by record id; two items further by item id, flags, refinement or count and value,
// and name; then by serial id.
bool lower_before(const unit::lower_t& a, const unit::lower_t& b) {
  if (a.record_id() != b.record_id()) return a.record_id() < b.record_id();
  const auto* ia = dynamic_cast<const unit::litem_t*>(&a);
  const auto* ib = dynamic_cast<const unit::litem_t*>(&b);
  if (ia != nullptr && ib != nullptr) {
    const data::item_t& x = ia->item;
    const data::item_t& y = ib->item;
    const auto key = [](const data::item_t& i) {
      // Equipment is compared by refinement and with a fixed 0.0 in place of the value, so two
      // pieces never differ by value here; other items use count and value.
      return std::make_tuple(i.id(), i.flags(), i.is_equipment() ? i.refinement() : i.count(),
                             i.is_equipment() ? 0.0 : i.real_value());
    };
    if (key(x) != key(y)) return key(x) < key(y);
    const std::string nx = item_text(x), ny = item_text(y);
    if (nx != ny) return nx < ny;
  }
  // Also decides between objects that are not both items, and between items alike in everything
  // above.
  return a.id() < b.id();
}

// Collects names on one line and writes it out once it reaches the limit: 145 characters plus a
// space and a 9-letter name make 155, so the line is written and the next name starts a new one.
// Continued lines begin with a space and do not repeat the section name. Weighted entries with a
// weight of 0 or less are left out.
template <class Name>
void table_section(dump_buffer_t& dump, const char* section, const std::vector<int>& ids,
                   const data::weighted_list_t& weighted, Name name) {
  std::ostream& out = dump.out();
  std::string line = section;
  const auto add = [&](const std::string& text) {
    line += ' ';
    line += text;
    if (line.size() >= table_line_limit) {
      out << line;
      dump.end_line();
      line.clear();
    }
  };
  for (const int id : ids) add(name(id));
  for (const data::weighted_entry_t& entry : weighted.entries)
    if (entry.weight > 0.0) add(name(entry.id));
  // Written even when empty, so a section always ends its last line; if the last name just filled
  // a line, a blank one follows.
  out << line;
  dump.end_line();
}

// Each section fills the same two lists, which are emptied in between so that no names carry over.
// Without a floor record the level is 0, and the rank is used only for a floor kind above 0.
void table_lines(dump_buffer_t& dump, system_t& battle) {
  const int level = battle.floor && battle.floor->record ? battle.floor->record.level() : 0;
  const data::floor_info_t& info = data::floor_info();
  const int sign = info.kind > 0 ? info.rank : 0;
  const auto plain_name = [](int id) { return data::object_name_text(static_cast<std::uint32_t>(id)); };
  std::vector<int> ids;
  data::weighted_list_t weighted;
  data::objects_on_floor(ids, level);
  data::weighted_objects(weighted, level);
  table_section(dump, "item", ids, weighted, plain_name);
  ids.clear();
  weighted = {};
  data::class0_on_floor(ids, level);
  data::weighted_class0(weighted, level);
  table_section(dump, "extra", ids, weighted, [](int id) { return data::seal_kind_name(id); });
  ids.clear();
  weighted = {};
  data::units_on_floor(ids, level);
  data::weighted_units(weighted, level);
  table_section(dump, "trap", ids, weighted, plain_name);
  ids.clear();
  weighted = {};
  data::specials_on_floor(ids, level, sign);
  data::weighted_specials(weighted, level, sign);
  table_section(dump, "stopper", ids, weighted, plain_name);
}

}  // namespace

// The classic locale keeps numbers free of digit grouping and with a decimal point, whatever the
// program's global locale is.
dump_buffer_t::dump_buffer_t() { text_.imbue(std::locale::classic()); }

void dump_buffer_t::end_line() {
  text_ << "\r\n";
  // Tested only at line ends, so a piece never breaks inside a line but may exceed the limit by up
  // to the line just added.
  if (static_cast<std::size_t>(text_.tellp()) > piece_limit) flush();
}

// The text is dropped even when the debug log is off, so the buffer does not grow. clear() resets
// only the stream's state; the text is emptied by str({}).
void dump_buffer_t::flush() {
  const std::string text = text_.str();
  if (!text.empty() && IsDebugLog()) OutputLogText(text.c_str());
  text_.str({});
  text_.clear();
}

void dump_battle_state(system_t& battle) {
  dump_buffer_t dump;
  const auto line = [&dump](const char* text) {
    dump.out() << text;
    dump.end_line();
  };
  line(separator);
  const auto pc = player(battle);
  belongings_lines(dump, pc ? pc->record_id() : 0);
  line(separator);

  std::vector<std::shared_ptr<unit::unit_t>> units;
  for (const auto& [id, unit] : battle.units)
    if (unit) units.push_back(unit);
  // Units with equal keys keep the order they have in battle.units.
  std::stable_sort(units.begin(), units.end(),
                   [](const auto& a, const auto& b) { return unit_order(*a) < unit_order(*b); });
  for (const auto& unit : units) unit_line(dump, *unit);

  std::vector<std::shared_ptr<unit::lower_t>> lowers;
  for (const lower_index_t::entry_t& entry : battle.lowers.entries())
    if (entry.lower) lowers.push_back(entry.lower);
  std::stable_sort(lowers.begin(), lowers.end(), [](const auto& a, const auto& b) { return lower_before(*a, *b); });
  for (const auto& lower : lowers) lower_line(dump, *lower);

  line(separator);
  // dump_grid is not given the buffer, so the text gathered so far must go out first to stand
  // ahead of the grid in the log.
  dump.flush();
  if (battle.stratum && battle.stratum->has_floor()) battle.stratum->dump_grid();
  line(separator);
  table_lines(dump, battle);
  // Writes into the same buffer, so its text keeps its place between the tables and the last
  // separator.
  if (battle.interface) battle.interface->flush_log(dump.out());
  line(separator);
  // Sends the rest, which is usually too short to have passed the piece limit.
  dump.flush();
}

}  // namespace sorvane::battle
