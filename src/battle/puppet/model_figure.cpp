/*
 * Plays animation sets on a loaded model and passes the figure's place, turn and opacity to it.
 * The play methods look up the clip's set and hand it to start(), which works out the cross-fade
 * from the history of earlier sets. advance() then moves the animation and the turn, apply()
 * writes world matrix and alpha when they change, and draw() only switches the visible bit. A
 * missing model is tested for in the public methods, so start(), set_or_stop() and step_model()
 * rely on their callers having done it.
 */
#include "battle/puppet/model_figure.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "app/files/path_table.h"
#include "battle/puppet/clip_timing.h"
#include "battle/puppet/field_model.h"
#include "battle/puppet/model_locater.h"
#include "core/numbers.h"
#include "device/object/d3d_object.h"

namespace sorvane::puppet {

namespace {

// Below this the turn snaps to the direction (0.1°).
constexpr float kSnap = 0.0017453292f;
// A set that played less than this is passed over when the next one starts...
constexpr double kBarelyStarted = 0.1;
// ...in favour of the last one that played at least this long.
constexpr double kPlayedAWhile = 0.25;

// The signed shortest turn from `from` to `to`, in [-π, π).
float shortest(float from, float to) {
  constexpr float kPi = std::numbers::pi_v<float>;
  // The half turn is added before the wrap and taken off after it: from 3.0 to -3.0 gives -6 + π =
  // -2.86, wrapped to 3.42, less π = 0.28, and not the long way of -6.
  return float_modulo_t{}(to - from + kPi, 2.0f * kPi) - kPi;
}

}  // namespace

model_loader_slot_t& model_loader() {
  // Made on the first call, so it exists whatever the order of static initialisation.
  static model_loader_slot_t slot;
  return slot;
}

model_t::model_t(const string_t& name, int option, bool fast_turn) : option_(option), rate_(fast_turn ? 10.0f : 5.0f) {
  model_ = model_loader()->load(MakeFilePath(NarrowPathTable(), kModelKind, "%s", name.c_str()), option);
  // Nothing shows until draw() gets an alpha other than 0, and the advancing bit is set by
  // step_model() alone.
  if (model_) model_->flags() &= static_cast<std::uint8_t>(~(figure_model_t::kVisible | figure_model_t::kAdvancing));
}

model_t::~model_t() = default;

std::unique_ptr<locater_t> model_t::locater(const std::shared_ptr<implement_t>& owner, const string_t& name) {
  if (!model_) return nullptr;
  const figure_model_t::frame_t* frame = model_->find_frame(name.str());
  if (!frame) return nullptr;
  // The locater gets plain pointers into the model; the owner it is given is how it later tells
  // whether they may still be read.
  return std::make_unique<model_locater_t>(owner, model_.get(), frame);
}

double model_t::length(const string_t& clip) {
  if (!model_) return 0.0;
  return std::max(model_->period(clip.str()), 0.0);
}

void model_t::step_model(double seconds) {
  model_->flags() |= figure_model_t::kAdvancing;
  model_->advance(seconds);
  model_->flags() &= static_cast<std::uint8_t>(~figure_model_t::kAdvancing);
}

bool model_t::start(int set, double length, std::uint32_t track_flags, double start_time) {
  // What the current set has played goes into the newest entry of the history.
  double played = 0.0;
  // Time within the present loop is what counts: 2.6 s of a set with a period of 1 s is 0.6.
  if (model_->current_set() >= 0) {
    played = model_->current_time();
    const double period = model_->current_period();
    if (positive_finite(period)) played = std::fmod(played, period);
  }
  if (!history_.empty()) history_.front().played = played;

  double fade = 0.0;
  if (played < kBarelyStarted) {
    // The newest entry comes first but has just been given less than kBarelyStarted, so the search
    // ends at an older one. With none found the fade stays 0 and the new set cuts in.
    const auto back = std::find_if(history_.begin(), history_.end(),
                                   [](const played_t& entry) { return entry.played >= kPlayedAWhile; });
    if (back != history_.end()) {
      // Barely started: the last set that played a while comes back at once and fades out instead.
      const std::uint32_t flags = model_->track_flags();
      model_->set_track_flags(back->track_flags);
      if (model_->set_animation(back->set, 0.0)) step_model(back->played);
      model_->set_track_flags(flags);
      // The fade fits into both the new set and what the old one had left: length 1.0 against 0.8
      // with 0.6 played gives 0.9 * 0.2 = 0.18.
      fade = std::clamp(0.9 * std::min(length, back->length - back->played), 0.0, kLongestFade);
    }
  } else {
    // 0.2 s played gives a fade of at most 0.18; 0.6 s would give 0.54 and is cut to kLongestFade.
    fade = std::min(0.9 * std::min(length, played), kLongestFade);
  }

  model_->set_track_flags(track_flags);
  if (!model_->set_animation(set, fade)) {
    stop();
    return false;
  }
  // Set before the first step, since that step can already reach the end and call stop(), whose
  // false must remain.
  playing = true;
  if (history_.size() > kHistory - 1) history_.pop_back();
  // The played time is filled in by the next start().
  history_.push_front({set, length, track_flags, 0.0});
  clip_ = set;
  // A start at 0 still advances by a tiny positive time, not by zero.
  step_model(std::max(start_time, DBL_MIN));
  return true;
}

bool model_t::play(const string_t& clip, bool) { return play_from(clip, 0.0); }

int model_t::set_or_stop(const string_t& clip) {
  const int set = model_->find_set(NormalizeAnimationName(clip.c_str()));
  if (set < 0) stop();
  return set;
}

bool model_t::play_from(const string_t& clip, double offset) {
  if (!model_) return false;
  const int set = set_or_stop(clip);
  if (set < 0) return false;
  const double b = length(clip);
  // A handler left by play_count() would otherwise stop this endless run. It is cleared before
  // start(), which already advances the model.
  model_->on_end = nullptr;
  return start(set, b, model_->track_flags() & ~figure_model_t::kStopAtEnd, wrapped_offset(offset, b));
}

bool model_t::play_count(const string_t& clip, double offset, int count) {
  if (!model_) return false;
  const int set = set_or_stop(clip);
  if (set < 0) return false;
  const double b = length(clip);
  normalise_count(b, offset, count);
  const std::uint32_t loop_flags = model_->track_flags() & ~figure_model_t::kStopAtEnd;
  if (count > 0 && offset < b) {
    remaining_ = count;
    // With a count of 3 the first two calls only count down and the third stops the figure. The
    // count has to be set before start(), whose first step may already use it.
    model_->on_end = [this] {
      if (--remaining_ <= 0) stop();
    };
    return start(set, b, loop_flags, offset);
  }
  remaining_ = 0;
  model_->on_end = [this] { stop(); };
  // The end comes with the first advance: the figure has stopped already, yet the set started.
  return start(set, b, loop_flags | figure_model_t::kStopAtEnd, std::nextafter(b, INFINITY));
}

void model_t::stop() {
  playing = false;
  if (!model_) return;
  model_->on_end = nullptr;
  // The model's set and the history are left as they are, so the next start() can still fade out
  // of the stopped set.
  model_->set_track_flags(model_->track_flags() | figure_model_t::kStopAtEnd);
  model_->flags() &= static_cast<std::uint8_t>(~figure_model_t::kAdvancing);
}

void model_t::advance(double seconds) {
  if (!model_) return;
  // A stopped figure still gets a step of zero, and it goes on turning below.
  step_model(playing && seconds > 0.0 ? seconds : 0.0);
  turn(seconds);
}

void model_t::turn(double seconds) {
  // After construction or invalidate() there is no angle to turn from, so the direction is taken
  // at once.
  if (std::isnan(angle_)) {
    angle_ = direction;
    return;
  }
  if (angle_ == direction) return;
  const float d = shortest(angle_, direction);
  // Each step closes a share of the gap, so the turn slows as it nears: at rate 5 a step of 0.02 s
  // takes 10% of it.
  angle_ += static_cast<float>(seconds) * d * rate_;
  if (std::fabs(shortest(angle_, direction)) < kSnap) angle_ = direction;
}

void model_t::apply(const render::pass_context_t&, const D3DXVECTOR3& position, float scale_x, float scale_y, float,
                    std::uint32_t colour) {
  if (!model_) return;
  // Before the first advance the figure faces its direction.
  const float angle = std::isnan(angle_) ? direction : angle_;
  bool changed = false;
  // last_angle_ starts as NaN, which differs from everything, so the first call always writes the
  // matrix.
  if (position != last_position_ || scale_x != last_scale_x_ || scale_y != last_scale_y_ || angle != last_angle_) {
    last_position_ = position;
    last_scale_x_ = scale_x, last_scale_y_ = scale_y;
    last_angle_ = angle;
    D3DXMATRIX scaling, rotation, translation;
    // Depth has no scale of its own and takes scale_x.
    D3DXMatrixScaling(&scaling, scale_x, scale_y, scale_x);
    D3DXMatrixRotationY(&rotation, angle + std::numbers::pi_v<float>);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // D3DX multiplies row vectors, so the figure is scaled and turned about its own origin before
    // it is moved.
    model_->set_world(scaling * rotation * translation);
    changed = true;
  }
  const int alpha = static_cast<int>(colour >> 24);
  if (alpha != last_alpha_) {
    last_alpha_ = alpha;
    model_->set_alpha(alpha);
    changed = true;
  }
  // A step of no time lets the model take in the new values without moving its animation on.
  if (changed) step_model(0.0);
}

void model_t::draw(const render::pass_context_t&, int alpha, const render_param_t&) {
  if (!model_) return;
  if (alpha != 0)
    model_->flags() |= figure_model_t::kVisible;
  else
    model_->flags() &= static_cast<std::uint8_t>(~figure_model_t::kVisible);
}

}  // namespace sorvane::puppet
