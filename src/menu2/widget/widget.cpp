// The widget base.
#include "menu2/widget/widget.h"

#include "menu2/scope/draw_state_scope.h"
#include "menu2/widget/serial.h"
#include "menu2/widget/widgets.h"

namespace menu2 {

// The new widget takes the front widget's group and goes to the head of the list. Insert merely
// marks the list for sorting after adding it, so the root calls none of its virtual methods before
// the derived part is built.
CWidget::CWidget(float x, float y) : id(TakeSerial()), position{x, y} {
  CWidgets& root = CWidgets::Root();
  group = root.CurrentGroup();
  root.Insert(this);
  root.warpCountdown = 2;
}

CWidget::~CWidget() {
  CWidgets::Root().Remove(this);
  ReleaseSerial();
}

bool CWidget::WarpMouse(bool, bool) { return false; }
void CWidget::Refresh(bool) {}
void CWidget::SetActive(bool) {}

bool CWidget::Focus() { return enabled && CWidgets::Root().SetFocus(this); }
bool CWidget::IsFront() const { return CWidgets::Root().IsFront(this); }

void CWidget::SetEnabled(bool on) {
  // Enabling a widget that is already enabled must not move the focus, so only a real change calls
  // Refocus.
  const bool turned_on = on && !enabled;
  enabled = on;
  if (turned_on) CWidgets::Root().Refocus();
}

bool CWidget::JoinGroup(CWidget* other) { return other && CWidgets::Root().JoinGroup(this, other); }

void CWidget::MarkShown() {
  warpRequest = 1;
  warpExtra = false;
  CWidgets::Root().warpCountdown = 2;
}

void CWidget::DrawNow(bool maskPass) {
  // The stamp marks the widget as drawn in this frame, which makes the root's ToDraw skip it.
  drawStamp = CWidgets::Root().drawStamp;
  Draw(maskPass);
}

void CWidget::DrawStandalone() {
  draw_state_scope_t scope(false);
  if (visible) DrawNow(false);
}

}  // namespace menu2
