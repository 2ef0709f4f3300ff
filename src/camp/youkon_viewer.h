// The barn's amount panel: money like the shop's panel until a screen asks for the youkon amount
// (a mode handle), then the player's youkon with, while a screen holds one, a pending change of it
// and the amount that would result. The newest live request wins; a dropped handle gives way to the
// one below it on the next step.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "camp/money_viewer.h"

namespace sorvane::camp {

// The mode value that asks the panel for the youkon amount.
inline constexpr std::int32_t kYoukonMode = -2;

class dynamic_youkon_viewer_t : public dynamic_money_viewer_t {
 public:
  // A pending change of the youkon amount under the mode its key holds.
  struct modify_t {
    std::int32_t value = 0;
    std::shared_ptr<std::int32_t> key;
  };

  // Made by a pre-shared maker with the camp core.
  dynamic_youkon_viewer_t(system_t& system, int kind);

  // While the handle lives the panel shows the youkon amount.
  std::shared_ptr<std::int32_t> push_mode();
  // While the handle lives the panel shows the youkon amount with this change.
  std::shared_ptr<modify_t> push_modify(std::int32_t value);

  void refresh() override;
  bool advance(const advancer::step_t& step) override;

  bool showing_mode() const { return showing_mode_; }
  bool showing_modify() const { return showing_modify_; }
  const text_list_t& youkon_texts() const { return youkon_texts_; }

 private:
  std::deque<std::weak_ptr<modify_t>> modifies_;
  std::deque<std::weak_ptr<std::int32_t>> modes_;
  bool showing_modify_ = false;
  std::weak_ptr<modify_t> shown_modify_;
  bool showing_mode_ = false;
  std::weak_ptr<std::int32_t> shown_mode_;
  std::shared_ptr<D3DFont_UserIcon> icons_;
  text_list_t youkon_texts_;
};

}  // namespace sorvane::camp
