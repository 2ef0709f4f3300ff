// The list screens of the camp: one screen class over a list source that fills its rows, row data
// that know their captions, colours, previews and what deciding them does, the small sub-menus a
// row opens (actions, quantities), the organize row and the number keys that register shortcuts or
// decide rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "camp/camp_sounds.h"
#include "camp/item_ordering.h"
#include "camp/makers.h"
#include "camp/menu_node.h"
#include "core/pre_shared.h"
#include "data/records.h"
#include "data/state/containers.h"
#include "data/state/item.h"

namespace sorvane::camp {

class itemlike_menu_t;
class status_viewer_t;

// Text ids of the list screens' fixed rows.
inline constexpr std::int32_t kOrganizeRow = 65;
inline constexpr std::int32_t kCloseRow = 57;
inline constexpr std::int32_t kEmptyRow = 174;
// The rows a quantity list shows at once.
inline constexpr int kQuantityRows = 10;
// The input order of the list screens' number keys: before the menus.
inline constexpr std::int32_t kNumberKeysPriority = static_cast<std::int32_t>(0x80000007u);

// One row of a list screen.
class itemlike_data_t {
 public:
  using key_t = std::pair<std::int32_t, std::int32_t>;
  using text_t = basic_string_t<char>;
  using focus_list_t = menu_node_t::focus_list_t;

  virtual ~itemlike_data_t() = default;
  // The row's identity ({0, 0}: none).
  virtual key_t key() const = 0;
  virtual text_t caption() const = 0;
  // The second column; empty for none.
  virtual text_t right_text() const = 0;
  virtual bool enabled() const = 0;
  // Whether a number key may register the row as a battle shortcut.
  virtual bool shortcut_usable() const { return false; }
  virtual D3DCOLOR colour(bool enabled) const { return enabled ? 0xffffffff : 0xff808080; }
  virtual void focus(focus_list_t& focus, int mode) const = 0;
  // The row came under the cursor.
  virtual void on_focus(focus_list_t& focus) const = 0;
  // A result code for the screen.
  virtual int decide(itemlike_menu_t& screen, menu2::CMenu2Item* item, inputter::state_t& state, bool flag) const = 0;
  virtual std::shared_ptr<itemlike_data_t> clone() const = 0;
};

// An item row over a copy of the item.
class item_data_t : public itemlike_data_t {
 public:
  item_data_t(system_t& system, const data::item_t& item) : system(&system), item(item) {}

  key_t key() const override;
  // "{wearer's face}{family icon}long name".
  text_t caption() const override;
  // "x<count>" for a stack of more than one (or of a kind that stacks), else empty.
  text_t right_text() const override;
  bool enabled() const override { return true; }
  // Items of the kinds 6 to 10, once identified.
  bool shortcut_usable() const override;
  void focus(focus_list_t& focus, int mode) const override;
  void on_focus(focus_list_t& focus) const override { this->focus(focus, 1); }
  int decide(itemlike_menu_t&, menu2::CMenu2Item*, inputter::state_t&, bool) const override { return -1; }
  std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<item_data_t>(*this); }

  // The list and index the item is held at, when it is; the equipment preview reads the element
  // there.
  virtual data::lazy_items_t* held_list() const { return nullptr; }
  virtual std::size_t held_index() const { return data::item_list_t{}.items.size(); }

  system_t* system;
  data::item_t item;
};

// An item row of an element of an item list.
class packed_items_item_data_t : public item_data_t {
 public:
  packed_items_item_data_t(system_t& system, const data::item_t& item, data::lazy_items_t* list, std::size_t index)
      : item_data_t(system, item), list(list), index(index) {}
  std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<packed_items_item_data_t>(*this); }
  data::lazy_items_t* held_list() const override { return list; }
  std::size_t held_index() const override { return index; }

  data::lazy_items_t* list;
  std::size_t index;
};

