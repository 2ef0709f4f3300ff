// The status and field answers of the battle's game-data query interface: what the camp shows of the
// player, the valets, the party, the floor under the player and the skills it may use.
#include <algorithm>
#include <cmath>

#include "battle/interface/msgbox.h"
#include "battle/io/battle_io.h"
#include "battle/logic/context.h"
#include "battle/logic/placement.h"
#include "battle/logic/restrictions.h"
#include "battle/logic/targets.h"
#include "battle/scene/deviltry_lookup.h"
#include "battle/scene/main.h"
#include "battle/services/interface.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/lower.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "core/printf.h"
#include "data/deviltry.h"
#include "data/floor_kinds.h"
#include "data/items/passive_index.h"
#include "data/levels.h"
#include "data/record_table.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "stratum/floor_markers.h"

namespace sorvane::battle {
namespace {

constexpr std::uint32_t valet_type_bit = 0x2;  // in the unit's first type byte
constexpr std::int32_t floor_set_skill = 0x220000FB;
constexpr std::int32_t valet_summon_effect = 55;
constexpr std::size_t skill_effect_offset = 28;
constexpr std::size_t skill_range_offset = 32;
constexpr std::size_t gauge_offset = 38;  // btUnit: the valet's summoning gauge size
constexpr std::int32_t deviltry_label_text = 180;
constexpr std::int32_t valet_bound_message = 278;
constexpr D3DCOLOR marker_colour = 0xFFFFFF00;
constexpr std::int32_t mp_limit_variable = 14;

// A signed 10-bit field of the packed gauge word.
std::int32_t gauge_field(std::uint32_t packed, int shift) {
  // The mask leaves 0 to 1023, and values from 0x200 up stand for negatives, so the result runs
  // from -512 to 511. For a packed word of 0x1401, shift 10 gives 5 and shift 0 gives 1; a field
  // of 0x3FF gives 1023 - 1024 = -1.
  const auto v = static_cast<std::int32_t>((packed >> shift) & 0x3FFu);
  return v >= 0x200 ? v - 0x400 : v;
}

bool alive_valet(system_t& battle, std::int32_t valet) { return valet_present(battle, valet, true); }

}  // namespace

// scene_given_ records whether a scene node was passed at all. The weak pointer alone cannot tell,
// since it counts as expired both when none was given and when the node has gone.
io_t::io_t(const std::shared_ptr<system_t>& system, const std::shared_ptr<main_t>& main)
    : system_(system), main_(main), scene_given_(main != nullptr) {
  ++action_serial();
}

io_t io_t::over(system_t& battle) {
  return io_t(battle.pre_shared::enable_pre_shared_from_this<system_t>::shared_from_this(), battle.main());
}

// The returned pointer keeps the battle alive while the caller holds it, so the answers below take
// it once, test it for null and use that copy throughout.
std::shared_ptr<system_t> io_t::battle() const {
  if (scene_given_ && main_.expired()) return nullptr;
  return system_.lock();
}

std::shared_ptr<unit::player_unit_t> io_t::player() const {
  const std::shared_ptr<system_t> b = battle();
  return b ? battle::player(*b) : nullptr;
}

// Sorts the objects of the player's area into items and others; without a player both lists stay
// empty. The callback returns false for each object because it collects and does not look for one
// match.
data::floor_objects_t io_t::floor_objects() {
  data::floor_objects_t out;
  const auto pc = player();
  if (!pc) return out;
  pc->owner()->lowers.any_match_once(pc->area(), [&out](const unit::lower_t& lower) {
    const data::unit_record_t record = lower.record();
    // Objects whose record has this bit set are left out before their type is looked at. The
    // record can be empty, so it is tested before a field is read.
    if (record && (record.at<std::uint8_t>(71) & 0x08) != 0) return false;
    if (const auto* item = dynamic_cast<const unit::litem_t*>(&lower)) {
      out.items.push_back(item->item);
    } else if (const auto* trap = dynamic_cast<const unit::ltrap_t*>(&lower)) {
      // A trap the player has not found yet is not shown.
      if (!trap->ext) out.others.push_back(record);
    } else if (record && (record.kind() == 5 || record.kind() == 3)) {
      out.others.push_back(record);
    }
    return false;
  });
  return out;
}

// Without a battle the menu is allowed; during one it is refused as soon as the loss state is set.
bool io_t::menu_allowed() {
  const auto b = battle();
  return !b || !b->general.loss;
}

bool io_t::has_ability_37() {
  const auto pc = player();
  return pc && data::has_passive(37, pc->passives(), &pc->conditions());
}

bool io_t::has_ability_107() {
  const auto pc = player();
  return pc && data::has_passive(107, pc->passives(), &pc->conditions());
}

bool io_t::floor_flag() { return data::floor_info().flag != 0; }

camp::io_t::hp_t io_t::hp() {
  const auto pc = player();
  if (!pc) return {0.0, data::io_t::hp().current};
  return {std::min(pc->hp(), pc->max_hp()), pc->max_hp()};
}

// The limit comes from a game variable and counts as 0 when the variable list is too short to hold
// it.
camp::io_t::mp_t io_t::mp() {
  if (!player()) return {0, data::io_t::mp().current};
  const auto& vars = data::int_vars();
  const std::int32_t limit =
      vars.size() > static_cast<std::size_t>(mp_limit_variable) ? vars[static_cast<std::size_t>(mp_limit_variable)] : 0;
  // The upper bound is raised to at least 0 because std::clamp needs its low bound not to exceed
  // its high one. Raw MP 120 with limit 100 shows 100; a limit of -5 gives a current value of 0
  // while the limit itself is passed on unchanged.
  return {std::clamp(player_raw_mp(), 0, std::max(limit, 0)), limit};
}

std::array<double, 4>& io_t::base_status(std::array<double, 4>& out) {
  const auto pc = player();
  if (!pc) return data::io_t::base_status(out);
  out = pc->base_stats();
  return out;
}

// Additions are worked out by the player unit from the base values passed in; without a player the
// saved-data answer takes over, as in base_status.
std::array<double, 4>& io_t::status_modifiers(std::array<double, 4>& out, const std::array<double, 4>& base) {
  const auto pc = player();
  if (!pc) return data::io_t::status_modifiers(out, base);
  out = pc->passive_param_additions(base);
  return out;
}

// The type bit is a cheap test made before the cast, and a unit must pass both to be listed. No
// test for being alive is made here, unlike in is_valet_on_field.
std::vector<std::int32_t> io_t::field_valets() {
  std::vector<std::int32_t> ids;
  const auto b = battle();
  if (!b) return ids;
  b->for_each_unit([&ids](unit::unit_t& unit) {
    if ((unit.type & valet_type_bit) == 0) return;
    if (const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&unit)) ids.push_back(valet->valet_id);
  });
  return ids;
}

