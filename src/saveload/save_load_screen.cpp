/*
 * Runs the save screen and the load screen as one grouped set of menus: a tab bar, a background
 * panel, a mode menu, a command menu and slot pages that are built when first shown. Toolkit hooks
 * reach the screen through small owner objects, except for the tab bar, whose hooks are the
 * screen's own. The constructor only prepares owners and layout; Build must follow before the
 * screen is used. A decided slot ends in Execute, whose callback closes or refreshes the screen,
 * and the makers at the end are registered for other code to call.
 */
#include "saveload/save_load_screen.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "adv/process/system_flags.h"
#include "adv/system/save_snapshot.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "menu2/appearance/frame_appearance.h"
#include "menu2/font/make_font.h"
#include "save/save_image.h"
#include "save/save_paths.h"
#include "save/slot_table.h"
#include "save/thumbnail_file.h"
#include "saveload/save_thumbnails.h"
#include "system/message_box.h"
#include "system/system_flows.h"
#include "system/system_services.h"

using namespace saveload;

namespace {

constexpr D3DCOLOR kLit = 0xff7ff4ff, kWhite = 0xffffffff, kGrey = 0xff808080;
constexpr int kSwitchToLoad = 0, kSwitchToSave = 1, kBack = 2;
// The label flag of the small menus' items.
constexpr int kLabelItem = 0x10000;
// The panel's one item: drawn dim, never selected or decided.
constexpr int kPanelItem = 26;
// The font kind of the screen's menus.
constexpr int kMenuFontKind = 2;

// The tab of a page in a colour, shown at once.
void SetTabColour(menu2::CMenu2& tabs, int page, D3DCOLOR colour) {
  // SelectColumn also steers Items(), so the loop touches only this page's column. If the column
  // can't be selected, nothing is recoloured.
  if (!tabs.SelectColumn(page)) return;
  for (menu2::CMenu2Item& item : tabs.Items()) save_load_menu2_t::SetItemColourNow(item, colour);
}

// The tab bar and the page menus draw the standard frame with a border of 18 by 18 (the margins
// are the frame picture's own) and the screen's cursor bar.
void UseScreenFrame(menu2::CMenu2& m) {
  m.SetCursorAppearance(save_load_menu2_t::MakeCursorAppearance());
  auto* frame = dynamic_cast<menu2::CStandardFrameAppearance*>(m.frameLook.get());
  // The look may be of another class, in which case the cast gives null and the frame is left
  // alone. A border that is already 18 by 18 returns early too, so the changed mark is set only
  // when there is something to update.
  if (!frame || (frame->border[0] == 18 && frame->border[1] == 18)) return;
  frame->border[0] = frame->border[1] = 18;
  frame->changed = true;
}

// The integer travels inside the item as a CAny, which keeps an item's meaning independent of its
// text and its row.
menu2::CMenu2Item Label(const char* utf8, D3DCOLOR colour, int value, int flags = kLabelItem) {
  return menu2::CMenu2Item(flags, GameText(utf8), colour, any::CAny(value));
}

}  // namespace

void save_load_menu2_t::SetItemColourNow(menu2::CMenu2Item& item, D3DCOLOR colour) {
  item.SetColor(colour);
  item.Touch();
}

// Besides the menu's own hover, the pointer position remembered by the widget root is replaced
// with the kNoPointer marker, so the old position is not kept there.
void save_load_menu2_t::ClearMenuHover(menu2::CMenu2& menu) {
  menu.hover.Reset();
  menu2::CWidgets::Root().lastPointer = POINT{menu2::CWidgets::kNoPointer, menu2::CWidgets::kNoPointer};
}

// The panel behind everything: its frame, then the title, the prompt and the bin over it.
class save_load_menu2_t::panel_owner_t final : public menu2::grid_menu_owner_t {
 public:
  explicit panel_owner_t(save_load_menu2_t& screen) : screen_(screen) {}
  void draw_after_hook(const menu2::CMenu2& m, bool frame_only) override {
    // A frame-only pass skips the overlay, so the title, prompt and bin are drawn only in the pass
    // that includes the panel's contents.
    if (!frame_only) screen_.DrawCaptionOverlay(m);
  }

