/*
 * Steps an object's list of timed actions, applying moves, shakes, priorities and sounds itself
 * and leaving other types to the derived class. SetActions fills the list; UpdateActions walks it
 * in order, turns each record's clock into a progress value and applies the active ones. Moves
 * write the base position, and the shake adds a random offset to that base after the walk, so the
 * offsets never build up in it.
 */
#include "adv/layers/action_subject.h"

#include <cmath>

#include "app/files/path_table.h"
#include "core/random/xorshift.h"
#include "device/sound/direct_sound.h"

namespace {

// The single-precision value of 1/60 as a double: the shake's period.
constexpr double kShakePeriod = static_cast<double>(1.0f / 60.0f);

bool IsMove(const LayerAction& a) { return a.type == kActionMoveTo || a.type == kActionMoveBy; }

}  // namespace

int ActionSubject::SetActions(LayerActionList& given, int mode) {
  if (mode == 0) {
    actions = std::move(given);
  } else if (mode == 1) {
    actions.insert(actions.begin(), given.begin(), given.end());
  } else if (mode == 2) {
    actions.insert(actions.end(), given.begin(), given.end());
  }
  // The move in mode 0 leaves the source in an unspecified state, so it is emptied explicitly.
  given.clear();
  for (const LayerAction& a : actions)
    if (IsMove(a)) moved = 1;
  return static_cast<int>(actions.size());
}

bool ActionSubject::UpdateActions(double dt, bool skipping) {
  timed_change_ = false;
  bool any_active = false;
  bool reached_end = true;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    LayerAction& a = actions[i];
    const ActionClock c = StepActionClock(a, dt, skipping);
    if (a.active()) {
      // The flag falls before the action is applied, so the end values are still written once at p
      // = 1.
      if (c.p == 1.0) a.flags &= ~LayerAction::kActive;
      if (a.type == kActionRemove) return false;
      // A loop wakes and rewinds the whole list, itself included, and leaves without the shake or
      // FinishStep.
      if (a.type == kActionLoop) {
        for (LayerAction& b : actions) {
          b.flags |= LayerAction::kActive;
          StepActionClock(b, -1.0, false);
        }
        return true;
      }
      ApplyCommon(a, c.p, c.capture);
      if (a.duration > 0.0 &&
          (a.type == kActionMoveTo || a.type == kActionMoveBy || a.type == kActionScale || a.type == kActionRotate))
        timed_change_ = true;
    }
    any_active = any_active || a.active();
    // An active blocking action ends the walk, so the clocks of the records behind it stand still.
    if (a.blocking() && a.active()) {
      reached_end = false;
      break;
    }
  }
  if (reached_end && !any_active) actions.clear();
  Shake(dt);
  FinishStep(dt);
  return true;
}

void ActionSubject::Shake(double dt) {
  shake_clock += dt;
  // A long step still jumps only once: from a clock of 0, a dt of 0.04 spans two periods, and the
  // loop below removes both.
  if ((shake_x != 0.0f || shake_y != 0.0f) && shake_clock >= kShakePeriod) {
    // One draw per axis, in order: the offset, then its sign.
    const std::uint32_t rx = sorvane::Xorshift::shared_next() >> 1;
    const float ox = ShakeOffset(shake_x, rx);
    const std::uint32_t sx = sorvane::Xorshift::shared_next() >> 1;
    const std::uint32_t ry = sorvane::Xorshift::shared_next() >> 1;
    const float oy = ShakeOffset(shake_y, ry);
    const std::uint32_t sy = sorvane::Xorshift::shared_next() >> 1;
    SetPosition(base_x + ((sx & 1) ? ox : -ox), base_y + ((sy & 1) ? oy : -oy));
  }
  while (shake_clock > kShakePeriod) shake_clock -= kShakePeriod;
}

void ActionSubject::ApplyCommon(LayerAction& a, double p, bool capture) {
  switch (a.type) {
    case kActionMoveTo:
    case kActionMoveBy:
      ApplyMove(a, p, capture);
      AfterMove();
      break;
    case kActionShake:
      ApplyShake(a, p, capture);
      break;
    case kActionPriority:
      SetRowPriority(a.i1());
      break;
    case kActionSound:
      PlayActionSound(a);
      break;
    default:
      ApplyAction(a, p, capture);
      break;
  }
}

void ActionSubject::ApplyMove(LayerAction& a, double p, bool capture) {
  if (capture) a.SetStart(base_x, base_y);
  float tx = a.f1(), ty = a.f2();
  // MoveBy adds its offset to the captured start: from 100 by 50 reaches 125 at p = 0.5.
  if (a.type == kActionMoveBy) {
    tx += a.s1();
    ty += a.s2();
  }
  base_x = Lerp(a.s1(), tx, p);
  base_y = Lerp(a.s2(), ty, p);
  SetPosition(base_x, base_y);
}

void ActionSubject::ApplyShake(LayerAction& a, double p, bool capture) {
  if (capture) a.SetStart(shake_x, shake_y);
  shake_x = Lerp(a.s1(), a.f1(), p);
  shake_y = Lerp(a.s2(), a.f2(), p);
  // Shake stops writing at zero amplitude, so the last random offset is taken off here.
  if (shake_x == 0.0f && shake_y == 0.0f) SetPosition(base_x, base_y);
}

void ActionSubject::PlayActionSound(const LayerAction& a) {
  if (!DirectSound::Get()) return;
  const std::string path = MakeFilePath(9, "%s", a.text.c_str());
  if (path.empty()) return;
  // An i1 of 10000 is passed as 0, and 8000 as -2000.
  PlaySoundFile(path.c_str(), a.i1() - 10000);
}