std::int32_t io_t::field_valet_count() { return static_cast<std::int32_t>(field_valets().size()); }

// Keeps one entry for each id in the party list, zeros included, so the entries stay in step with
// the party's order. An id absent from the dungeon's valet map gets the value 0.
std::vector<camp::io_t::party_member_t> io_t::party_members() {
  std::vector<party_member_t> out;
  const auto b = battle();
  const auto& shown = data::dungeon().get().valet_map;
  for (const std::int32_t id : data::party()) {
    party_member_t member;
    member.unit = id;
    if (id != 0) {
      const auto it = shown.find(id);
      member.value = it != shown.end() ? it->second.value : 0;
    }
    member.unit_again = id;
    member.on_field = b && alive_valet(*b, id);
    out.push_back(member);
  }
  return out;
}

camp::io_t::gauge_t io_t::valet_points(std::int32_t valet) {
  if (valet == 0) return {};
  const data::dung2_t::valet_slot_t& slot = data::dung2().valet_slot;
  // The valet in the slot has its own packed pair, so this test comes before the record is
  // consulted: bits 10 to 19 give the first number, bits 0 to 9 the second.
  if (valet == slot.id) return {gauge_field(slot.packed, 10), gauge_field(slot.packed, 0)};
  const data::unit_record_t record = data::find_unit_record(valet);
  if (!record) return {};
  const std::int32_t v = record.at<std::int16_t>(gauge_offset);
  const auto b = battle();
  const bool on_field = b && alive_valet(*b, valet);
  // For a gauge size of 30, a valet off the field with 12 HP gets {0, 30}. One on the field, or
  // one with less than 1 HP, gets {30, 30}.
  if (!on_field && data::valet_hp(valet) >= 1.0) return {0, v};
  return {v, v};
}

bool io_t::is_valet_on_field(std::int32_t valet) {
  const auto b = battle();
  return b && alive_valet(*b, valet);
}

std::vector<std::int32_t> io_t::player_skills() {
  std::vector<std::int32_t> ids;
  const auto pc = player();
  if (!pc) return ids;
  for (const data::skill_ref_t& ref : data::youriki_skills_at(pc->record_id(), pc->best_level())) {
    ids.push_back(data::read_skill_entry(ref.entry).skill);
  }
  return ids;
}

