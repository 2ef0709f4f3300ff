// The youkon list (command 72): every valet with its youkon total; deciding one opens a small menu
// to distribute youkon into it or to take all of it back into the player's pool, with the question,
// the sound and the summary of what the valet lost.
#pragma once

#include <cstdint>
#include <memory>

#include "camp/valet_menu.h"

namespace sorvane::camp {

class youkon_menu_t final {
 public:
  class data_t : public base_valets_menu_t::data_t {
   public:
    data_t(system_t& system, std::weak_ptr<menu_node_t> node, std::int32_t valet_id)
        : base_valets_menu_t::data_t(system, std::move(node), valet_id), valet(valet_id) {}
    // The valet's youkon total.
    text_t right_text() const override;
    // Party members in orange.
    D3DCOLOR colour(bool enabled) const override;
    // The profile, the youkon view and the valet's youkon stages.
    void make_previews(focus_list_t& list, balloon_viewer_t* balloon) const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }

    std::int32_t valet;
  };

  class plugin_t final : public base_valets_menu_t::plugin_t {
   public:
    // The barn's panel shows the youkon pool while the list lives.
    explicit plugin_t(system_t& system);
    void place(screen_point_t& position) override { place_centred(position, width()); }
    text_t title() override;
    text_t header() override;
    int empty_text_id() override { return kNoValetsRow; }
    bool has_close_row() override { return true; }
    std::shared_ptr<itemlike_data_t> make_row(const std::weak_ptr<menu_node_t>& node,
                                              const data::valet_entry_t& valet) override;

    std::shared_ptr<void> youkon_hold;
  };
};

// The two actions for one valet: distribute (75) and take back (74), and leave (57).
class youkon_sub_menu_t : public menu_node_t {
 public:
  youkon_sub_menu_t(system_t& system, const chain_t& chain, std::int32_t valet);

  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;

  // What the row of the value shows while it is under the cursor.
  void previews(int value, focus_list_t& focus);

  std::int32_t valet;
  screen_point_t position;
};

// The sum of the valet's youkon values 1 to 3 (0 for a valet not owned).
int youkon_total(std::int32_t valet);

}  // namespace sorvane::camp
