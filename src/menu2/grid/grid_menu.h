// menu2::CMenu2: the grid menu of the toolkit. Items sit in cells of equal size, in columns, with
// an optional row-header column (the default item list) and column headers; a cursor cell,
// scrolling with bars and arrow buttons, a frame and help balloons. Setters only mark dirty bits;
// every query first runs the pending layout stages (1 grid and cell sizes, 2 view and scroll,
// 3 cursor). Input arrives as the root's events through Update and is turned into moves, scrolls,
// focus changes and decide or cancel calls; the menu's owner changes the behaviour through its hooks
// (grid_menu_owner_t).
#pragma once

#include <cfloat>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "menu2/appearance/button_appearance.h"
#include "menu2/appearance/cursor_appearance.h"
#include "menu2/appearance/frame_appearance.h"
#include "menu2/appearance/scroll_bar_appearance.h"
#include "menu2/grid/grid_item.h"
#include "menu2/widget/advancables.h"
#include "menu2/widget/widget.h"
#include "menu2/widget/widgets.h"

class D3DFont;

namespace menu2 {

class grid_menu_owner_t;

// Dirty bits of the widget's flags word.
constexpr std::uint32_t kDirtyFrame = 0x1;
constexpr std::uint32_t kDirtyBars = 0x30;
constexpr std::uint32_t kDirtyArrows = 0xF00;
constexpr std::uint32_t kDirtyAppearances = 0xF30;
constexpr std::uint32_t kDirtyPosition = 0x10000;
constexpr std::uint32_t kStage1 = 0x1000000;
constexpr std::uint32_t kStage2 = 0x2000000;
constexpr std::uint32_t kStage3 = 0x4000000;
constexpr std::uint32_t kDirtyCursorSize = 0x8000000;

// Hit codes of HitTest besides cells.
constexpr int kHitNothing = -1, kHitThumb = -2, kHitBeforeThumb = -3, kHitAfterThumb = -4, kHitArrow = -5,
              kHitOutside = -6;

inline bool IsAuto(float v) { return v == FLT_MIN; }

class CMenu2 : public CWidget, public CAdvancable, public CHasChangeMouseCursor {
 public:
  struct SDrawParam {
    const CMenu2Item* item;
    int column, row;
    float rect[4];  // left, top, width, height
    int state;      // 0 front and active, 1 front, 2 not the front widget
  };
  struct SBalloonParam {
    const CMenu2Item* item;
    float rect[4];
    int state;
  };
  struct SPressRecord {
    bool onCell = false;
    Cell cell{-1, -1};
    POINT press{0, 0};
    Cell hit{-1, 0};
    int button = 0;
    Cell cursor{0, 0};
    float scroll[2] = {0, 0};  // the snapped scroll offset at the press
    double firstRepeat = 0.0;
    bool dragged = false;
    // Where the cursor stood in the view when a thumb drag began (NaN before it): kept apart from
    // the scroll, which a long shift of the owner's rows leaves imprecise.
    float cursorInView = std::numeric_limits<float>::quiet_NaN();
  };

  CMenu2(float x, float y, float w, float h, grid_menu_owner_t* owner = nullptr);
  ~CMenu2() override;

  // The owner whose hooks the menu calls (none: the menu runs without hooks, drawing its items
  // with DefaultItemDraw and their balloons with DefaultItemBalloon). Not owned: see
  // grid_menu_owner_t for how long it must live.
  void SetOwner(grid_menu_owner_t* owner) { owner_ = owner; }
  grid_menu_owner_t* Owner() const { return owner_; }

  // CWidget and CAdvancable.
  bool WarpMouse(bool force, bool wanted) override;
  void Draw(bool frameOnly) override;
  std::uint32_t Update(const SInputEvent& event, std::uint32_t state) override;
  void Refresh(bool inFront) override;
  void SetActive(bool active) override;
  bool CyclesFocus() const override { return true; }
  void Advance(double step) override;

