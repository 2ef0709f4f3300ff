#include "camp/valet_payment.h"

#include "camp/balloon_viewer.h"
#include "camp/camp_sounds.h"
#include "camp/solid_flash.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "data/valets/valets.h"

namespace sorvane::camp {

namespace {

constexpr D3DCOLOR kPartyDim = 0xFF73533E;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kGrey = 0xFF808080;
// The sub-menu shows ten rows at most.
constexpr int kStepRows = 10;
// The summary box stands a little left of the centre.
constexpr float kSummaryShift = -0.075f;

}  // namespace

D3DCOLOR payment_row_colour(std::int32_t valet, bool bright) {
  if (data::is_in_party(valet)) return bright ? kPartyMemberColour : kPartyDim;
  return bright ? kWhite : kGrey;
}

valet_payment_menu_t::valet_payment_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row)
    : itemlike_submenu_t(system, chain, std::move(row)), position(anchor_beside_opener(*this, 0, 1)) {
  const auto* valet_row = dynamic_cast<const valetslike_menu_t::data_t*>(this->row.get());
  valet = valet_row != nullptr ? valet_row->valet_id : 0;
  if (system.balloon_viewer) valet_view = system.balloon_viewer->valet(valet);
}

void valet_payment_menu_t::open_steps(const std::vector<int>& raises, int format_id, int message_id) {
  if (raises.empty()) {
    // The line only tells why there is nothing to buy: the menu shows no cursor, and deciding the
    // line (its value 0) closes the menu without a sound.
    open_submenu(20, screen_point_t{}, 1, [&](widget::menu::menu_t& m) {
      m.add_item(text_id(message_id).view(), any::CAny(std::int64_t{0}), kGrey, 2);
      m.grid().showCursor = false;
    });
    return;
  }
  open_submenu(20, position, kStepRows, [&](widget::menu::menu_t& m) {
    // The raises from the last: one run of rows, a window of them held (a long level cap).
    const auto count = static_cast<std::int64_t>(raises.size());
    m.add_row_run(
        count, widget::menu::make_run_maker([raises, format_id](std::int64_t place) {
          const std::int64_t n = raises[raises.size() - 1 - static_cast<std::size_t>(place)];
          return widget::menu::run_row_t{std::string(text_id_format(format_id, {n}).view()), any::CAny(n), kWhite, 1};
        }),
        count - 1);
    m.add_item(text_id(kCloseRow).view(), any::CAny(true), kWhite);
    m.pending_row() = m.last_run_row();
  });
}

void valet_payment_menu_t::keep_row_previews(const valetslike_menu_t::data_t& shown_row) {
  shown_row.make_previews(previews, system->balloon_viewer.get());
}

void valet_payment_menu_t::finish_payment(const valet_snapshot_t& before, focus_list_t shown,
                                          inputter::state_t& state) {
  std::shared_ptr<node_t> hold = node_t::shared_from_this();
  pre_shared::make_shared<solid_flash_t>(*system, 0);
  play_cue("se087");
  valet_change_t change{valet, before, {}};
  if (system->balloon_viewer) change.keep_alive.push_back(system->balloon_viewer->valet(valet));
  for (std::shared_ptr<void>& panel : shown) change.keep_alive.push_back(std::move(panel));
  announce_valet_changes(change, kSummaryShift, *system, {});
  apply_result(2, state);
}

}  // namespace sorvane::camp