 private:
  // A plain reference is enough because the screen owns this object; the screen's destructor
  // detaches the menus from their owners before either goes away.
  save_load_menu2_t& screen_;
};

// The save/load switch and "戻る".
class save_load_menu2_t::mode_menu_owner_t final : public menu2::grid_menu_owner_t {
 public:
  explicit mode_menu_owner_t(save_load_menu2_t& screen) : screen_(screen) {}
  void decide_hook(menu2::CMenu2& m, bool decided, const menu2::Cell* cell, bool) override {
    screen_.OnModeMenuDecide(m, decided, cell);
  }
  menu2::Input_ID input_hook(menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool pointer, bool query) override {
    // A query is answered with kInputNone here and never reaches the screen's handler, so merely
    // asking about an input can't trigger its action. The command menu, the pages and the tab bar
    // follow the same rule.
    return query ? menu2::kInputNone : screen_.OnModeMenuInput(m, id, repeat, pointer);
  }
  bool vets_input() const override { return true; }
  void draw_after_hook(const menu2::CMenu2& m, bool) override { screen_.DrawDraggedSlot(m); }

 private:
  save_load_menu2_t& screen_;
};

// Copy, move, delete.
class save_load_menu2_t::command_menu_owner_t final : public menu2::grid_menu_owner_t {
 public:
  explicit command_menu_owner_t(save_load_menu2_t& screen) : screen_(screen) {}
  void decide_hook(menu2::CMenu2& m, bool decided, const menu2::Cell* cell, bool) override {
    screen_.OnCommandMenuDecide(m, decided, cell);
  }
  menu2::Input_ID input_hook(menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool pointer, bool query) override {
    return query ? menu2::kInputNone : screen_.OnCommandMenuInput(m, id, repeat, pointer);
  }
  bool vets_input() const override { return true; }
  void item_draw_hook(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p) override {
    screen_.DrawCommandItem(m, p);
  }
  void draw_after_hook(const menu2::CMenu2& m, bool) override { screen_.DrawDraggedSlot(m); }

 private:
  save_load_menu2_t& screen_;
};

// One page of slot cells. A page menu rebuilt while its own hook runs lives on until the hook
// returns, still owned by its page's owner.
class save_load_menu2_t::page_owner_t final : public menu2::grid_menu_owner_t {
 public:
  page_owner_t(save_load_menu2_t& screen, int page) : screen_(screen), page_(page) {}
  void decide_hook(menu2::CMenu2& m, bool decided, const menu2::Cell* cell, bool) override {
    screen_.OnPageDecide(page_, m, decided, cell);
  }
  menu2::Input_ID input_hook(menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool pointer, bool query) override {
    return query ? menu2::kInputNone : screen_.OnPageInput(page_, m, id, repeat, pointer);
  }
  bool vets_input() const override { return true; }
  void item_draw_hook(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p) override {
    screen_.DrawSlotItem(m, p);
  }
  void draw_after_hook(const menu2::CMenu2& m, bool) override { screen_.DrawDraggedSlot(m); }

 private:
  save_load_menu2_t& screen_;
  // The page's index, fixed for the owner's lifetime. It tells the screen which page a decision or
  // an input came from, since the pages share the same handlers.
  int page_;
};

save_load_menu2_t::save_load_menu2_t(bool system_menu, int kind, bool force_switch, int initial_page,
                                     int last_normal_page)
    : save_load_menu_t(system_menu),
      kind_(kind),
      page_count_(PageCountOf(kind)),
      force_switch_(force_switch),
      current_page_(initial_page),
      last_normal_page_(last_normal_page) {
  panel_owner_ = std::make_unique<panel_owner_t>(*this);
  mode_menu_owner_ = std::make_unique<mode_menu_owner_t>(*this);
  command_menu_owner_ = std::make_unique<command_menu_owner_t>(*this);
  // Owners are made once per page and outlive the page menus, so a page can be dropped and rebuilt
  // with the same owner.
  for (int page = 0; page < page_count_; ++page) page_owners_.push_back(std::make_unique<page_owner_t>(*this, page));
  // Paired with ReleaseSlotBase at the end of the destructor, so the hold lasts for the whole life
  // of the screen.
  HoldSlotBase();
  const int ox = static_cast<int>(GameRect.left), oy = static_cast<int>(GameRect.top);
  layout_ = MakeSaveLoadLayout(ScreenScale, ox, oy, page_count_, ScreenWidth);
  // The flag looked up is that of the opposite screen: a save screen asks whether loading is
  // allowed, and a load screen whether saving is. Outside the system menu the switch is off unless
  // force_switch is set, which skips the flag here.
  const int other = kind == kSaveScreen ? kSystemFlagLoadAllowed : kSystemFlagSaveAllowed;
  switch_available_ = force_switch || (system_menu && GetSystemFlag(other));
  // The vector gets its full size once, with empty entries standing for pages not built yet.
  // ShowPage holds a reference to an entry while BuildPage fills it, so resizing later could leave
  // that reference dangling.
  pages_.resize(static_cast<std::size_t>(page_count_));
}