  // Items.
  std::deque<CMenu2Item>::iterator ItemsBegin();
  std::deque<CMenu2Item>::iterator ItemsEnd();
  CMenu2Item& ItemAt(std::size_t n);
  std::deque<CMenu2Item>& Items();  // the current column's items (marks them touched)
  CMenu2Item* GetItem(const Cell& cell);
  CMenu2Item* GetCursorItem();
  Cell GetCursor();
  int MaxRowCount() const;
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  bool SetColumnCount(int n);
  bool SelectColumn(int n);  // the column the item accessors address (-1: the default list)
  bool SetColumnHeader(const CMenu2Item& item, int n);
  bool SetColumnHeaderMove(CMenu2Item&& item, int n);
  bool HasColumnHeaders() const;
  void SetCellSize(float w, float h);
  // The configured cell height, keeping the width (a NaN width counts as a change).
  void SetCellHeight(float h);
  // The menu's font becomes MakeFont(height, style 2) with that outline weight.
  void SetFont(int height, float outlineWeight);
  // The menu's font, first making the default one (20 pixels, style 1) when it has none.
  const std::shared_ptr<D3DFont>& Font();
  int CurrentColumn() const { return currentColumn_; }
  // Keeps the current column while items are put into others; Restore (also on leaving the scope)
  // puts it back when it is still one of the menu's (-1 .. column count - 1).
  class GroupScope {
   public:
    explicit GroupScope(CMenu2& menu) : menu_(menu), saved_(menu.currentColumn_) {}
    ~GroupScope() { Restore(); }
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;
    void Restore();

   private:
    CMenu2& menu_;
    int saved_;
  };
  // Destroys every item of the deque.
  static void ClearItems(std::deque<CMenu2Item>& items);
  void SetCursorAppearance(std::shared_ptr<CCursorAppearance> cursor);
  void Clear();

  // Geometry.
  const float* CellSize();
  SFloatRect GetCellRect(const Cell& cell);
  bool GetCellRectClipped(const Cell& cell, SFloatRect* clipped);
  GridT<int, int> PageSize();
  Cell HitTest(POINT p, bool outsideCounts = false);
  bool ScrollTo(float x, float y);
  void EnsureVisible(const Cell& cell);
  bool ScrollWithMargin(const Cell& cell, float fraction);
  // The raw scroll offset after the pending grid and view stages.
  const float* ScrollOffset();
  // The pending layout stages, then ScrollWithMargin for the cursor.
  bool ScrollCursorWithMargin(float fraction);
  bool SetCursor(Cell cell, bool ensureVisible);
  bool SetCursorXY(int column, int row, bool ensureVisible) { return SetCursor(Cell{column, row}, ensureVisible); }
  void AutoSize();
  void UpdateAppearances();
  void RunStages();
  // The owner replaced the items by those d rows further down its longer list (d below 0: up):
  // the cursor, the scroll offset and a pressed pointer move d rows up with them, so that nothing
  // moves on screen.
  void ShiftRows(int d);
  // Rows of the owner's list that the menu does not hold, before and after its items: the
  // vertical bar shows the view's place in the whole list.
  void SetRowsOutside(std::int64_t before, std::int64_t after);

  // Input.
  bool DispatchInput(Input_ID id, bool repeat, bool mouse);
  bool MoveRows(int n, bool keepOffset, bool wrap, bool warp, bool scrollWhenStuck);
  bool MoveColumns(int n, bool keepOffset, bool wrap, bool warp, bool scrollWhenStuck);
  bool MoveRowsNoWrap(int n, bool warp) { return MoveRows(n, true, false, warp, false); }
  bool MoveColumnsNoWrap(int n, bool warp) { return MoveColumns(n, true, false, warp, false); }
  bool MoveUp(int n, bool warp, bool keepOffset, bool scrollWhenStuck);
  bool MoveDown(int n, bool warp, bool keepOffset, bool scrollWhenStuck);
  bool MoveLeft(int n, bool warp, bool keepOffset, bool scrollWhenStuck);
  bool MoveRight(int n, bool warp, bool keepOffset, bool scrollWhenStuck);
  bool MoveUpWrap(int n, bool warp, bool keepOffset, bool scrollWhenStuck);
  bool MoveDownWrap(int n, bool warp, bool keepOffset, bool scrollWhenStuck);
  bool MoveLeftWrap(int n, bool warp, bool keepOffset, bool scrollWhenStuck);
  bool MoveRightWrap(int n, bool warp, bool keepOffset, bool scrollWhenStuck);
  std::pair<bool, bool> TryMoveTo(const Cell& cell, bool warp, bool keepOffset, int scrollMode);
  SPressRecord* GetPressRecord();
  void DropStalePress();
  void CallDecideHook(bool decide, const Cell* cell, bool mouse);
  void UpdateHoverTip(const Cell& cell);