// The source of a list screen's rows and of its layout.
class itemlike_plugin_t {
 public:
  using text_t = basic_string_t<char>;
  virtual ~itemlike_plugin_t() = default;
  virtual float offset(float x, float width, float adjust) { return x + width + adjust; }
  virtual int visible_rows() { return 15; }
  virtual int width() { return 337; }
  virtual void place(screen_point_t&) {}
  virtual void on_other(menu_node_t&, const menu_ptr_t&) {}
  virtual text_t title() = 0;
  virtual text_t header() { return {}; }
  virtual std::string caption_prefix() { return {}; }
  virtual int empty_text_id() { return kEmptyRow; }
  virtual void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) = 0;
  virtual int initial_row() { return -1; }
  virtual bool has_close_row() { return false; }
  virtual bool marked_cursor() { return false; }
  virtual bool number_keys_decide() { return false; }
  virtual bool alive() { return true; }
  virtual bool rebuild_on_switch() { return false; }
  virtual bool shortcut_keys() { return false; }
  virtual bool uses_balloon() { return true; }
  virtual bool in_battle();
  virtual int organize_mode() { return 0; }
  // The screen sorts the source's list with `sort`; a source that points at an element of it
  // follows that element to its new place.
  virtual void reorder(data::item_list_t&, const std::function<void()>& sort) { sort(); }
  // -2: the screen decides the result.
  virtual int on_close(inputter::state_t&) { return -2; }

  // The list screen sets it before the first fill.
  system_t* system = nullptr;
};

// A source that can be sorted.
class organizable_t {
 public:
  virtual ~organizable_t() = default;
  // The sort codes offered.
  virtual std::vector<int> organize_modes() const;
  // The item list (null when none).
  virtual data::lazy_items_t* list() = 0;
  virtual void organize(int mode);
};

// A source over one item list: a row per element.
class packed_itemlike_plugin_t : public itemlike_plugin_t, public organizable_t {
 public:
  explicit packed_itemlike_plugin_t(data::lazy_items_t& items) : items_(&items) {}
  std::string caption_prefix() override { return "{00}{00}"; }
  void fill(widget::menu::menu_t& menu, itemlike_menu_t& screen) override;
  data::lazy_items_t* list() override { return items_; }
  virtual std::shared_ptr<itemlike_data_t> make_row(const data::item_t& item, std::size_t index) = 0;

 private:
  data::lazy_items_t* items_;
};

// The rows of a list: fills every row of the item list in order.
class belongings_plugin_t : public packed_itemlike_plugin_t {
 public:
  belongings_plugin_t() : packed_itemlike_plugin_t(data::belongings()) {}
};

// Appends a row: caption, right text, enabled and colour from the row; its entry is {row, enabled}.
void add_row(widget::menu::menu_t& menu, std::shared_ptr<const itemlike_data_t> row);
// The quantity list n, n-1 ... 1 (one confirmation row for n = 1 with a confirm id), then the close
// row, with the cursor on the last number. Returns n - 1. Its menu shows kQuantityRows rows. The
// numbers are one run of the menu: a long list holds only the rows around the cursor, so that its
// cost does not grow with n. A count is a 32-bit number: n is taken as at most INT32_MAX.
int quantity_rows(widget::menu::menu_t& menu, std::int64_t n, int format_id, int confirm_id);
// The row data of a row's entry; null for any other entry.
const itemlike_data_t* row_of(const any::CAny& entry);

// The list screen.
class itemlike_menu_t : public menu_node_t, public inputter::node_t, public organizable_t {
 public:
  using decide_hook_t =
      std::function<int(itemlike_menu_t&, menu2::CMenu2Item*, const itemlike_data_t&, inputter::state_t&, bool)>;

  itemlike_menu_t(system_t& system, const chain_t& chain, std::unique_ptr<itemlike_plugin_t> source,
                  decide_hook_t decide_hook);
  ~itemlike_menu_t() override;