save_load_menu2_t::~save_load_menu2_t() {
  // The menus go before the base's widget and lose their owners first, so that none the toolkit
  // still holds calls into this screen. (The tab bar's hooks are this screen's own: from here on
  // they are the base's.)
  for (auto& page : pages_)
    if (page) page->SetOwner(nullptr);
  for (const auto& m : {panel_, mode_menu_, command_menu_})
    if (m) m->SetOwner(nullptr);
  pages_.clear();
  records_.clear();
  command_menu_.reset();
  mode_menu_.reset();
  panel_.reset();
  ReleaseSlotBase();
}

std::shared_ptr<menu2::CMenu2> save_load_menu2_t::MakeGroupedMenu(float x, float y, float w, float h,
                                                                  menu2::grid_menu_owner_t* owner) {
  std::shared_ptr<menu2::CMenu2> m = MakeMenuWidget(x, y, w, h, owner);
  // Joining the tab bar's group ties the new menu to the screen's own widget, so the tab bar must
  // already exist when this is called.
  m->JoinGroup(&menu());
  return m;
}

bool save_load_menu2_t::pointer_hook(menu2::CMenu2&, POINT, menu2::Cell hit, int) {
  OnTabBarHover(hit);
  return true;
}

menu2::Input_ID save_load_menu2_t::input_hook(menu2::CMenu2& m, menu2::Input_ID id, bool repeat, bool pointer,
                                              bool query) {
  return query ? menu2::kInputNone : OnTabBarInput(m, id, repeat, pointer);
}

void save_load_menu2_t::advance_hook(menu2::CMenu2&, double step) { OnAdvance(step); }

void save_load_menu2_t::item_draw_hook(const menu2::CMenu2& m, const menu2::CMenu2::SDrawParam& p) {
  DrawPageTab(m, p);
}

void save_load_menu2_t::draw_after_hook(const menu2::CMenu2& m, bool) { DrawDraggedSlot(m); }

