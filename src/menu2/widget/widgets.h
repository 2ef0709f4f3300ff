// menu2::CWidgets: the one root of all live widgets. It keeps them sorted by group (higher first;
// within a group the first entry is the focused widget, and the first entry overall the front
// widget), turns the frame's keys, pad, wheel and pointer into input events for the front group,
// draws the widgets back to front (with stencil masks so that a group behind shows nothing under a
// group in front), chooses the mouse cursor and shows delayed help tips.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "menu2/balloon/balloon.h"
#include "menu2/widget/base_container.h"
#include "menu2/widget/change_mouse_cursor.h"
#include "menu2/widget/widget.h"
#include "platform/win_types.h"

namespace menu2 {

struct widget_order_t {
  bool operator()(const CWidget* a, const CWidget* b) const { return CWidget::GroupSortFunc(a, b); }
};

struct STipRequest {
  std::uint32_t id = 0;
  std::function<CBalloon*()> creator;
  int x = 0, y = 0;
  double delay = 0.0;
};

// The help tip of the item under the pointer, kept by menus.
struct SHoverTip {
  std::int32_t item = -1;
  std::int32_t extra = 0;
  std::uint32_t tipId = 0;
  void Reset();
};

// How long the pointer rests before a help tip shows: the setting BalloonTime in milliseconds, a
// negative one counting as none. The toolkit's tips and the title's tooltips both wait so long.
int BalloonDelayMilliseconds();

class CWidgets : public CBaseContainer<CWidget, widget_order_t> {
 public:
  static constexpr std::int32_t kNoPointer = static_cast<std::int32_t>(0x80000000u);

  static CWidgets& Root();

  bool Insert(CWidget* w);
  bool Remove(CWidget* w);
  CWidget* FrontWidget();
  std::uint32_t CurrentGroup();
  bool IsFirst(const CWidget* w);
  bool IsFront(const CWidget* w);
  bool SetFocus(CWidget* w);
  void Refocus();
  bool BringToFront(CWidget* w);
  bool BringGroupToFront(CWidget* w);
  bool JoinGroup(CWidget* a, CWidget* b);
  bool FocusNext(CWidget* w);
  bool FocusPrevious(CWidget* w);

  void Update(double dt);
  void Draw();
  // After the draw, once a frame: this frame's stamp becomes the previous one.
  void AdvanceDrawStamp();
  void ResetInput();
  // The widget that chooses the cursor while the pointer is over it: c (none: the current one
  // stays) is told the pointer entered, the one before it that it left; a changer without a hook,
  // or whose hook leaves the choice, gives the clickable cursor.
  void SetCursorChanger(const std::shared_ptr<CHasChangeMouseCursor>& c);
  // The pointer is over no widget: the changer is told it left; without one the arrow.
  void ClearCursorChanger();

  std::uint32_t RequestTip(std::function<CBalloon*()> creator, POINT position);
  // mode 1: tail up, 2: tail down.
  std::uint32_t RequestTextTip(const std::string& text, POINT position, int mode);
  void CancelTip(std::uint32_t id);

  std::uint32_t groupCounter = 1;
  CWidget* active = nullptr;
  std::uint32_t minDrawGroup = 0;
  std::deque<SInputEvent> events;
  bool inputUsed = true;
  std::int32_t wheelAccumulator = 0;
  std::array<int, 25> inputState{};
  std::array<double, 25> nextRepeat{};
  POINT lastPointer{0, 0};
  std::weak_ptr<CHasChangeMouseCursor> cursorChanger;
  bool pointerOver = false;
  bool pointerPoke = false;
  int glideCountdown = 0;
  int warpCountdown = 0;
  int stencil = 0;
  int stencilMax = 0;
  std::uint32_t drawStamp = 2;
  std::uint32_t prevDrawStamp = 1;
  std::unique_ptr<STipRequest> pendingTip;
  balloon_ptr shownTip;
  std::uint32_t shownTipId = 0;
  std::uint32_t tipRevision = 0;

  ~CWidgets() override;

 protected:
  void OnRemoved(CWidget*) override;
  void OnSorted() override;

 private:
  CWidgets();
  void Reorder() { Changed(); }
  void DropTips();
  bool FocusStep(CWidget* w, bool forward);
  void Warp();
  void PostInputs(std::uint32_t modifiers, POINT p);
  void Dispatch();
  void UpdateTips(double dt);
  void ProbeStencil();
  bool ToDraw(const CWidget* w) const;
  void DrawTip();
  bool DrawWidgets();
};

}  // namespace menu2
