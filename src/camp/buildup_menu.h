// The build-up list (command 67): every valet with its level; deciding one opens the levels it can
// buy now with money, each with its price on the money panel and the level view in the help
// balloon, and buying them flashes, sounds and sums up what the valet gained.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "camp/valet_payment.h"

namespace sorvane::camp {

class buildup_menu_t final : public valet_payment_menu_t {
 public:
  class data_t final : public base_valets_menu_t::data_t {
   public:
    data_t(system_t& system, std::weak_ptr<menu_node_t> node, std::int32_t valet_id)
        : base_valets_menu_t::data_t(system, std::move(node), valet_id), valet(valet_id) {}
    // Bright while the level is below the valet's level limit.
    D3DCOLOR colour(bool enabled) const override;
    // The profile and the price of one level more.
    void make_previews(focus_list_t& list, balloon_viewer_t* balloon) const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }

    std::int32_t valet;
  };

  class plugin_t final : public base_valets_menu_t::plugin_t {
   public:
    plugin_t() : base_valets_menu_t::plugin_t(false) {}
    void place(screen_point_t& position) override { place_centred(position, width()); }
    text_t title() override;
    text_t header() override;
    int empty_text_id() override { return kNoValetsRow; }
    bool has_close_row() override { return true; }
    std::shared_ptr<itemlike_data_t> make_row(const std::weak_ptr<menu_node_t>& node,
                                              const data::valet_entry_t& valet) override;
  };

  buildup_menu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row);

  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;
  bool filled_with_steps() const override { return steps.size() >= 2; }

  // Element n: the money n levels more cost (element 0 is 0), as far as the money goes.
  std::vector<std::int64_t> steps;
};

}  // namespace sorvane::camp