void save_load_menu2_t::Build(std::optional<menu2::Cell> cursor) {
  // An initial page of -1 means that none was asked for. The limit here is 12 whatever the page
  // count, so on a ten-page screen 11 still counts as asked for, and the clamp before ShowPage
  // turns it into 9.
  valid_initial_page_ = current_page_ >= 0 && current_page_ < 12;
  previous_keys_.fill(false);
  const save_load_layout_t& l = layout_;

  // Fonts of the five cell lines and of the prompt.
  const int line_sizes[5] = {l.font_sizes[0], l.font_sizes[5], l.font_sizes[4], l.font_sizes[6], l.font_sizes[0]};
  // The bases behind these sizes are 15, 12, 15, 12 and 15, so at scale 1 the five lines use fonts
  // of 19, 15, 19, 15 and 19 pixels.
  for (std::size_t i = 0; i < line_fonts_.size(); ++i)
    line_fonts_[i] = menu2::MakeFont(line_sizes[i], kMenuFontKind, false, NAN);
  prompt_font_ = menu2::MakeFont(l.font_sizes[7], kMenuFontKind, false, NAN);

  // Images; a missing one is left undrawn.
  new_image_ = menu2::GetTexture("new");
  quick_image_ = menu2::GetTexture("quick");
  title_image_ = menu2::GetTexture(kind_ == kSaveScreen ? "save" : "load");
  bin_image_ = menu2::GetTexture("bin");
  const auto s = static_cast<float>(ScreenScale);
  if (bin_image_) {
    const float bw = static_cast<float>(bin_image_->image_width) * s,
                bh = static_cast<float>(bin_image_->image_height) * s;
    // The rectangle starts half a picture to the right of the anchor and is centred on it
    // vertically. With a 64 by 64 picture at scale 1 and no offsets, the anchor (1171, 657) gives
    // left 1203, top 625, right 1267 and bottom 689.
    bin_rect_[0] = static_cast<int>(std::trunc(l.bin_anchor_x + bw / 2));
    bin_rect_[1] = static_cast<int>(std::trunc(l.bin_anchor_y - bh / 2));
    bin_rect_[2] = bin_rect_[0] + static_cast<int>(bw);
    bin_rect_[3] = bin_rect_[1] + static_cast<int>(bh);
  }

  // The panel behind everything: its frame, the title, the prompt and the bin.
  panel_ = MakeGroupedMenu(l.panel_x, l.panel_y, l.panel_width, l.panel_height, panel_owner_.get());
  panel_->frameLook = MakeFrameAppearance(kind_, page_count_, l);
  panel_->flags |= menu2::kDirtyFrame;
  panel_->SetFont(l.font_sizes[1], NAN);
  panel_->Items().push_back(Label("ページ", kLit, 0, kPanelItem));
  panel_->showCursor = false;
  panel_->SetEnabled(false);
  // Must follow the assignment of the panel's frame, which it measures, and precede the mode menu,
  // whose y is taken from the title_y it rounds. The local l refers to layout_, so it sees the
  // change.
  CentreTitleBesidePanel();

  // The save/load switch and "戻る", below the title picture by the height of its texture (the
  // surface made for it, not the picture inside), unscaled.
  const int title_height = title_image_ ? static_cast<int>(title_image_->height) : 0;
  mode_menu_ = MakeGroupedMenu(l.mode_x, ModeMenuY(l, title_height), FLT_MIN, FLT_MIN, mode_menu_owner_.get());
  mode_menu_->font = menu2::MakeFont(l.font_sizes[2], kMenuFontKind, false, NAN);
  const bool saving = kind_ == kSaveScreen;
  // Without a switch, both the save and the load item carry the no-cell flag and the opposite one
  // is grey; only the item below them stays an ordinary choice.
  const int fixed = switch_available_ ? 0 : menu2::kItemDecideNoCell;
  const D3DCOLOR other = switch_available_ ? kWhite : kGrey;
  mode_menu_->Items().push_back(Label("セーブ", saving ? kLit : other, kSwitchToSave, kLabelItem | fixed));
  mode_menu_->Items().push_back(Label("ロード", saving ? other : kLit, kSwitchToLoad, kLabelItem | fixed));
  mode_menu_->Items().push_back(Label("戻る", kWhite, kBack));
  // The cursor starts on the opposite screen's row: 1 (load) when saving, 0 (save) when loading.
  // If switching is unavailable it starts on row 2, the way back.
  mode_menu_->SetCursor(menu2::Cell{0, switch_available_ ? (saving ? 1 : 0) : 2}, false);

  // Copy, move, delete.
  command_menu_ = MakeGroupedMenu(l.command_x, l.command_y, FLT_MIN, FLT_MIN, command_menu_owner_.get());
  command_menu_->font = menu2::MakeFont(l.font_sizes[3], kMenuFontKind, false, NAN);
  // The item values are the mode constants themselves, so a decided item names the mode without a
  // lookup table.
  command_menu_->Items().push_back(Label("コピー", kWhite, kModeCopySource));
  command_menu_->Items().push_back(Label("移動", kWhite, kModeMoveSource));
  command_menu_->Items().push_back(Label("削除", kWhite, kModeDelete));

  // The tab bar is the screen's own menu (its hooks are the screen's).
  menu2::CMenu2& tabs = menu();
  tabs.position[0] = l.tab_bar_x;
  tabs.position[1] = l.tab_bar_y;
  tabs.size[0] = l.tab_bar_width;
  tabs.size[1] = static_cast<float>(l.tab_height);
  tabs.SetColumnCount(page_count_);
  tabs.SetCellSize(static_cast<float>(l.tab_width), static_cast<float>(l.tab_height));
  tabs.SetFont(l.font_sizes[1], NAN);
  UseScreenFrame(tabs);
  for (int c = 0; c < page_count_; ++c) {
    tabs.SelectColumn(c);
    // Columns 0 to 9 are labelled 1 to 10. Beyond them, kAutoPage gets its own label and the
    // remaining column gets the other one.
    const std::string label = c < 10 ? std::to_string(c + 1) : GameText(c == kAutoPage ? "Auto" : "中断");
    tabs.Items().push_back(menu2::CMenu2Item(kLabelItem, label, kWhite, any::CAny(c)));
  }
  tabs.flags |= menu2::kStage1;

  // The first page: the newest save's unless a page was asked for.
  int page = FindNewestSlots();
  // FindNewestSlots has to run even when its page is overridden here, because it also records the
  // newest slots that BuildPage marks.
  if (valid_initial_page_) page = current_page_;
  // -1 stands for no page on show, so ShowPage finds no earlier page to hide and can't mistake the
  // requested page for one already displayed.
  current_page_ = -1;
  ShowPage(std::clamp(page, 0, page_count_ - 1));
  if (menu2::CMenu2* shown = page_menu()) {
    if (!valid_initial_page_) {
      shown->MarkShown();
      shown->Focus();
      tabs.SetCursor(menu2::Cell{current_page_, 0}, false);
    }
    // Applied after ShowPage, since the page menu doesn't exist before it. This is how a switch
    // between the screens keeps the cursor on the same cell.
    if (cursor) shown->SetCursor(*cursor, false);
    if (valid_initial_page_) shown->Focus();
  }
  prompt_ = GetCaption();
}

