// The three skill lists of the camp: the player's own skills (command 50), the deviltry skills the
// party can use (51) and the reposition skills (78). In a running battle deciding a row starts the
// skill as the player's turn; outside one it does nothing. Every row may be put on a shortcut key.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "camp/item_list.h"
#include "data/records.h"

namespace sorvane::camp {

// The shortcut identity every skill flagged in byte 80 bit 7 shares.
inline constexpr std::int32_t kFlaggedSkillKey = 0x10000001;

// The btSkill record of exactly the id (null when the table lacks it).
data::skill_record_t exact_skill_record(std::int32_t id);
// Whether the skill is one of those that share kFlaggedSkillKey.
bool is_flagged_skill(const data::skill_record_t& record);
// Whether the difficulty the scenario set makes every skill cost nothing.
bool skills_cost_nothing();

// What the three rows share: the skill's name, its help and targets under the cursor.
class skill_row_t : public itemlike_data_t {
 public:
  skill_row_t(system_t& system, std::int32_t skill_id)
      : system(&system), skill_id(skill_id), record(exact_skill_record(skill_id)) {}
  key_t key() const override { return {skill_id, 0}; }
  text_t caption() const override;
  text_t right_text() const override { return {}; }
  bool shortcut_usable() const override { return true; }
  void focus(focus_list_t& focus, int) const override { on_focus(focus); }
  void on_focus(focus_list_t& focus) const override;

  system_t* system;
  std::int32_t skill_id;
  data::skill_record_t record;

 protected:
  // The balloon's view of the skill.
  void skill_help(focus_list_t& focus) const;
};

// What the three skill lists' plugins share: the number keys set shortcuts, and the row to open on
// once (`next_cursor`, -1 for the list's own choice) is taken by the next build.
class skill_list_plugin_t : public itemlike_plugin_t {
 public:
  int initial_row() override { return std::exchange(next_cursor, -1); }
  bool shortcut_keys() override { return true; }
  int next_cursor = -1;
};

class skill_menu_t final {
 public:
  class data_t : public skill_row_t {
   public:
    data_t(system_t& system, std::int32_t skill_id);
    key_t key() const override;
    text_t right_text() const override;
    bool enabled() const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }

    std::uint8_t zero_cost = 0;
  };
  class plugin_t final : public skill_list_plugin_t {
   public:
    text_t title() override;
    text_t header() override;
    void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) override;
    bool rebuild_on_switch() override { return true; }
  };
};

class devil_menu_t final {
 public:
  class data_t : public skill_row_t {
   public:
    data_t(system_t& system, std::int32_t skill_id, bool usable)
        : skill_row_t(system, skill_id), usable(usable ? 1 : 0) {}
    text_t right_text() const override;
    bool enabled() const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }

    std::uint8_t usable = 0;
  };
  class plugin_t final : public skill_list_plugin_t {
   public:
    text_t title() override;
    text_t header() override;
    void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) override;
    bool rebuild_on_switch() override { return true; }
  };
};

class repos_menu_t final {
 public:
  class data_t : public skill_row_t {
   public:
    using skill_row_t::skill_row_t;
    bool enabled() const override;
    void on_focus(focus_list_t& focus) const override;
    int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const override;
    std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<data_t>(*this); }
  };
  class plugin_t final : public skill_list_plugin_t {
   public:
    text_t title() override;
    void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) override;
  };
};

// Whether a btSkill record is a reposition skill (byte 78 bit 0x20).
bool is_reposition_skill(const data::skill_record_t& record);
// Whether any valet is active (the reposition skills need one).
bool has_active_valet();

}  // namespace sorvane::camp
