// The party screens: the party list (the three slots, in mode 1 also the other valets to look at,
// and an OK row), the chooser that fills or changes one slot, and the dialog that asks, when the
// player leaves an edited party, whether to keep or discard the change. The party is edited in
// place; the list keeps the party and the active valets as they were when it opened, so that the
// change can be put back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "camp/figures.h"
#include "camp/valet_menu.h"
#include "core/scene/inputter.h"
#include "data/state/containers.h"

namespace sorvane::camp {

class party_panels_t;

// The row value of the chooser's remove row.
inline constexpr std::int32_t kRemoveRowValet = 0x2BFFFFFF;
// The colour of the decided row while its sub-screen is open.
inline constexpr D3DCOLOR kMarkedRowColour = 0xFF40FF80;

// Writes a saved party and active set back as the current ones.
void restore_party(const data::party_t& party, const data::id_set_t& active);

class base_party_menu_t final {
 public:
  // A row for a party slot (0 to 2) or, slot -1, a valet outside the party.
  class data_t : public valetslike_menu_t::data_t {
   public:
    data_t(system_t& system, std::weak_ptr<menu_node_t> node, std::int32_t valet, int slot)
        : valetslike_menu_t::data_t(system, std::move(node), valet), slot(slot) {}
    text_t caption() const override;
    text_t right_text() const override;
    void make_previews(focus_list_t& list, balloon_viewer_t* balloon) const override;
    int slot;
  };
};

class party_menu_t final {
 public:
  enum STATE : std::int32_t { kOpen = 0, kOkChosen = 1, kLeaveHandled = -1 };

  class data_t : public base_party_menu_t::data_t {
   public:
    using base_party_menu_t::data_t::data_t;
    // Every filled slot and the first empty one.
    bool enabled() const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }
  };

  class ok_t : public itemlike_data_t {
   public:
    ok_t(system_t& system, std::weak_ptr<STATE> state, std::weak_ptr<menu_node_t> node, bool allowed)
        : system(&system), state(std::move(state)), node(std::move(node)), allowed(allowed ? 1 : 0) {}
    key_t key() const override { return {0, 0}; }
    text_t caption() const override;
    text_t right_text() const override { return {}; }
    bool enabled() const override { return true; }
    D3DCOLOR colour(bool enabled) const override;
    void focus(focus_list_t& focus, int) const override { on_focus(focus); }
    void on_focus(focus_list_t& focus) const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<ok_t>(*this); }

    system_t* system;
    std::weak_ptr<STATE> state;
    std::weak_ptr<menu_node_t> node;
    int text_id = 91;
    std::uint8_t allowed;
  };

  // Mode 0 (command 68): the three slots; mode 1 (command 71): the other valets below them.
  class plugin_t final : public itemlike_plugin_t {
   public:
    explicit plugin_t(int mode);
    float offset(float x, float width, float adjust) override;
    int visible_rows() override;
    int width() override { return 250; }
    text_t title() override;
    text_t header() override;
    void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) override;
    bool has_close_row() override { return true; }
    bool in_battle() override { return false; }
    int on_close(inputter::state_t& input) override;

    int mode;
    data::party_t saved_party;
    data::id_set_t saved_active;
    std::weak_ptr<menu_node_t> node;
    std::shared_ptr<STATE> state = std::make_shared<STATE>(kOpen);
  };
};

class party_in_menu_t final {
 public:
  class data_t : public base_valets_menu_t::data_t {
   public:
    data_t(system_t& system, std::weak_ptr<menu_node_t> node, std::int32_t valet, int target_slot)
        : base_valets_menu_t::data_t(system, std::move(node), valet), target_slot(target_slot) {}
    text_t caption() const override;
    text_t right_text() const override;
    D3DCOLOR colour(bool enabled) const override;
    void make_previews(focus_list_t& list, balloon_viewer_t* balloon) const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }
    int target_slot;
  };

  // The chooser for one slot (the party size: a member to add).
  class plugin_t final : public base_valets_menu_t::plugin_t {
   public:
    explicit plugin_t(int target_slot) : base_valets_menu_t::plugin_t(false), target_slot(target_slot) {}
    float offset(float x, float width, float adjust) override { return x + width + 25 + adjust; }
    text_t title() override;
    void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) override;
    int initial_row() override { return cursor_row; }
    bool has_close_row() override { return true; }
    bool in_battle() override { return false; }
    std::shared_ptr<itemlike_data_t> make_row(const std::weak_ptr<menu_node_t>& node,
                                              const data::valet_entry_t& valet) override;

    int target_slot;
    int cursor_row = -1;
  };
};

// Asks whether to keep the edited party (mode 1: the player chose OK; mode 0: the player left with
// changes) and shows the party each choice would leave, with its figures.
class party_check_menu_t : public menu_node_t, public inputter::node_t {
 public:
  party_check_menu_t(system_t& system, const chain_t& chain, data::party_t saved_party, data::id_set_t saved_active,
                     data::party_t edited_party, data::id_set_t edited_active, int mode);
  ~party_check_menu_t() override;

  void activate(bool first) override;
  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;
  // Y, R and N.
  void input(inputter::state_t& state) override;

  data::party_t saved_party;
  data::id_set_t saved_active;
  data::party_t edited_party;
  data::id_set_t edited_active;
  int mode;
  std::map<std::int32_t, figure_ptr_t> old_panels;
  std::shared_ptr<party_panels_t> panels;
};

}  // namespace sorvane::camp