// The title picture is centred in the room left of the panel's frame: its centre moves left by
// half of what the frame's picture reaches beyond the panel's client area, and is kept on whole
// pixels.
void save_load_menu2_t::CentreTitleBesidePanel() {
  if (panel_ && panel_->frameLook) {
    menu2::CFrameAppearance& frame = *panel_->frameLook;
    // The two rectangles below are read from the frame, so a pending change is applied first;
    // otherwise they would describe the old border.
    if (frame.changed) {
      frame.Update();
      frame.changed = false;
    }
    const menu2::SDrawParam at;
    layout_.title_x -= (frame.GetClientRect(at).left - frame.GetOuterRect(at).left) * 0.5f;
  }
  // The rounding happens even without a title picture. As an example, a centre of 127.5 with a
  // frame reaching 20 pixels outward moves to 117.5 and ends at 118.
  layout_.title_x = std::trunc(layout_.title_x + 0.5f);
  layout_.title_y = std::trunc(layout_.title_y + 0.5f);
  if (!title_image_) return;
  title_left_ = TitleImageLeft(layout_, title_image_->image_width, ScreenScale);
  title_top_ = layout_.title_y;
}

// Returns null while no page is on show or the current one isn't built. The pointer doesn't own
// the menu, so it must not be kept across RebuildPages.
menu2::CMenu2* save_load_menu2_t::page_menu() const {
  if (current_page_ < 0 || current_page_ >= page_count_) return nullptr;
  return pages_[static_cast<std::size_t>(current_page_)].get();
}

const slot_record_t* save_load_menu2_t::record(int slot) const {
  // find leaves the map as it is; indexing with an unknown slot would add an empty record and make
  // it look known.
  auto it = records_.find(slot);
  return it == records_.end() ? nullptr : &it->second;
}

// Hands the shared search a view of each slot's validity and time, stores the newest slot and the
// newest auto slot for the page marks, and returns the page to open.
int save_load_menu2_t::FindNewestSlots() {
  const newest_slots_t n = saveload::FindNewestSlots([](int slot) {
    const save_header_t& h = SlotRecord(slot);
    return slot_state_t{h.valid, h.time};
  });
  newest_slot_ = n.newest;
  newest_auto_slot_ = n.newest_auto;
  return n.page;
}

bool save_load_menu2_t::IsSlotSelectable(int slot, bool valid) const {
  return saveload::IsSlotSelectable(kind_, slot, valid);
}