// The list depends on how many of the party are living and how many valets there are, so it is
// looked up afresh on each call and can change during a battle. No matching entry gives an empty
// list.
std::vector<data::skill_ref_t> io_t::deviltry() {
  const auto b = battle();
  if (!b || !player()) return {};
  const auto info = data::deviltry_info(living_party_count(*b), static_cast<int>(data::valets().size()));
  return info ? info->skills : std::vector<data::skill_ref_t>{};
}

std::shared_ptr<draw::node_t> io_t::cell_marker() {
  const auto pc = player();
  if (!pc || !pc->owner()->stratum) return nullptr;
  std::vector<horizontal_t<int>> cells{{pc->x, pc->z}};
  return pc->owner()->grid().cells_drawer(cells, marker_colour);
}

// The DP test comes first, then the skill must appear in the current deviltry list, where the flag
// of its first entry decides. A skill missing from the list is refused.
bool io_t::can_use_skill(skill_t skill) {
  const auto pc = player();
  if (!skill || !pc) return false;
  if (!logic::can_use_with_dp(*pc, skill)) return false;
  for (const data::skill_ref_t& ref : deviltry()) {
    if (data::read_skill_entry(ref.entry).skill == skill.id()) return ref.flag;
  }
  return false;
}

// The player unit's own rules apply to each skill; only one with both the summoning effect and the
// floor-set range goes on to the valet comparison below.
bool io_t::skill_available(skill_t skill) {
  const auto pc = player();
  if (!skill || !pc || !logic::can_use_skill(*pc, skill)) return false;
  if (skill.at<std::int32_t>(skill_effect_offset) != valet_summon_effect ||
      skill.at<std::int32_t>(skill_range_offset) != floor_set_skill) {
    return true;
  }
  // Summoning the whole set needs the set chosen in this dungeon to be exactly the active valets.
  const data::dungeon_value_t& run = data::dungeon().get();
  const data::id_set_t& active = data::active_valets().get();
  // Equal sizes plus each active id being found make the two sets the same. Active {3, 5} against
  // a chosen {3, 7} passes the size test but fails on 5.
  if (!run.valet_set || run.valet_map.size() != active.size()) return false;
  return std::all_of(active.begin(), active.end(), [&run](std::int32_t id) { return run.valet_map.contains(id); });
}

// A null pointer or an id without a deviltry row gives an empty text. Otherwise the row's
// requirement is put into the label, followed by two spaces.
camp::io_t::text_t io_t::deviltry_text(const std::int32_t* deviltry_skill) {
  if (deviltry_skill == nullptr) return {};
  const data::deviltry_record_t row = find_deviltry_by_id(*deviltry_skill);
  if (!row) return {};
  const bt_string_t& format = bt_text(0, deviltry_label_text);
  const std::string label = format_one_integer(format.empty() ? std::string_view{} : format.view(), row.requirement());
  return text_t::create(label + "  ");
}

// True means nothing stands in the way, and the message is then left untouched; that includes a
// unit that cannot be found. Only a unit held in a hug gives false, with the message naming it.
bool io_t::unit_check(std::int32_t unit, text_t& message) {
  const auto b = battle();
  const std::shared_ptr<unit::unit_t> found = b ? b->find_unit(unit) : nullptr;
  if (!found || !logic::in_hug(*found)) return true;
  message = bt_message_t(valet_bound_message).fill_unit(*found).to_string();
  return false;
}

// The context points at this call's own copy of the skill, so it must not be used after the call
// returns. DP and skill rules are not tested here; can_use_skill and skill_available answer those
// beforehand.
camp::io_t::result_id io_t::use_skill(skill_t skill, input_t* input) {
  const auto pc = player();
  if (!skill || !pc) return not_possible;
  logic::context_t context(&skill, nullptr, nullptr, {}, false);
  perform_player_action(*pc, input, context);
  return done_turn_taken;
}

// Without a battle no box is made and on_close is dropped without being called, so a caller must
// not rely on it to continue.
void io_t::show_message(const text_t& text, std::function<void()> on_close) {
  const auto b = battle();
  if (!b) return;
  const auto box = Interface::notice(*b, text.empty() ? std::string_view{} : text.view(), std::move(on_close));
  // The player acts only once the box has closed.
  if (const auto main = scene()) main->modal_nodes.push_back(box);
}

// The interface is tested before ui() is used, and without one the text is dropped. The log entry
// is pushed onto the interface's primary chain and does not run directly here.
void io_t::log_text(const text_t& text) {
  const auto b = battle();
  if (!b || !b->interface) return;
  Interface::interface_t& ui = b->ui();
  driver::push(ui.join_primary(), ui.log(text.empty() ? std::string() : text.str()));
}

}  // namespace sorvane::battle