  void activate(bool first) override;
  bool alive() override { return source->alive(); }
  float offset(float x, float width, float adjust) override { return source->offset(x, width, adjust); }
  void on_other(menu_node_t& screen, const menu_ptr_t& m) override { source->on_other(screen, m); }
  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_cancel(inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;
  void on_switch_player(int player) override;
  // The number keys.
  void input(inputter::state_t& state) override;

  std::vector<int> organize_modes() const override { return organize_offer; }
  data::lazy_items_t* list() override;
  void organize(int mode) override;

  // Whether the organize row is shown now (Shift held or the sort setting).
  bool organize_row_shown();
  // Gives the organize row the marked colour (after a sort).
  void mark_organize_row();
  // A number key's slot (0 to 9) for the row under the cursor: the row's key is put in the slot and
  // taken from any other; a slot that holds it already is cleared.
  void register_shortcut(int slot);

  std::unique_ptr<itemlike_plugin_t> source;
  std::shared_ptr<void> balloon_hold;
  decide_hook_t decide_hook;
  screen_point_t position;
  std::vector<int> organize_offer;
};

// The decide of a list screen whose rows decide for themselves.
itemlike_menu_t::decide_hook_t row_decide_hook();

// A row's sub-menu: keeps a copy of the row it was opened for.
class itemlike_submenu_t : public menu_node_t {
 public:
  itemlike_submenu_t(system_t& system, const chain_t& chain, std::shared_ptr<itemlike_data_t> row)
      : menu_node_t(system, chain), row(std::move(row)) {}
  std::shared_ptr<itemlike_data_t> row;
};

// A row's sub-menu of commands (int entries): deciding one acts, focusing one previews.
class itemlike_submenu_ex : public itemlike_submenu_t {
 public:
  using itemlike_submenu_t::itemlike_submenu_t;
  virtual int act(int command, inputter::state_t& state, bool flag) = 0;
  virtual void focus_command(int command, focus_list_t& focus) = 0;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;
};

// After a change of the game data: the save point is built anew and nothing is left pending.
void commit_game_data_change();

// The camp's status panel, null when it has none.
std::shared_ptr<status_viewer_t> status_of(system_t& system);
// The status panel's preview of the item raised by the levels, worn by nobody yet.
std::shared_ptr<void> raised_preview(status_viewer_t& status, const data::item_t& item, int levels);
// The targets of an item action (command 99, 100 or 101): the action's skill combined with the
// item's own skill (identified stackable items).
void add_item_action_preview(system_t& system, io_t& io, const data::item_t& item, int command,
                             menu_node_t::focus_list_t& focus);
// A refining item's effect row: of this kind, with the levels it adds in its parameter 0 and the
// kind of equipment it raises (7 weapon, 8 protector) in its parameter 1.
inline constexpr std::int32_t kRefiningEffect = 14;
inline std::int32_t refining_amount(const data::skill_record_t& effect) { return effect.param(0); }
inline std::int32_t refining_target_kind(const data::skill_record_t& effect) { return effect.param(1); }
// The stats of the active player with the weapon or protector a refining item (a stackable item
// whose effect is of kind 14) would raise, when it would change its level.
void add_refine_preview(system_t& system, io_t& io, const data::item_t& item, menu_node_t::focus_list_t& focus);
// The icon number of the face of the unit wearing a piece of equipment; 0 for other items and for
// equipment nobody wears.
int wearer_icon(const data::item_t& item);
// The icon number of the item's family (its kind's family id, else the item id, in btImage).
int family_icon(const data::item_t& item);
// "<title> <count>/<limit>" of the belongings.
basic_string_t<char> title_with_room(int id);
// Lists stand beside the command menu's centre.
void place_centred(screen_point_t& position, int width);
// The sub-menus of numbers page through them with left and right.
menu2::Input_ID page_with_left_right(menu2::Input_ID id);

// Opens a row's sub-menu beside the list for the decided row and marks the row: "se001" when the
// sub-menu has rows to choose (built says so), "se003" when not or when it did not open.
template <class Menu, class Built>
void open_row_submenu(itemlike_menu_t& screen, menu2::CMenu2Item* item, const itemlike_data_t& row,
                      inputter::state_t& state, Built built) {
  system_t& system = *screen.system;
  const node_t::chain_t chain = screen.chain;
  std::shared_ptr<menu_node_t> child;
  const bool open = screen.open_child(
      [&]() -> std::shared_ptr<node_t> {
        child = pre_shared::make_shared<Menu>(system, chain, row.clone());
        return child;
      },
      state);
  if (open && item != nullptr) item->SetMarkedColor();
  const std::shared_ptr<Menu> opened = as_screen<Menu>(child);
  play_cue(open && opened && built(*opened) ? "se001" : "se003");
}

}  // namespace sorvane::camp