std::shared_ptr<menu2::CMenu2>& save_load_menu2_t::ShowPage(int page) {
  static std::shared_ptr<menu2::CMenu2> none;
  // An out-of-range page changes nothing and yields the shared empty pointer, so callers must be
  // ready for null and must not assign through the returned reference.
  if (page < 0 || page >= page_count_) return none;
  std::shared_ptr<menu2::CMenu2>& entry = pages_[static_cast<std::size_t>(page)];
  // Both conditions matter: a current page whose menu was dropped must fall through and be built
  // again.
  if (page == current_page_ && entry) return entry;
  menu2::CMenu2& tabs = menu();
  if (menu2::CMenu2* old = page_menu()) {
    old->visible = false;
    old->SetActive(false);
    old->SetEnabled(false);
    SetTabColour(tabs, current_page_, kWhite);
  }
  current_page_ = page;
  // Pages 10 and up are not remembered, so this stays a numbered page that SwitchScreen can open
  // on the save screen.
  if (page < 10) last_normal_page_ = page;
  // Pages are built on first display and kept afterwards, so coming back to one only shows and
  // enables it again.
  if (!entry) BuildPage(page);
  entry->visible = true;
  entry->SetEnabled(true);
  entry->SetActive(true);
  SetTabColour(tabs, page, kLit);
  return entry;
}

void save_load_menu2_t::BuildPage(int page) {
  const save_load_layout_t& l = layout_;
  auto m = MakeGroupedMenu(l.area_x, l.area_y, l.area_width, l.area_height,
                           page_owners_[static_cast<std::size_t>(page)].get());
  m->SetColumnCount(2);
  m->SetCellSize(l.cell_width, l.cell_height);
  m->SetFont(l.font_sizes[0], NAN);
  UseScreenFrame(*m);
  for (int c = 0; c < 2; ++c) {
    m->SelectColumn(c);
    for (int r = 0; r < 5; ++r) {
      // Slots run down the first column and then down the second: on page 0, column 1 and row 2
      // give slot 7.
      const int slot = kSlotsPerPage * page + 5 * c + r;
      short mark = (slot == newest_slot_ || slot == newest_auto_slot_) ? 5 : 1;
      // Slot 0 takes its own mark last, so it wins even when that slot is also the newest.
      if (slot == 0) mark = 4;
      // Indexing creates the slot's record if it is absent, and BuildSlotCell receives it together
      // with the menu that gets the cell.
      BuildSlotCell(records_[slot], *m, slot, mark);
    }
  }
  m->flags |= menu2::kStage1;
  pages_[static_cast<std::size_t>(page)] = std::move(m);
}

void save_load_menu2_t::RebuildPages() {
  const menu2::CMenu2* old = page_menu();
  // The cursor and the focus are read before the pages are dropped, because old may dangle after
  // that and is not used again.
  const menu2::Cell cursor = old ? old->cursor : menu2::Cell{0, 0};
  const bool focused = old && menu2::CWidgets::Root().IsFirst(old);
  // A page menu whose hook runs now is held by the toolkit until the hook returns.
  std::fill(pages_.begin(), pages_.end(), nullptr);
  // Clearing current_page_ makes ShowPage treat this as a first display. Only this page is rebuilt
  // now; the others wait until they are shown.
  const int page = current_page_;
  current_page_ = -1;
  ShowPage(page);
  if (menu2::CMenu2* shown = page_menu()) {
    shown->SetCursor(cursor, false);
    // Focus goes back to the page if it had it before. Otherwise the page takes it only when no
    // drag is armed.
    if (focused || !drag_.armed) shown->Focus();
  }
}

void save_load_menu2_t::RefreshCells() {
  // The order matters: stale records go first, then the newest slots are found again, and only
  // then are the pages rebuilt, since the marks are chosen while the cells are built. Pointers
  // obtained from record() are invalid after this.
  records_.clear();
  FindNewestSlots();
  RebuildPages();
}

// Handles a decision on the tab bar. A cancel goes to OnCancel, and a missing cell or a column
// beyond the last tab only plays a sound. Otherwise the chosen page opens with the cursor on the
// cell it had on the previous page, and the tab bar takes the focus.
void save_load_menu2_t::OnDecide(menu2::CMenu2& m, bool decided, const menu2::Cell* cell) {
  if (!decided) {
    OnCancel();
    return;
  }
  if (!cell || cell->column >= m.ColumnCount()) {
    Play("se003");
    return;
  }
  Play("se001");
  const menu2::CMenu2* old = page_menu();
  const menu2::Cell cursor = old ? old->cursor : menu2::Cell{0, 0};
  ShowPage(cell->column);
  if (menu2::CMenu2* shown = page_menu()) shown->SetCursor(cursor, false);
  m.Focus();
}

