// The alert overlay: a warning picture in the centre of the screen that blinks (fade in 0.75 s,
// hold 0.5 s, fade out 1.5 s, pause 1.5 s) with a siren 2 s after it starts and every 12 s after
// that while it is on. Switched off, it finishes its cycle and removes itself; its sirens fade out
// through the sound fader.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "battle/interface/sound_fader.h"
#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/suicider.h"

namespace sorvane::core {
class core_t;
}
namespace sorvane::widget {
class image_box_t;
}

namespace sorvane::Interface {

class alert_t final : public suicider::node_t,
                      public advancer::node_t,
                      public pre_shared::enable_pre_shared_from_this<alert_t> {
 public:
  static constexpr int picture_id = 1300;
  static constexpr double first_siren = 2.0;
  static constexpr double siren_period = 12.0;

  // Registers itself with the core's advancer container and suicide list, its picture with the
  // draw container.
  explicit alert_t(core::core_t& core);
  ~alert_t() override;

  // One step of the blink cycle after the clock moved.
  void blink();
  bool advance(const advancer::step_t& step) override;
  // Hands the sirens to the sound fader.
  void release_sounds();

  int phase = 0;
  bool active = true;
  double clock = 0.0;
  double alpha = 0.0;
  double siren_due = first_siren;
  std::shared_ptr<widget::image_box_t> picture;
  sound_fader::sound_list_t sounds;

  // Starts a cue and gives the sounds it started; the sound cache by default.
  using siren_player_t = std::function<sound_fader::sound_list_t(const std::string& cue, float volume)>;
  static siren_player_t& siren_player();

 private:
  void show(double value);
};

}  // namespace sorvane::Interface
