// The lists whose rows are the player's valets (the valet list, the party lists, the youkon list):
// the row family that shows one valet with its profile in the help balloon, the source that lists
// every owned valet in file order (party members first when asked), and the valet list itself
// (command 95), which only shows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "camp/item_list.h"
#include "data/state/containers.h"

namespace sorvane::camp {

class balloon_viewer_t;

// The sort key of a valet without btUnit record: after every other.
inline constexpr std::int32_t kNoRecordKey = 0x7FFFFFFF;
// The text of the list's second column.
inline constexpr int kValetHeader = 189;
// The empty-list text of the youkon, youriki and build-up lists.
inline constexpr int kNoValetsRow = 175;
// A party member's colour in the lists that show every valet.
inline constexpr D3DCOLOR kPartyMemberColour = 0xFFFFA060;

class valetslike_menu_t final {
 public:
  // A row that shows one valet (or one party slot).
  class data_t : public itemlike_data_t {
   public:
    data_t(system_t& system, std::weak_ptr<menu_node_t> node, std::int32_t valet_id)
        : system(&system), node(std::move(node)), valet_id(valet_id) {}

    key_t key() const override { return {valet_id, 0}; }
    // The valet's name.
    text_t caption() const override;
    // The valet's level; empty for id 0 or a valet not owned.
    text_t right_text() const override;
    bool enabled() const override { return true; }
    void focus(focus_list_t& focus, int) const override { on_focus(focus); }
    // Puts the previews up and keeps copies of them until the next focus.
    void on_focus(focus_list_t& focus) const override;
    int decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t&, bool) const override { return -1; }
    // The valet view of the help balloon.
    virtual void make_previews(focus_list_t& list, balloon_viewer_t* balloon) const;

    system_t* system;
    mutable std::vector<std::shared_ptr<void>> previews;
    std::weak_ptr<menu_node_t> node;
    std::int32_t valet_id;
  };
};

class base_valets_menu_t final {
 public:
  // A row for one owned valet.
  class data_t : public valetslike_menu_t::data_t {
   public:
    data_t(system_t& system, std::weak_ptr<menu_node_t> node, std::int32_t valet)
        : valetslike_menu_t::data_t(system, std::move(node), valet), row_valet(valet) {}
    key_t key() const override { return {row_valet, 0}; }
    std::int32_t row_valet;
  };

  // Lists every owned valet: in file order (valets without record last), party members first in
  // party order when party_first is set.
  class plugin_t : public itemlike_plugin_t {
   public:
    explicit plugin_t(bool party_first) : party_first(party_first ? 1 : 0) {}
    text_t header() override;
    void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) override;
    virtual std::shared_ptr<itemlike_data_t> make_row(const std::weak_ptr<menu_node_t>& node,
                                                      const data::valet_entry_t& valet) = 0;

    std::uint8_t party_first;
  };
};

// The owned valets in the order of the lists.
std::vector<std::int32_t> listed_valets(bool party_first);

class valet_menu_t final {
 public:
  class data_t : public base_valets_menu_t::data_t {
   public:
    using base_valets_menu_t::data_t::data_t;
    // "<party position>`{00}name" for a party member, "{00}name" for the others.
    text_t caption() const override;
    // Grey outside the party, and in a battle for a member not on the field.
    D3DCOLOR colour(bool enabled) const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }
  };

  // The valet list: shows, decides nothing.
  class plugin_t final : public base_valets_menu_t::plugin_t {
   public:
    plugin_t() : base_valets_menu_t::plugin_t(true) {}
    int visible_rows() override;
    int width() override { return 250; }
    void on_other(menu_node_t& screen, const menu_ptr_t& menu) override;
    text_t title() override;
    bool has_close_row() override { return false; }
    bool in_battle() override { return false; }
    std::shared_ptr<itemlike_data_t> make_row(const std::weak_ptr<menu_node_t>& node,
                                              const data::valet_entry_t& valet) override;
  };
};

// The valet's level as a row shows it; empty for id 0 or a valet not owned.
basic_string_t<char> valet_level_text(std::int32_t valet);

}  // namespace sorvane::camp