bool save_load_menu2_t::SwitchScreen(int kind) {
  if (kind != kLoadScreen && kind != kSaveScreen) {
    Play("se003");
    return false;
  }
  const int flag = kind == kSaveScreen ? kSystemFlagSaveAllowed : kSystemFlagLoadAllowed;
  // The permission is checked again at the moment of switching, and force_switch doesn't bypass it
  // here. On refusal a message box is pushed and this screen stays open.
  if (!GetSystemFlag(flag)) {
    PushToplevelMenu(std::make_shared<messagebox_t>(
        system_menu(), GameText(kind == kSaveScreen ? "セーブ禁止です。" : "ロード禁止です。").c_str(),
        GameText("お知らせ").c_str(), kMessageBoxOk, nullptr));
    Play("se001");
    return false;
  }
  // Holds the process in a local pointer until the function returns, across the closing of one
  // screen and the opening of the next.
  const std::shared_ptr<toplevel_t> hold = process();
  const menu2::CMenu2* page = page_menu();
  const menu2::Cell cursor = page ? page->cursor : menu2::Cell{0, 0};
  // Page, cursor and flags are copied before Close, so the new screen is made from values that
  // don't depend on this one's menus.
  const int current = current_page_, last = last_normal_page_;
  const bool flag_menu = system_menu(), force = force_switch_;
  // Close may drop the last outside reference to this screen; this one keeps the object alive
  // while its member function is still running.
  std::shared_ptr<toplevel_menu_t> keep = shared_from_this();
  Close(false);
  std::shared_ptr<save_load_menu_t> other;
  if (kind == kSaveScreen)
    other = MakeSaveMenuAt(flag_menu, force, last, last, cursor);
  else
    other = MakeLoadMenuAt(flag_menu, force, current, last, cursor);
  PushToplevelMenu(std::move(other));
  menu2::CWidgets::Root().pointerPoke = true;
  Play("se001");
  return true;
}

void save_load_menu2_t::Play(const char* cue) const { PlaySystemSound(cue); }

std::string save_load_menu2_t::SlotTitle(int slot) const { return ::SlotTitle(slot); }

int save_load_menu2_t::DisplayNumber(int slot) const { return SlotFileNumber(slot); }

// ---- The two screens ----

save_menu_t::save_menu_t(bool system_menu, bool force_switch, int initial_page, int last_normal_page)
    : save_load_menu2_t(system_menu, kSaveScreen, force_switch, initial_page, last_normal_page) {}

// A negative slot means leaving without saving. Otherwise the slot is marked as the target while
// the save runs, and the mark is cleared on failure so that another slot can be chosen.
void save_menu_t::Execute(int slot) {
  if (slot < 0) {
    Close(false);
    return;
  }
  SetTargetSlot(slot);
  // The callback holds only a weak pointer, so a pending save neither keeps a closed screen alive
  // nor touches a destroyed one.
  std::weak_ptr<toplevel_menu_t> self = weak_from_this();
  const bool flag = system_menu();
  SaveAndNotify(slot, 0, flag, 1, -1, true, [self, flag](SAVELOAD_RESULT result) {
    auto screen = std::dynamic_pointer_cast<save_menu_t>(self.lock());
    if (!screen) return;
    if (result == 0) {
      // The slot is logged before the target is reset; afterwards the line would print -1.
      DebugPrintf("Save screen: saved to slot %d", screen->target_slot());
      // Closed with the system menu, or alone; a screen that stays shows the new save.
      if (flag) {
        CloseSystemMenu(false);
        screen->SetTargetSlot(-1);
        screen->RefreshCells();
      } else {
        screen->Close(false);
      }
      return;
    }
    screen->SetTargetSlot(-1);
  });
}

load_menu_t::load_menu_t(bool system_menu, bool force_switch, int initial_page, int last_normal_page)
    : save_load_menu2_t(system_menu, kLoadScreen, force_switch, initial_page, last_normal_page) {}

