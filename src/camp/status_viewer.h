// The status panel at the right of the camp's screens: the active party member's name, level and
// experience, four stats and the three worn pieces. A menu whose cursor rests on an item pushes a
// preview of the stats with that item; the newest preview still held is shown, and releasing it
// brings back the one below, or the plain values, on the next step.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "camp/node.h"
#include "camp/viewer.h"
#include "core/scene/advancer.h"
#include "data/query/camp_io.h"
#include "device/font/user_icon.h"

namespace sorvane::data {
class item_t;
}

namespace sorvane::camp {

namespace detail {

// The party list read when the panel is made.
class status_viewer_t {
 public:
  std::vector<io_t::party_member_t> party;
};

}  // namespace detail

class status_viewer_t : public detail::status_viewer_t,
                        public base_status_viewer_t,
                        public on_switch_player_t,
                        public advancer::node_t {
 public:
  // A preview pushed by a menu: the stats with a trial item.
  struct equipment_t {
    int serial = 0;
    io_t::status_view_t status;
  };

  // Made by a pre-shared maker; steps with the system's advancers.
  explicit status_viewer_t(system_t& system);

  // The panel's rectangle: taller by one and a half rows with the extra row.
  static widget::readable_rect_t panel_rect();
  // Whether game variables 15 and 16 are both set (the extra row is shown).
  static bool has_extra_row();

  void refresh() override;
  // Pushes and shows the stats with the trial item; sign > 0 tints the item blue, < 0 red.
  std::shared_ptr<equipment_t> preview(const data::item_t* trial, bool flag, int sign);
  void on_switch_player(int player) override;
  bool advance(const advancer::step_t& step) override;

  // The rows on screen, for whoever reads the panel.
  const text_list_t& header() const { return header_texts_; }
  const text_list_t& body() const { return body_texts_; }

 private:
  void draw_header();
  void draw_body();
  void draw_stat_row(int i, const io_t::status_view_t& status, bool known);
  void drop_released();

  std::shared_ptr<D3DFont_UserIcon> icons_;
  text_list_t header_texts_;
  text_list_t body_texts_;
  bool first_refresh_ = true;
  int shown_serial_ = 0;
  std::deque<std::weak_ptr<equipment_t>> previews_;
};

// The icon number (a btImage record's second field) of an icon key, for the "{%02x}" markup.
int icon_of(std::int32_t key);

}  // namespace sorvane::camp
