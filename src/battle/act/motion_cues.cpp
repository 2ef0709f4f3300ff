// The parts that play beside the figures' moves: sounds, voices, the view's shake, fades and
// scalings of the chosen units, and the camera turning to the player's unit.
#include <algorithm>
#include <cmath>

#include "battle/act/action.h"
#include "battle/act/motion_parts.h"
#include "battle/act/order_run.h"
#include "battle/services/interface.h"
#include "core/scene/driver.h"

namespace sorvane::battle::act {
namespace {

using driver::push;

// The unit ids a part chooses: the user's first, then the chosen targets' in target order.
std::vector<gameid::UNIT_ID> chosen_units(const unit_choice_t& units, const action_t& action) {
  // Nothing removes duplicates: a user who is also a picked target is listed twice, and the
  // calling part then pushes its nodes twice for that unit.
  std::vector<gameid::UNIT_ID> ids;
  if (units.on_user && action.user) ids.push_back(action.user->unit);
  for (const subject_t& target : action.targets)
    if (units.picks(target.hit)) ids.push_back(target.unit);
  return ids;
}

// A share of the seconds when negative, else the seconds given.
double span_of(double value, double seconds) { return value < 0.0 ? seconds * std::fabs(value) : value; }

}  // namespace

// Members are initialised in the order the class declares them, so that order decides which
// argument each one reads.
se_t::se_t(part_args_t& args)
    : name(args.next_text()), volume(args.next_float(1.0f)), check_strong(args.next_bool(false)) {}

void se_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&, bool) const {
  Interface::interface_t& ui = *context.interface;
  // One subject with hit 3 or a nonzero low byte in defended is enough; with no subjects, or
  // without check_strong, the part's own sound plays.
  const bool strong =
      check_strong && std::any_of(action.subjects.begin(), action.subjects.end(),
                                  [](const subject_t* s) { return s->hit == 3 || (s->defended & 0xFF) != 0; });
  if (!strong) {
    push(at.parallel, ui.play_se_text(name, volume));
    return;
  }
  // A strong hit by the player's side sounds otherwise than one by an enemy.
  const bool players = action.user && (action.user->side & 0xFFu) != 0;
  // The part's name and volume are ignored here, and an action without a user takes the second
  // sound.
  push(at.parallel, ui.play_se(players ? "sb022" : "ef073", 1.0));
}

voice_t::voice_t(part_args_t& args) : voice(args.next_int(0)), speaker(args.next_int(0)) {}

void voice_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                    bool) const {
  const std::int32_t user_record = action.user ? action.user->record_id : 0;
  // A speaker of 0 stands for the user's record, which is itself 0 when there is no user.
  const std::int32_t record = speaker != 0 ? speaker : user_record;
  // Stays true when the record matches neither the user nor a target, so such a speaker is still
  // heard.
  bool spoken = true;
  // The user is tested first, so its muted flag decides even if a target shares the record; among
  // targets the first match decides.
  if (action.user && record == user_record) {
    spoken = !action.user->muted;
  } else {
    const auto speaking = std::find_if(action.targets.begin(), action.targets.end(),
                                       [record](const subject_t& target) { return target.record_id == record; });
    if (speaking != action.targets.end()) spoken = !speaking->muted;
  }
  if (spoken) push(at.parallel, context.interface->speak(record, voice, {}));
}

shake_t::shake_t(part_args_t& args) : amplitude(args.next_float(0.5f)), seconds(args.next_double(0.5)) {}

void shake_t::apply(const node_pair_t& at, run_context_t& context, action_t&, double, const timing_t&, bool) const {
  push(at.parallel, context.interface->shake(amplitude, seconds));
}

// The braces guarantee left-to-right evaluation, so the four floats are taken in argument order.
alpha_t::alpha_t(part_args_t& args)
    : units(unit_choice_t::all_unless_given(args.flags)),
      values{args.next_float(0.0f), args.next_float(0.0f), args.next_float(0.0f), args.next_float(0.0f)} {}

void alpha_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                    bool) const {
  for (const gameid::UNIT_ID unit : chosen_units(units, action))
    push(at.parallel, context.interface->time_alpha_actor(unit, values));
}

scale_t::scale_t(part_args_t& args)
    : units(unit_choice_t::all_unless_given(args.flags)),
      size(args.next_float(0.0f)),
      seconds(args.next_float(0.0f)),
      grow(args.next_float(0.0f)),
      shrink(args.next_float(0.0f)) {}

void scale_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                    bool) const {
  Interface::interface_t& ui = *context.interface;
  // With seconds 2, a grow of -0.25 gives 0.5 s, while a grow of 0.3 stays 0.3 s.
  const double g = span_of(grow, seconds);
  const double h = span_of(shrink, seconds);
  for (const gameid::UNIT_ID unit : chosen_units(units, action)) {
    push(at.parallel, ui.scale_actor(unit, size, g));
    // The wait hangs on the same node as the growth, not after it, so the return to size 1 ends at
    // `seconds`: with seconds 2 and h 0.5 it starts at 1.5. An h longer than `seconds` starts at
    // once and ends at h; if g + h exceeds `seconds`, the two scalings overlap.
    push(push(at.parallel, ui.wait_time(std::max(seconds - h, 0.0))), ui.scale_actor(unit, 1.0f, h));
  }
}

end_regard_t::end_regard_t(part_args_t&) {}

void end_regard_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                         bool) const {
  const auto player = std::find_if(action.targets.begin(), action.targets.end(),
                                   [](const subject_t& target) { return (target.side & 0x1u) != 0; });
  // Without a target whose side has bit 0x1, neither the regard is ended nor the camera moved.
  if (player == action.targets.end()) return;
  Interface::interface_t& ui = *context.interface;
  // The camera call is chained behind end_regard and aims at the cells the unit holds after the
  // action.
  push(push(at.parallel, ui.end_regard()), ui.camera_point_default(player->cells_after));
}

}  // namespace sorvane::battle::act
