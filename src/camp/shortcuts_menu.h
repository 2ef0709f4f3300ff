// The shortcut list: the ten shortcut slots (numbered 1 to 9, then 0) with what each holds: an item
// of the belongings (used, equipped, unequipped, acted with, or used on a target chosen in the next
// list), an item no longer carried, nothing, or a skill of the skill, deviltry or reposition lists.
// A number key decides the slot's row; a decided entry that acts closes the whole camp. Opened by
// command 64 and by the battle's shortcut editor.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "camp/item_list.h"
#include "camp/skill_menus.h"

namespace sorvane::camp {

using skill_ids_t = std::vector<std::int32_t>;
// The first skill whose btSkill record (found by its exact id) bears the flag bit 7 of its byte 80,
// the one a shortcut of the flagged skills stands for; skills without a record are passed; last
// when none.
skill_ids_t::const_iterator first_flagged_shortcut(skill_ids_t::const_iterator first, skill_ids_t::const_iterator last);

class shortcuts_menu_t final {
 public:
  // Every row of the list: the number its slot shows.
  class common_data_t {
   public:
    virtual ~common_data_t() = default;
    std::int32_t number = 0;
  };

  // An entry whose item is in the belongings; what deciding it does is classified once.
  class have_data_t final : public item_data_t, public common_data_t {
   public:
    have_data_t(system_t& system, const data::item_t& item, std::size_t index, std::int32_t number);
    text_t caption() const override;
    bool enabled() const override { return action_kind() != 1; }
    void on_focus(focus_list_t& focus) const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<have_data_t>(*this); }
    data::lazy_items_t* held_list() const override { return list; }
    std::size_t held_index() const override { return index; }

    // 1 none; 2 transfer, 4 extra and 11 appraisal target lists; 5 use; 6 equip; 7 unequip;
    // 8, 9, 10 item actions 0, 1, 2.
    int action_kind() const;

    data::lazy_items_t* list;
    std::size_t index;
    mutable int action = 0;
  };

  // An entry whose item is no longer carried: shown, never decided.
  class devoid_data_t final : public item_data_t, public common_data_t {
   public:
    devoid_data_t(system_t& system, const data::item_t& item, std::int32_t number);
    text_t caption() const override;
    bool enabled() const override { return false; }
    void on_focus(focus_list_t& focus) const override;
    int decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t&, bool) const override { return -1; }
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<devoid_data_t>(*this); }
  };

  // An entry whose id names nothing.
  class empty_data_t final : public itemlike_data_t, public common_data_t {
   public:
    empty_data_t(system_t& system, std::int32_t number) : system(&system) { this->number = number; }
    key_t key() const override { return {0, 0}; }
    text_t caption() const override;
    text_t right_text() const override { return {}; }
    bool enabled() const override { return false; }
    void focus(focus_list_t&, int) const override {}
    void on_focus(focus_list_t&) const override {}
    int decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t&, bool) const override { return -1; }
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<empty_data_t>(*this); }

    system_t* system;
  };

  // A skill entry over the row of the list the skill comes from: shown always, chosen and
  // previewed only while the skill is available.
  template <class Menu>
  class skill_data_t final : public Menu::data_t, public common_data_t {
   public:
    using row_t = typename Menu::data_t;
    using text_t = itemlike_data_t::text_t;
    using focus_list_t = itemlike_data_t::focus_list_t;
    template <class... Args>
    skill_data_t(std::int32_t number, bool available, Args&&... args)
        : row_t(std::forward<Args>(args)...), available(available ? 1 : 0) {
      this->number = number;
    }
    text_t caption() const override { return slot_caption(number, row_t::caption()); }
    bool enabled() const override { return available != 0 && row_t::enabled(); }
    void on_focus(focus_list_t& focus) const override {
      if (available != 0) row_t::on_focus(focus);
    }
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<skill_data_t>(*this); }

    std::uint8_t available = 0;
  };

  // The ten slots.
  class plugin_t final : public itemlike_plugin_t {
   public:
    // The slot the cursor starts on.
    explicit plugin_t(int slot) : next_cursor(slot) {}
    void place(screen_point_t& position) override { position = {160, 140}; }
    text_t title() override;
    void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) override;
    int initial_row() override { return std::exchange(next_cursor, -1); }
    bool number_keys_decide() override { return true; }
    bool rebuild_on_switch() override { return true; }
    bool uses_balloon() override { return false; }
    int next_cursor;
  };

  // "<number> {00}<text>".
  static itemlike_data_t::text_t slot_caption(std::int32_t number, const itemlike_data_t::text_t& text);
};

}  // namespace sorvane::camp
