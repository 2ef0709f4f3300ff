// The camp scene: a core that the process layer runs as the process "Camp". It keeps the game-data
// interface and the facilitator (the kind of camp), the panels the facilitator made, the screens'
// active-player observers and the stepper of the process beneath; the facilitator opens the first
// screen, and the camp ends by itself when its last screen is gone.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "camp/facilitator.h"
#include "camp/node.h"
#include "camp/viewer.h"
#include "core/pre_shared.h"
#include "core/scene/core.h"

namespace sorvane::camp {

class io_t;

// What a screen row shows besides itself: an object kept while the row is under the cursor, and
// whether the help balloon stands out (is not dimmed) with it.
struct help_ref_t {
  std::shared_ptr<void> object;
  bool show_balloon = false;
};

class system_t : public pre_shared::enable_pre_shared_from_this<system_t>, public core::core_t {
 public:
  using io_pair_t = std::pair<std::shared_ptr<io_t>, std::shared_ptr<facilitator_t>>;

  // Made by a pre-shared maker inside the "Camp" process (see make_system).
  explicit system_t(io_pair_t io_and_facilitator);
  ~system_t() override;

  double factor() const override { return 1.0; }

  // Tells every live observer once, in registration order, dropping the expired ones.
  void notify_switch_player(int player);
  // Appends the help reference's object to the focus list, and a dimming handle of the help balloon
  // when the reference shows the balloon.
  void add_focus_objects(std::vector<std::shared_ptr<void>>& focus, const help_ref_t& help);

  std::shared_ptr<io_t> io;
  std::shared_ptr<facilitator_t> facilitator;
  io_t* io_raw = nullptr;
  facilitator_t* facilitator_raw = nullptr;
  std::shared_ptr<base_viewer_t> status_viewer;
  std::shared_ptr<base_viewer_t> money_viewer;
  std::shared_ptr<balloon_viewer_t> balloon_viewer;
  std::vector<std::weak_ptr<on_switch_player_t>> switch_observers;
};

// The XInput user index of the selected pad, -1 when the selected pad is no XInput pad.
int xinput_pad_index();

}  // namespace sorvane::camp
