// The save and load screens: pages of ten slot cells with a tab bar, a small menu to switch between
// saving and loading, a command menu to copy, move and delete saves, and a bin to drop saves on.
// Both are one class on the top-level menu stack that differs only in what deciding a slot does,
// which slots may be decided, and the page count (10 for saving, 12 for loading: "Auto" and "中断").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu2/appearance/cursor_appearance.h"
#include "menu2/appearance/frame_images.h"
#include "menu2/grid/grid_menu.h"
#include "menu2/grid/grid_menu_owner.h"
#include "saveload/outline_planes.h"
#include "saveload/save_load_layout.h"
#include "saveload/slot_rules.h"
#include "system/system_menu.h"

class D3DFont;

// What one cell shows, cached per slot until the next refresh.
struct slot_record_t {
  struct line_t {
    std::string text;
    float x = 0, y = 0;
  };
  bool valid = false;
  bool selectable = false;
  short mark = 1;  // 1 plain, 4 quick slot, 5 newest
  int slot = 0;
  std::array<line_t, 5> lines;  // number, title, comment, date, mark text
  menu2::texture_ptr thumbnail;
  bool point = false;
  menu2::texture_ptr mark_image;
  float rect[4] = {0, 0, 0, 0};
};

class save_load_menu2_t : public save_load_menu_t {
 public:
  // initial_page below 12 is shown first; any other value shows the newest save's page.
  save_load_menu2_t(bool system_menu, int kind, bool force_switch, int initial_page, int last_normal_page);
  ~save_load_menu2_t() override;
  save_load_menu2_t(const save_load_menu2_t&) = delete;
  save_load_menu2_t& operator=(const save_load_menu2_t&) = delete;

  // Builds the menus and shows the first page (the cursor cell of its page menu when given).
  void Build(std::optional<menu2::Cell> cursor);

  // Deciding a slot in the normal mode; a negative slot leaves the screen.
  virtual void Execute(int slot) = 0;
  virtual bool IsSlotSelectable(int slot, bool valid) const;
  virtual std::string GetCaption() const { return std::string(); }

  void OnDecide(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell) override;

  // The tab bar's hooks: the screen owns its top-level menu, which is the tab bar.
  bool pointer_hook(menu2::CMenu2& m, POINT point, menu2::Cell hit, int kind) override;
  menu2::Input_ID input_hook(menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool pointer, bool query) override;
  bool vets_input() const override { return true; }
  void advance_hook(menu2::CMenu2& m, double step) override;
  void item_draw_hook(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p) override;
  void draw_after_hook(const menu2::CMenu2& m, bool frame_only) override;

  // Shows the page (built on first show); returns its menu entry.
  std::shared_ptr<menu2::CMenu2>& ShowPage(int page);
  bool SwitchScreen(int kind);
  // The page of the newest save; also sets the newest and newest automatic slots.
  int FindNewestSlots();
  bool SetMode(int mode, bool refresh, int source);
  void ActOnSlot(int slot, int return_mode);

  // The cursor bar of the tab bar and the page menus.
  static std::shared_ptr<menu2::CCursorAppearance> MakeCursorAppearance();
  // The item's colour, shown at once: its revision is raised so that every drawer sees the change.
  static void SetItemColourNow(menu2::CMenu2Item& item, D3DCOLOR colour);
  // Drops the menu's help tip and has the toolkit forget where the pointer was.
  static void ClearMenuHover(menu2::CMenu2& menu);
  // The panel's frame of a screen of that kind and layout.
  static std::shared_ptr<menu2::CFrameAppearance> MakeFrameAppearance(int kind, int page_count,
                                                                      const saveload::save_load_layout_t& layout);

