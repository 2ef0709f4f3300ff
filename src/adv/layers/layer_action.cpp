/*
 * Turns elapsed time into an action's eased progress and fills action records. MakeLayerAction
 * rewinds each record through StepActionClock and adds its length to one process-wide total. Later
 * steps advance that record's own clock, and EaseProgress bends the result.
 */
#include "adv/layers/layer_action.h"

#include <algorithm>
#include <cmath>

double EaseProgress(double t, std::int32_t ease) {
  if (ease == 0) return t;
  // k is 1 only for ease 0, which would divide by zero below, hence the early return. At t = 0.5,
  // ease 1 gives k = 0.5 and 1/3; ease -1 gives k = 2 and 2/3.
  const double k = ease < 0 ? 1.0 - ease : 1.0 / (ease + 1.0);
  return 1.0 - (k / ((k - 1.0) * t + 1.0) - 1.0) / (k - 1.0);
}

ActionClock StepActionClock(LayerAction& a, double dt, bool skipping) {
  ActionClock c;
  if (a.duration == 0.0 || skipping) {
    c.p = 1.0;
    c.capture = a.duration == 0.0 || a.started == 0;
    return c;
  }
  if (dt < 0.0) {
    a.started = 0;
    c.capture = true;
    return c;
  }
  // The first step only starts the clock and discards its dt, so the start values are taken at p =
  // 0.
  if (a.started == 0) {
    a.started = 1;
    a.elapsed = 0.0;
    c.capture = true;
    return c;
  }
  a.elapsed = std::min(a.elapsed + dt, a.duration);
  c.p = a.elapsed == a.duration ? 1.0 : EaseProgress(a.elapsed / a.duration, a.ease);
  c.capture = c.p == 0.0;
  return c;
}

LayerAction& MakeLayerAction(std::int32_t type, std::int32_t ease, double duration, LayerAction& record,
                             std::uint32_t value1, std::uint32_t value2) {
  record.text.clear();
  record.flags = LayerAction::kActive;
  record.type = type;
  record.value1 = value1;
  record.value2 = value2;
  record.ease = ease;
  if (duration > 0.0) record.flags |= LayerAction::kBlocking;
  record.duration = std::fabs(duration);
  StepActionClock(record, -1.0, false);
  AccumulatedActionTime() += record.duration;
  return record;
}

LayerAction& MakeSimpleLayerAction(std::int32_t type, std::uint32_t value1, double duration, LayerAction& record) {
  return MakeLayerAction(type, 0, duration, record, value1, 0);
}

LayerActionList& PendingLayerActions() {
  static LayerActionList pending;
  return pending;
}

double& AccumulatedActionTime() {
  static double seconds = 0.0;
  return seconds;
}
