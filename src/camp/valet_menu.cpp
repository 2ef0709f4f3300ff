/*
 * Supplies the rows of the valet lists, their order and their previews. The fill takes the ids
 * from listed_valets, looks each valet up and lets the derived list's make_row build the row; a
 * null row is left out. A focused row asks the balloon viewer for its preview and keeps a handle
 * beside the one in the focus list. The plain valet list at the end adds party positions to the
 * captions and greys the valets that are not available.
 */
#include "camp/valet_menu.h"

#include <map>

#include "camp/balloon_viewer.h"
#include "camp/facilitator.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "core/printf.h"
#include "data/query/camp_io.h"
#include "data/record_tables.h"
#include "data/valets/valets.h"

namespace sorvane::camp {

namespace {

// Party members before the others: their rows' keys fall this far below the file order.
constexpr std::int32_t kPartyKeyBase = 31767;
// Row 40 at party position 0 gets 40 - 31767 = -31727, row 5 at position 1 gets -30762: party
// order wins over file order as long as the rows differ by less than 1000.
constexpr std::int32_t kPartyKeyStep = 1000;

}  // namespace

basic_string_t<char> valet_level_text(std::int32_t valet) {
  const data::valet_entry_t* entry = valet == 0 ? nullptr : data::find_valet(valet);
  if (entry == nullptr) return {};
  return text_of(sorvane::format("%d", entry->level.level));
}

itemlike_data_t::text_t valetslike_menu_t::data_t::caption() const { return name_of(valet_id); }

itemlike_data_t::text_t valetslike_menu_t::data_t::right_text() const { return valet_level_text(valet_id); }

void valetslike_menu_t::data_t::on_focus(focus_list_t& focus) const {
  make_previews(focus, system->balloon_viewer.get());
  // Copies the whole focus list, entries that were in it before included; the assignment drops the
  // handles of the previous focus.
  previews.assign(focus.begin(), focus.end());
}

void valetslike_menu_t::data_t::make_previews(focus_list_t& list, balloon_viewer_t* balloon) const {
  if (balloon == nullptr) return;
  // Rows of the owned-valet lists are previewed by row_valet, a separate field that merely starts
  // out equal to valet_id.
  const auto* own = dynamic_cast<const base_valets_menu_t::data_t*>(this);
  list.push_back(balloon->valet(own != nullptr ? own->row_valet : valet_id));
}

std::vector<std::int32_t> listed_valets(bool party_first) {
  // A multimap, because every valet without a record shares one key; equal keys keep the order in
  // which data::valets() gave them.
  std::multimap<std::int32_t, std::int32_t> order;
  for (const auto& [id, valet] : data::valets()) {
    std::int32_t key = kNoRecordKey;
    const data::unit_record_t record = data::find_unit_record(id);
    // The id is compared as well, since the lookup can answer with the record of another id.
    if (record && record.id() == id) {
      key = record.row();
      const std::size_t at = data::party_index_of(id);
      if (party_first && at < data::party_size())
        key = record.row() + kPartyKeyStep * static_cast<std::int32_t>(at) - kPartyKeyBase;
    }
    order.emplace(key, id);
  }
  std::vector<std::int32_t> ids;
  for (const auto& entry : order) ids.push_back(entry.second);
  return ids;
}

itemlike_plugin_t::text_t base_valets_menu_t::plugin_t::header() { return text_id(kValetHeader); }

void base_valets_menu_t::plugin_t::fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) {
  const std::weak_ptr<menu_node_t> node = screen.shared_from_this();
  for (std::int32_t id : listed_valets(party_first != 0)) {
    const data::valet_entry_t* valet = data::find_valet(id);
    if (valet == nullptr) continue;
    if (std::shared_ptr<itemlike_data_t> row = make_row(node, *valet)) add_row(menu, std::move(row));
  }
}

itemlike_data_t::text_t valet_menu_t::data_t::caption() const {
  const std::size_t at = data::party_index_of(valet_id);
  // Positions count from 0 inside and from 1 on screen: index 0 gives "1`{00}name".
  if (valet_id != 0 && at != SIZE_MAX)
    return text_of(sorvane::format("%d`{00}%s", static_cast<int>(at) + 1, name_of(valet_id).c_str()));
  return text_of(sorvane::format("{00}%s", name_of(valet_id).c_str()));
}

D3DCOLOR valet_menu_t::data_t::colour(bool) const {
  // The order of the tests matters: a valet outside the party is grey in any case, and
  // no_battle_successor makes a member white without asking about the field. Without io_raw a
  // member is grey.
  if (valet_id == 0 || !data::is_in_party(valet_id)) return 0xFF808080;
  if (system->facilitator_raw != nullptr && system->facilitator_raw->no_battle_successor != 0) return 0xFFFFFFFF;
  return system->io_raw != nullptr && system->io_raw->is_valet_on_field(valet_id) ? 0xFFFFFFFF : 0xFF808080;
}

int valet_menu_t::data_t::decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t&, bool) const {
  play_cue("se001");
  return 2;
}

// At least one row: an empty list shows its empty-list line.
int valet_menu_t::plugin_t::visible_rows() { return std::max(1, static_cast<int>(data::valets().size())); }

void valet_menu_t::plugin_t::on_other(menu_node_t&, const menu_ptr_t& menu) {
  if (menu) menu->grid().showCursor = false;
}

itemlike_plugin_t::text_t valet_menu_t::plugin_t::title() { return text_id(71); }

std::shared_ptr<itemlike_data_t> valet_menu_t::plugin_t::make_row(const std::weak_ptr<menu_node_t>& node,
                                                                  const data::valet_entry_t& valet) {
  return std::make_shared<data_t>(*system, node, valet.id);
}

}  // namespace sorvane::camp