void load_menu_t::Execute(int slot) {
  if (slot < 0) {
    Close(false);
    return;
  }
  // The mark is set before the load is requested, because the callback takes it off again when the
  // load fails.
  SetLoadMark(slot);
  std::weak_ptr<toplevel_menu_t> self = weak_from_this();
  DebugPrintf("Load screen: loading slot %d", slot);
  LoadAndNotify(
      slot, 0, system_menu(), 1, 0, true,
      [self](SAVELOAD_RESULT result) {
        // Success closes the system menu without looking at the screen, so it works even if the
        // screen is already gone. Only the failure path needs the screen, to remove its mark.
        if (result == 0) {
          CloseSystemMenu(true);
          return;
        }
        if (auto screen = std::dynamic_pointer_cast<load_menu_t>(self.lock())) screen->SetLoadMark(-1);
      },
      false);
}

// ---- Makers ----

std::shared_ptr<save_menu_t> MakeSaveMenuAt(bool system_menu, bool force_switch, int initial_page, int last_normal_page,
                                            std::optional<menu2::Cell> cursor) {
  auto screen = std::make_shared<save_menu_t>(system_menu, force_switch, initial_page, last_normal_page);
  // Build runs on an object that a shared_ptr already owns; inside the constructor,
  // shared_from_this would throw and virtual calls would not reach the derived class.
  screen->Build(cursor);
  return screen;
}

std::shared_ptr<load_menu_t> MakeLoadMenuAt(bool system_menu, bool force_switch, int initial_page, int last_normal_page,
                                            std::optional<menu2::Cell> cursor) {
  auto screen = std::make_shared<load_menu_t>(system_menu, force_switch, initial_page, last_normal_page);
  screen->Build(cursor);
  return screen;
}

std::shared_ptr<save_menu_t> MakeSaveMenu(bool system_menu, bool force_switch) {
  // The initial page of -1 lets Build open the page FindNewestSlots returns; the 0 is the numbered
  // page to fall back on until ShowPage records another.
  return MakeSaveMenuAt(system_menu, force_switch, -1, 0, std::nullopt);
}

std::shared_ptr<load_menu_t> MakeLoadMenu(bool system_menu) {
  return MakeLoadMenuAt(system_menu, false, -1, 0, std::nullopt);
}

// Closes the first save or load screen found among the top-level menus and stops there. The result
// tells the caller whether there was one.
bool CloseSaveLoadMenu() {
  for (const auto& m : ToplevelMenus())
    if (auto screen = std::dynamic_pointer_cast<save_load_menu_t>(m)) {
      screen->Close(true);
      return true;
    }
  return false;
}

namespace {

class save_load_screen_maker_t final : public SaveLoadScreenMaker {
 public:
  std::shared_ptr<save_load_menu_t> MakeSaveMenu(bool system_menu, bool force_switch) override {
    // The leading :: is essential: without it the name would resolve to this method, which would
    // call itself forever.
    return ::MakeSaveMenu(system_menu, force_switch);
  }
  std::shared_ptr<save_load_menu_t> MakeLoadMenu(bool system_menu) override { return ::MakeLoadMenu(system_menu); }
};

// The snapshot's picture written as a slot's thumbnail file.
class slot_thumbnail_files_t final : public SlotThumbnails {
 public:
  int Save(int slot, D3DTexture* texture, bool small, const std::string& text) override {
    return SaveSlotThumbnail(texture, slot, small, text.c_str());
  }
  void Delete(int slot) override { DeleteSlotThumbnail(slot); }
};

}  // namespace

void StartSaveLoadScreens() {
  // Registration hands out plain pointers, so the objects are static and outlive any use of the
  // slots. Calling this again registers the same two objects.
  static save_load_screen_maker_t maker;
  static slot_thumbnail_files_t thumbnails;
  SaveLoadScreensSlot().Use(&maker);
  SlotThumbnailsSlot().Use(&thumbnails);
}

void StopSaveLoadScreens() {
  // An open screen is closed while the makers and the thumbnail writer are still registered; they
  // are then withdrawn in the reverse order of registration.
  CloseSaveLoadMenu();
  SlotThumbnailsSlot().Use(nullptr);
  SaveLoadScreensSlot().Use(nullptr);
}