  // Size and options (FLT_MIN: automatic).
  float size[2];
  bool wrapHorizontal = false, wrapVertical = false;
  bool decideAnywhere = false, cancelAnywhere = true;
  bool decideNeedsKey = false, cancelNeedsKey = false;
  SHoverTip hover;
  double lastWheelTime = 0.0;
  int highestRepeat = 18;
  // Captions the automatic width measures besides the items' (rows the owner does not hold).
  std::vector<std::string> widthCaptions;
  Cell cursor{0, 0}, previousCursor{0, -1};
  std::unique_ptr<SPressRecord> press;
  bool showCursor = true, showFrame = true, showScrollBars = true, barOnLeft = false, barOnTop = false,
       showArrows = true;
  bool cursorVisible = false, canScrollV = false, canScrollH = false, barShown[2] = {false, false};
  bool arrowShown[4] = {false, false, false, false};  // up, left, down, right
  bool snapH = false, snapV = true;
  float scroll[2] = {0, 0}, snapped[2] = {0, 0};
  float cellConf[2] = {0, 0}, headerConf[2] = {FLT_MIN, FLT_MIN};
  int pageConf[2] = {0, 0};
  int grid[2] = {0, 0};
  float cell[2] = {0, 0};
  float rowHeaderWidth = 0, columnHeaderHeight = 0;
  float content[2] = {0, 0}, view[2] = {0, 0};
  SFloatRect cellArea{0, 0, 0, 0};
  Cell firstVisible{0, 0};
  float origin[2] = {0, 0};
  float rightEdge = 0, bottomEdge = 0;
  RECT clipCells{}, clipRowHeaders{}, clipColumnHeaders{};
  float cursorSize[2] = {0, 0}, cursorTarget[2] = {0, 0};
  double cursorTime = 0.0;
  float frameScale = 1.0f;
  std::shared_ptr<D3DFont> font;
  bool active = false;
  std::shared_ptr<CCursorAppearance> cursorLook;
  std::shared_ptr<CFrameAppearance> frameLook;
  std::shared_ptr<CScrollBarAppearance> bars[2];
  std::shared_ptr<CButtonAppearance> arrows[4];
  ::menu2::SDrawParam barPlace[2], arrowPlace[4], framePlace;

  struct Column {
    CMenu2Item header;
    std::deque<CMenu2Item> items;
  };
  // Column n (null outside the columns).
  Column* ColumnAt(int n);

 private:
  std::deque<CMenu2Item>& ColumnItems(int column);
  const std::deque<CMenu2Item>* ColumnItemsIf(int column) const;
  bool Unselectable(const Cell& c) const;
  void UpdateLayout();
  void UpdateView();
  void UpdateCursor();
  void SnapScroll();
  float FontCellHeight();
  bool ThumbDrag(POINT p, std::uint32_t* state);
  bool MovesStuckUp(int r, bool warp);
  bool MovesStuckDown(int r, bool warp);
  int State() const;

  std::deque<Column> columns_;
  std::deque<CMenu2Item> defaults_;
  std::int64_t rowsOutside_[2] = {0, 0};
  int currentColumn_ = 0;
  grid_menu_owner_t* owner_ = nullptr;
};

// A grid menu with automatic position and size and that owner.
std::shared_ptr<CMenu2> MakeMenu(grid_menu_owner_t* owner);

// The colour an item draws in by the drawing state: its colour in the front, active menu (0), its
// selected colour in the front menu while inactive (1), its dim colour in a menu behind (2).
D3DCOLOR ItemDrawColor(const CMenu2& menu, const CMenu2::SDrawParam& param);

// The default item drawer: the caption in the item's colour (selected under the cursor, dimmed
// for a dimmed item or a menu behind), laid out once per content; and the default help balloon.
void DefaultItemDraw(const CMenu2& menu, const CMenu2::SDrawParam& param);
unsigned DefaultItemBalloon(const CMenu2& menu, const CMenu2::SBalloonParam& param);

}  // namespace menu2
