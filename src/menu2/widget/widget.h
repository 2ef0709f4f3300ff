// menu2::CWidget: the base of every menu on screen. A widget puts itself into the one widget root
// when made and takes itself out when destroyed; the root decides stacking by group, focus, which
// widget gets each input event, pointer warps, the mouse cursor and help tips.
#pragma once

#include <cstdint>
#include <memory>

#include "menu2/widget/input_event.h"

namespace menu2 {

class CWidget : public std::enable_shared_from_this<CWidget> {
 public:
  explicit CWidget(float x = 0.0f, float y = 0.0f);
  virtual ~CWidget();
  CWidget(const CWidget&) = delete;
  CWidget& operator=(const CWidget&) = delete;

  // Moves the OS pointer onto the widget; true when it did.
  virtual bool WarpMouse(bool forced, bool extra);
  virtual void Draw(bool maskPass) = 0;
  // Takes an event with the state word built so far for it; returns the new state word.
  virtual std::uint32_t Update(const SInputEvent& event, std::uint32_t state) = 0;
  virtual void Refresh(bool inFront);
  virtual void SetActive(bool active);
  // Whether the widget takes part in focus cycling (FocusNext, FocusPrevious): grid menus do.
  virtual bool CyclesFocus() const { return false; }

  bool Focus();
  bool IsFront() const;
  void SetEnabled(bool on);
  bool JoinGroup(CWidget* other);
  void MarkShown();
  void DrawNow(bool maskPass);
  // Draws the widget outside the root's pass (owners that draw it themselves); the root then skips
  // it in this frame.
  void DrawStandalone();

  std::uint32_t id;
  std::uint32_t flags = 0xFFFFFFFF;  // lazy-update bits of the derived class
  bool visible = true;
  bool enabled = true;
  int warpRequest = 1;  // 0 none, 1 when convenient, 2 forced
  bool warpExtra = false;
  float position[2];
  std::uint32_t group = 0;
  bool inFront = false;
  std::uint32_t drawStamp = 0;

  static bool GroupSortFunc(const CWidget* a, const CWidget* b) { return a->group > b->group; }
};

}  // namespace menu2
