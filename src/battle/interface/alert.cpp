/*
 * Shows and hides the blinking alert and times its siren. cockpit_t::show_alert makes the alert or
 * flips its active flag; the alert then lives on advancer steps, which move the blink clock and
 * the siren countdown together. Switching off clears the flag and fades the sirens, while blink()
 * takes the picture down to dark before the alert goes.
 */
#include "battle/interface/alert.h"

#include "battle/interface/cockpit.h"
#include "core/scene/core.h"
#include "device/sound/sound_cache.h"
#include "widget/image/image_box.h"

namespace sorvane::Interface {

namespace {

constexpr double fade_in = 0.75, hold = 0.5, fade_out = 1.5, pause = 1.5;

sound_fader::sound_list_t play_from_cache(const std::string& cue, float volume) {
  sound_fader::sound_list_t started;
  if (std::shared_ptr<sound::buffer_t> buffer = sound::play(cue, volume))
    if (buffer->sound()) started.push_back(CountedRef<DSSound>::Share(buffer->sound()));
  return started;
}

}  // namespace

alert_t::siren_player_t& alert_t::siren_player() {
  static siren_player_t player = play_from_cache;
  return player;
}

alert_t::alert_t(core::core_t& core) {
  picture = std::make_shared<widget::image_box_t>(picture_id, D3DXVECTOR2{640.0f, 360.0f}, 1.0f, 0.0);
  picture->order().set_priority(3);
  picture->order().set_sub_order(1.0f);
  core.draws().push_derived(picture);
  // shared_from_this() runs inside the constructor here, so an alert has to be made with
  // pre_shared::make_shared, as show_alert does.
  const std::shared_ptr<alert_t> self = shared_from_this();
  core.advancers().push_derived(self);
  core.suicides().adopt_derived(self);
}

alert_t::~alert_t() { release_sounds(); }

void alert_t::show(double value) {
  alpha = value;
  picture->set_alpha(value);
}

// Each phase change sets the clock to zero and drops the step's overshoot. Clock 0.3 in phase 0
// gives alpha 0.4; clock 0.6 in phase 2 gives 0.6.
void alert_t::blink() {
  switch (phase) {
    case 0:
      if (clock < fade_in) {
        show(clock / fade_in);
      } else {
        show(1.0);
        clock = 0.0;
        phase = 1;
      }
      break;
    case 1:
      if (!active || clock >= hold) {
        clock = 0.0;
        phase = 2;
      }
      break;
    case 2:
      if (clock < fade_out) {
        show(1.0 - clock / fade_out);
      } else {
        show(0.0);
        clock = 0.0;
        phase = 3;
      }
      break;
    default:
      // Only an active alert waits out the pause; a switched-off one goes at once.
      if (active && clock < pause) break;
      if (active) {
        clock = 0.0;
        phase = 0;
      } else {
        suicide();
      }
      break;
  }
}

bool alert_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  clock += step.dt;
  siren_due -= step.dt;
  // The siren is looked at before the blink, which may remove the alert.
  if (siren_due <= 0.0 && active) {
    siren_due = siren_period;
    sound_fader::sound_list_t started = siren_player()("sc700", 1.0f);
    for (CountedRef<DSSound>& sound : started) sounds.push_back(std::move(sound));
  }
  blink();
  return true;
}

void alert_t::release_sounds() {
  if (!sounds.empty()) sound_fader::fade_out(sounds);
}

void cockpit_t::show_alert(bool on) {
  std::shared_ptr<alert_t> current = alert.lock();
  if (current && !current->owned()) current.reset();
  if (on) {
    if (current) {
      if (!current->active) {
        current->active = true;
        // The countdown keeps falling while the alert is off, so without this the siren could
        // sound on the very next step.
        current->siren_due = alert_t::first_siren;
      }
      return;
    }
    current = pre_shared::make_shared<alert_t>(*core);
    alert = current;
    return;
  }
  if (current) {
    current->active = false;
    current->release_sounds();
  }
}

}  // namespace sorvane::Interface