  // Reading the state (the tests and the drawing do).
  int kind() const { return kind_; }
  int mode() const { return mode_; }
  int current_page() const { return current_page_; }
  int last_normal_page() const { return last_normal_page_; }
  int page_count() const { return page_count_; }
  int source_slot() const { return source_slot_; }
  int target_slot() const { return target_slot_; }
  int load_mark() const { return load_mark_; }
  int dragged_slot() const { return drag_.slot; }
  bool switch_available() const { return switch_available_; }
  const std::string& prompt() const { return prompt_; }
  const saveload::save_load_layout_t& layout() const { return layout_; }
  menu2::CMenu2* page_menu() const;
  menu2::CMenu2* mode_menu() const { return mode_menu_.get(); }
  menu2::CMenu2* command_menu() const { return command_menu_.get(); }
  menu2::CMenu2& tab_bar() { return menu(); }
  const slot_record_t* record(int slot) const;
  const std::map<int, slot_record_t>& records() const { return records_; }

  // Input handling (the hooks of the menus).
  menu2::Input_ID HandleCommonInput(menu2::Input_ID id, bool repeat, bool pointer);
  menu2::Input_ID OnTabBarInput(menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool pointer);
  menu2::Input_ID OnPageInput(int page, menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool pointer);
  menu2::Input_ID OnModeMenuInput(menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool pointer);
  menu2::Input_ID OnCommandMenuInput(menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool pointer);
  void OnPageDecide(int page, menu2::CMenu2& m, bool decided, const menu2::Cell* cell);
  void OnModeMenuDecide(menu2::CMenu2& m, bool decided, const menu2::Cell* cell);
  void OnCommandMenuDecide(menu2::CMenu2& m, bool decided, const menu2::Cell* cell);
  void OnCancel();
  void OnTabBarHover(const menu2::Cell& cell);
  void OnAdvance(double step);

  // What a question asks about, kept by its own answer: the slot (the target), the source of a
  // copy or move, and the mode to go back to (-1: none).
  struct confirm_t {
    int slot = -1;
    int source = -1;
    int return_mode = -1;
  };
  void FinishDelete(const confirm_t& c, int button);
  void FinishCopy(const confirm_t& c, int button);
  void FinishMove(const confirm_t& c);

 protected:
  void SetTargetSlot(int slot) { target_slot_ = slot; }
  void SetLoadMark(int slot) { load_mark_ = slot; }
  // After a save the screen stays: the cells are read again so the new save shows.
  void RefreshCells();

 private:
  struct drag_t {
    bool armed = false;
    bool pressed = false;
    POINT press{0, 0};
    menu2::Cell cell{-1, -1};
    int kind = 0;
    int return_mode = 0;
    int slot = -1;
    float grab[2] = {0, 0};
    bool over_bin = false;
  };
  // The cursor bar of the tab bar and the page menus: the standard bar, its quad starting at the
  // cell's corner.
  class cursor_appearance_t;
  // The panel's frame: the standard frame, then the screen's lines between the slot cells and
  // between the tabs.
  class frame_appearance_t;

  // The owners of the screen's other menus: each hands the hooks its menu has to the screen.
  class panel_owner_t;
  class mode_menu_owner_t;
  class command_menu_owner_t;
  class page_owner_t;

  // A menu of the screen made by the top-level menus' factory, in the screen's widget group.
  std::shared_ptr<menu2::CMenu2> MakeGroupedMenu(float x, float y, float w, float h, menu2::grid_menu_owner_t* owner);
  void CentreTitleBesidePanel();
  void BuildPage(int page);
  void BuildSlotCell(slot_record_t& record, menu2::CMenu2& page, int slot, short mark);
  void PlaceLines(slot_record_t& record) const;
  void RecolourCommands();
  void RebuildPages();
  void EnterMode(int mode, bool refresh);
  // The mode with nothing marked (`refresh`: the cells read again).
  void ReturnTo(int mode, bool refresh);
  // After a copy or move: back to the mode it came from, or (when it failed) to choosing another target.
  void AfterCopyOrMove(const confirm_t& c, bool done, int source_mode, int target_mode);
  // The value of a decided item of the two small menus; nothing after a cancel or a refusal.
  std::optional<int> SmallMenuValue(menu2::CMenu2& m, bool decided, const menu2::Cell* cell);
  void FocusMenu(menu2::CMenu2* m, bool pointer);
  // The input of the two small menus: Shift+Tab and Tab focus `previous` and `next`.
  menu2::Input_ID SmallMenuInput(menu2::Input_ID id, bool repeat, bool pointer, menu2::CMenu2* previous,
                                 menu2::CMenu2* next);
  void Warp(menu2::CMenu2& m, bool pointer);
  void PageKeys();
  void DeleteKey();
  void Drag();
  void EndDrag();
  // The page cell under the pointer while the screen's menus are the front group; none under a
  // question or a notice, whose pointer is the box's.
  menu2::Cell HoveredPageCell(POINT p);
  void Play(const char* cue) const;
  void Ask(const std::string& text, std::function<void(int)> callback);
  std::string SlotTitle(int slot) const;
  int DisplayNumber(int slot) const;

