/*
 * Collects requests about Live2D models in one list and works through them on each call of
 * UpdateLive2DControls(). The command functions just append a request; whether its model exists is
 * found out by name at the next update. Each request carries its own timer, whose meaning depends
 * on its kind: the rest of the gaze time for eyes, the rest of the wait for idle motions.
 */
#include "adv/pictures/live2d_controls.h"

#include "adv/layers/layer_commands.h"
#include "adv/layers/layer_list.h"
#include "core/random/xorshift.h"

namespace {

// The text of a name argument, at most 31 characters as the list stores them.
std::string Short(const char* text) {
  std::string s = text ? text : "";
  if (s.size() > 31) s.resize(31);
  return s;
}

std::string ModelOrLast(const char* model) {
  const std::string given = model ? model : "";
  // Resolved when the request is made, so a later change of the last layer name does not redirect
  // it.
  return given.empty() ? LastLayerName() : given;
}

// Starts one motion of the list (or of the group alone) on the model.
void StartListedMotion(CL2DModel* model, const Live2DControl& c) {
  const std::vector<std::string> names = SplitMotionList(c.motions);
  // The group serves as the motion when the list holds no name, which includes a list of
  // separators alone.
  std::string motion = c.group;
  if (!names.empty()) {
    const auto pick = sorvane::Xorshift::shared_uniform_int(0, static_cast<std::int32_t>(names.size()) - 1);
    motion = names[static_cast<std::size_t>(pick)];
  }
  model->SetMotion(motion, 1, true);  // priority 1
}

}  // namespace

std::vector<Live2DControl>& Live2DControls() {
  static std::vector<Live2DControl> list;
  return list;
}

void CmdL2dEyes(bool, const char* model) {
  Live2DControl c;
  c.model = ModelOrLast(model);
  c.kind = kControlEyes;
  Live2DControls().push_back(std::move(c));
}

void CmdL2dTouch(const char* area, const char* group, const char* motions, const char* model) {
  Live2DControl c;
  c.model = ModelOrLast(model);
  c.kind = kControlTouch;
  c.area = Short(area);
  c.group = Short(group);
  c.motions = Short(motions);
  Live2DControls().push_back(std::move(c));
}

void CmdL2dFree(double interval, const char* group, const char* motions, const char* model) {
  Live2DControl c;
  c.model = ModelOrLast(model);
  c.kind = kControlFree;
  // The wait starts full, so the first motion comes after a whole interval and not at once.
  c.time = c.interval = interval;
  c.group = Short(group);
  c.motions = Short(motions);
  Live2DControls().push_back(std::move(c));
}

std::vector<std::string> SplitMotionList(const std::string& list) {
  std::vector<std::string> names;
  std::string current;
  for (const char c : list) {
    if (c == ' ' || c == ',' || c == '/') {
      // Separators in a row yield no empty names: "a, b//c" gives a, b and c.
      if (!current.empty()) names.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) names.push_back(current);
  return names;
}

void UpdateLive2DControls(double dt, const live2d_input_t& input) {
  std::vector<Live2DControl>& list = Live2DControls();
  for (auto it = list.begin(); it != list.end();) {
    CL2DModel* model = FindL2DLayer(it->model);
    if (!model) {
      // erase() returns the following element, so this path must skip the increment at the loop's
      // end.
      it = list.erase(it);
      continue;
    }
    const bool playing = model->IsMotionPlaying();
    switch (it->kind) {
      case kControlEyes:
        if (playing) {
          model->LookAhead();
          // With the timer at 0, an idle player's eyes request does nothing after the motion ends,
          // until there is input again.
          it->time = 0.0;
        } else if (!input.idle) {
          it->time = 3.0;
          model->LookAt(input.x, input.y);
        } else if (it->time > 0.0) {
          it->time -= dt;
          // Runs once, on the frame where the timer crosses 0; later idle frames fail the test
          // above.
          if (it->time <= 0.0) model->LookAhead();
        }
        break;
      case kControlTouch: {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        // The order matters: HitAreaRect() has to fill the corners before they are compared. The
        // right and bottom edges lie outside the area.
        if (input.clicked && !playing && model->HitAreaRect(it->area, &left, &top, &right, &bottom) &&
            input.x >= left && input.x < right && input.y >= top && input.y < bottom)
          StartListedMotion(model, *it);
        break;
      }
      case kControlFree:
        // The wait stands still during a motion and is not refilled.
        if (playing) break;
        // Any activity refills the wait. With an interval of 10 and steps of 0.5, the motion
        // starts on the twentieth idle frame. An interval of 0 or less starts one whenever none is
        // playing, even on an active frame.
        if (input.idle && !input.clicked)
          it->time -= dt;
        else
          it->time = it->interval;
        if (it->time <= 0.0) {
          StartListedMotion(model, *it);
          it->time = it->interval;
        }
        break;
      default:
        break;
    }
    ++it;
  }
}
