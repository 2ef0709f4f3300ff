#include "live2d/motion/live2d_motion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "live2d/context/model_context.h"
#include "live2d/id/id.h"
#include "live2d/model/alive2d_model.h"
#include "live2d/motion/motion_queue.h"
#include "live2d/type/text_utils.h"

namespace live2d {
namespace {

int motion_counter = 0;

bool line_end(char c) { return c == '\n' || c == '\r'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// The whole milliseconds of a fade time in the file, held to the range of an int (a NaN is −1,
// no fade of its own), so that a value such as 1e20 is a very long fade rather than undefined.
int whole_ms(float value) {
  if (std::isnan(value)) return -1;
  return static_cast<int>(std::clamp<double>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The values of a list from `from` to the end of its line, each handed to `take`; a character
// where no number starts (a separator, say) is passed over.
template <class Take>
void read_values(const char* text, int end, int from, Take take) {
  for (int at = from; at < end;) {
    int next = -1;
    const float value = parseMotionNumber(text, end, at, &next);
    if (next < 0) {
      ++at;
      continue;
    }
    take(value);
    at = next;
  }
}

// A per-track fade time remembered until the whole file is read.
struct track_fade_t {
  std::string_view name;
  int value;
  bool fade_in;
};

// The layout type a name after "LAYOUT:" begins with, or −1.
int layout_type(const char* name) {
  constexpr struct {
    const char* word;
    int type;
  } kWords[] = {{"ANCHOR_X", Motion::kTypeLayoutAnchorX},
                {"ANCHOR_Y", Motion::kTypeLayoutAnchorY},
                {"SCALE_X", Motion::kTypeLayoutScaleX},
                {"SCALE_Y", Motion::kTypeLayoutScaleY},
                {"X", Motion::kTypeLayoutX},
                {"Y", Motion::kTypeLayoutY}};
  for (const auto& word : kWords) {
    if (starts_with(name, word.word)) return word.type;
  }
  return -1;
}

}  // namespace

Live2DMotion::Live2DMotion() : memory_(memory::kMotionMemory), tracks_(memory_.param), serial_(motion_counter++) {}

Live2DMotion::~Live2DMotion() {
  for (Motion* track : tracks_) delete track;
  tracks_.clear();
}

Live2DMotion* Live2DMotion::loadMotion(const void* bytes, int size) {
  auto* motion = new Live2DMotion();
  if (bytes && size > 0) motion->parse(static_cast<const char*>(bytes), size);
  return motion;
}

void Live2DMotion::parse(const char* text, int length) {
  std::vector<track_fade_t> fades;
  for (int at = 0; at < length;) {
    const char c = text[at];
    if (c != '#' && c != '$' && !letter(c)) {
      ++at;
      continue;
    }
    int end = at;
    while (end < length && !line_end(text[end])) ++end;
    const int line = at;
    at = end;
    if (c == '#') continue;
    const char* equals = static_cast<const char*>(std::memchr(text + line, '=', static_cast<std::size_t>(end - line)));
    if (!equals) continue;
    const int values_from = static_cast<int>(equals - text) + 1;
    if (c == '$') {
      const std::string_view key(text + line + 1, static_cast<std::size_t>(equals - text - line - 1));
      float last = -1;
      read_values(text, end, values_from, [&last](float v) { last = v; });
      const std::size_t colon = key.rfind(':');
      if (key == "fps") {
        if (last > 5 && last < 121) fps_ = last;
      } else if (key == "fadein" || key == "fadeout") {
        if (last >= 0) (key == "fadein" ? fade_in_ms : fade_out_ms) = whole_ms(last);
      } else if (colon != std::string_view::npos &&
                 (key.substr(0, colon) == "fadein" || key.substr(0, colon) == "fadeout")) {
        fades.push_back({key.substr(colon + 1), whole_ms(last), key.substr(0, colon) == "fadein"});
      }
      continue;
    }
    // The name as a text of its own, so that the prefix tests stop at its end.
    std::string name(text + line, static_cast<std::size_t>(equals - text - line));
    int type = Motion::kTypeParam;
    if (starts_with(name.c_str(), "VISIBLE:")) {
      type = Motion::kTypeVisible;
    } else if (starts_with(name.c_str(), "LAYOUT:")) {
      name.erase(0, 7);
      type = layout_type(name.c_str());
      if (type < 0) continue;  // none of the six layout names
    }
    auto* track = new (memory_.param) Motion(name.data(), static_cast<int>(name.size()), memory_.param);
    track->type = type;
    read_values(text, end, values_from, [track](float v) { track->values.push_back(v); });
    // A track of no values stays a track (a fade of its name goes to it) but has nothing to play.
    tracks_.push_back(track);
    if (track->values.size() > frame_count_) frame_count_ = track->values.size();
  }
  duration_ = static_cast<int>(static_cast<float>(frame_count_) * 1000 / fps_);
  for (const track_fade_t& fade : fades) {
    for (Motion* track : tracks_) {
      if (std::string_view(track->name.c_str(), static_cast<std::size_t>(track->name.length())) != fade.name) continue;
      (fade.fade_in ? track->fade_in_ms : track->fade_out_ms) = fade.value;
      break;
    }
  }
}

void Live2DMotion::updateParamExe(ALive2DModel& model, std::int64_t now, float weight, MotionQueueEnt& entry) {
  ModelContext& context = *model.model_context();
  std::int64_t t = now - entry.start_time;
  if (t < 0) t = 0;
  const float position = static_cast<float>(t) * fps_ * 0.001f;
  const int frame = static_cast<int>(position);
  const float fraction = position - static_cast<float>(frame);
  const float motion_in = fade_in_factor(entry, now, fade_in_ms);
  const float motion_out = fade_out_factor(entry, now, fade_out_ms);
  for (Motion* track : tracks_) {
    if (track->param_index < 0 || track->index_model != &model) {
      if (!track->param_id) track->param_id = ParamID::get_id(track->name);
      track->param_index = context.getParamIndex(track->param_id);
      track->index_model = &model;
    }
    const int index = track->param_index;
    const int n = track->values.size();
    if (n == 0) continue;  // no frame to take a value from
    const float y0 = track->values[frame < n - 1 ? frame : n - 1];
    if (track->type == Motion::kTypeVisible) {
      context.set_param_float(index, y0);
      continue;
    }
    if (track->type >= Motion::kTypeLayoutX && track->type <= Motion::kTypeLayoutScaleY) continue;
    const float current = context.getParamFloat(index);
    const float y1 = track->values[frame + 1 < n - 1 ? frame + 1 : n - 1];
    const float range = context.param_max(index) - context.param_min(index);
    const float value = std::fabs(y1 - y0) <= 0.4f * range ? y0 + (y1 - y0) * fraction : y0;
    if (track->fade_in_ms < 0 && track->fade_out_ms < 0) {
      context.set_param_float(index, current + (value - current) * weight);
      continue;
    }
    const float in = track->fade_in_ms < 0 ? motion_in : fade_in_factor(entry, now, track->fade_in_ms);
    const float out = track->fade_out_ms < 0 ? motion_out : fade_out_factor(entry, now, track->fade_out_ms);
    context.set_param_float(index, current + this->weight * in * out * (value - current));
  }
  if (frame >= frame_count_) {
    if (loop) {
      entry.start_time = now;
      if (loop_fade_in) entry.fade_in_start_time = now;
    } else {
      entry.finished = true;
    }
  }
  last_weight_ = weight;
}

}  // namespace live2d