  // Drawing.
  void DrawSlotItem(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p);
  void DrawSlotCell(float x, float y, const float size[2], int state, const slot_record_t& record, bool floating,
                    D3DCOLOR colour) const;
  void DrawText(const D3DFont* font, const std::string& text, float x, float y, D3DCOLOR colour,
                D3DCOLOR outline) const;
  void DrawPageTab(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p) const;
  void DrawCommandItem(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p) const;
  void DrawCaptionOverlay(const menu2::CMenu2& m);
  void DrawDraggedSlot(const menu2::CMenu2& m) const;

  int kind_;
  int page_count_;
  saveload::save_load_layout_t layout_;
  bool force_switch_;
  bool switch_available_ = false;
  bool valid_initial_page_ = false;
  std::unique_ptr<panel_owner_t> panel_owner_;
  std::unique_ptr<mode_menu_owner_t> mode_menu_owner_;
  std::unique_ptr<command_menu_owner_t> command_menu_owner_;
  std::vector<std::unique_ptr<page_owner_t>> page_owners_;  // one a page, kept while the screen lives
  std::shared_ptr<menu2::CMenu2> panel_, mode_menu_, command_menu_;
  std::vector<std::shared_ptr<menu2::CMenu2>> pages_;
  std::map<int, slot_record_t> records_;
  int newest_slot_ = -1, newest_auto_slot_ = -1;
  int current_page_;
  int last_normal_page_;
  std::array<bool, 12> previous_keys_{};
  std::array<std::shared_ptr<D3DFont>, 5> line_fonts_;
  mutable saveload::outline_planes_t outlines_;  // the slot texts' outlines, drawn once
  std::shared_ptr<D3DFont> prompt_font_;
  menu2::texture_ptr title_image_, new_image_, quick_image_, bin_image_, empty_image_;
  bool empty_image_tried_ = false;  // a missing image is looked for once
  float title_left_ = 0, title_top_ = 0;
  int bin_rect_[4] = {0, 0, 0, 0};
  drag_t drag_;
  int mode_ = saveload::kModeNormal;
  std::string prompt_;
  int source_slot_ = -1;
  int target_slot_ = -1;
  int load_mark_ = -1;
};

class save_menu_t : public save_load_menu2_t {
 public:
  save_menu_t(bool system_menu, bool force_switch, int initial_page, int last_normal_page);
  void Execute(int slot) override;
};

class load_menu_t : public save_load_menu2_t {
 public:
  load_menu_t(bool system_menu, bool force_switch, int initial_page, int last_normal_page);
  void Execute(int slot) override;
};

std::shared_ptr<save_menu_t> MakeSaveMenu(bool system_menu, bool force_switch);
std::shared_ptr<load_menu_t> MakeLoadMenu(bool system_menu);
std::shared_ptr<save_menu_t> MakeSaveMenuAt(bool system_menu, bool force_switch, int initial_page, int last_normal_page,
                                            std::optional<menu2::Cell> cursor);
std::shared_ptr<load_menu_t> MakeLoadMenuAt(bool system_menu, bool force_switch, int initial_page, int last_normal_page,
                                            std::optional<menu2::Cell> cursor);
// Closes an open save or load screen; false when none is open.
bool CloseSaveLoadMenu();
// The save and load screens' start: the makers for the system menu and OpenSaveMenu/OpenLoadMenu,
// and the slots' thumbnail files for the save snapshot. Their stop closes an open screen first.
void StartSaveLoadScreens();
void StopSaveLoadScreens();
