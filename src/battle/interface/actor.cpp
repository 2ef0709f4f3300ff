/*
 * Keeps the drawn figure of a battle unit or floor object: it builds the puppet from an actor
 * record, places it, and hangs motions, auras, condition icons and a map marker on it. Changes
 * over time run in small nodes that the core steps; they write a scale or alpha value and remove
 * themselves when done. Ownership carries much of the meaning, since a motion, aura or factor is
 * ended by letting go of its pointer. change_record swaps the puppet under a living actor, so
 * state that must survive is copied across or built again there.
 */
#include "battle/interface/actor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "battle/interface/actor_turn.h"
#include "battle/interface/auras.h"
#include "battle/interface/conditions.h"
#include "battle/interface/footer.h"
#include "battle/interface/hug.h"
#include "battle/interface/implement.h"
#include "battle/interface/motion_names.h"
#include "battle/puppet/puppet_names.h"
#include "core/orbit.h"
#include "core/pre_shared.h"
#include "core/scene/core.h"
#include "core/scene/has_3d.h"
#include "core/scene/suicider.h"

namespace sorvane::Interface {

namespace {

constexpr auto start_motion_track = static_cast<std::int32_t>(0x80007fffu);
constexpr std::int32_t hunger_track = 2;
constexpr int hunger_motion = 2;
// The base is 270 degrees and the step 10 degrees, in radians; with the constructor's k from -6 to
// 6 the turn lies between 210 and 330 degrees.
constexpr float free_turn_base = 4.712389f;
constexpr float free_turn_step = 0.17453292f;

// A node of the core that steps while its actor lives and removes itself when done.
class actor_node_t : public advancer::node_t, public suicider::node_t {
 public:
  template <class N>
  static std::shared_ptr<N> start(core::core_t& core, std::shared_ptr<N> node) {
    // The node goes on two lists: the advancers step it, and the suicides let it remove itself.
    // The caller gets it back so that it can stop it early.
    core.advancers().push_derived(node);
    core.suicides().adopt_derived(node);
    return node;
  }
};

// Scales the figure from its current y scale to a size over a time.
class scaler_t final : public actor_node_t {
 public:
  scaler_t(std::weak_ptr<actor_t> actor, float from, float to, double duration)
      : actor_(std::move(actor)), from_(from), to_(to), duration_(duration) {}
  bool advance(const advancer::step_t& step) override {
    // The actor is held weakly, so a running scale does not keep it alive; once it is gone the
    // node ends itself.
    const std::shared_ptr<actor_t> actor = actor_.lock();
    if (!actor) {
      suicide();
      return true;
    }
    if (!step.running) return true;
    elapsed_ += step.dt;
    const bool done = elapsed_ >= duration_;
    // The last step takes to_ itself, so no rounding or overshoot is left. From 1 to 2 over 0.5 s,
    // an elapsed 0.25 s gives 1.5.
    const float value =
        done ? to_ : (from_ == to_ ? from_ : from_ + (to_ - from_) * static_cast<float>(elapsed_ / duration_));
    // update_scale walks the scale sources, so it is called just when the value has changed.
    if (value != actor->scale_factor) {
      actor->scale_factor = value;
      actor->update_scale();
    }
    if (done) suicide();
    return true;
  }

 private:
  std::weak_ptr<actor_t> actor_;
  float from_;
  float to_;
  double elapsed_ = 0.0;
  double duration_;
};

// Fades an alpha factor to a value and back over a duration.
class timer_t final : public actor_node_t {
 public:
  timer_t(std::shared_ptr<double> factor, double alpha, double duration, double fade_in, double fade_out)
      : factor_(std::move(factor)), alpha_(alpha), duration_(duration), fade_in_(fade_in), fade_out_(fade_out) {}
  bool advance(const advancer::step_t& step) override {
    if (!step.running || step.dt <= 0.0) return true;
    const double t = time_;
    const double next = t + step.dt;
    time_ = next;
    double value = *factor_;
    // The phase is chosen by the time before the step but the value by the time after it, so a
    // step can overshoot; the clamp below catches that. With alpha 0, fade_in 0.5 and a step from
    // 0.3 to 0.6 the formula gives -0.2, stored as 0. A fade_in of 0 never enters this branch, so
    // it is never divided by.
    if (t < fade_in_) {
      value = 1.0 + (alpha_ - 1.0) * next / fade_in_;
    } else if (t < duration_ - fade_out_) {
      value = alpha_;
    } else if (t < duration_) {
      const double span = fade_out_;
      // Climbs from alpha_ back to 1: with alpha 0, duration 2 and fade_out 0.5, time 1.75 gives
      // 0.5.
      value = span > 0.0 ? alpha_ + (1.0 - alpha_) * (next - (duration_ - fade_out_)) / span : 1.0;
    } else {
      factor_.reset();
      suicide();
      return true;
    }
    *factor_ = std::clamp(value, std::min(alpha_, 1.0), std::max(alpha_, 1.0));
    return true;
  }

 private:
  std::shared_ptr<double> factor_;
  double alpha_;
  double duration_;
  double fade_in_;
  double fade_out_;
  double time_ = 0.0;
};

// Raises (rate > 0) or lowers a shared alpha value until it reaches 1 or 0, then lets go of it: the
// actor keeps the node, and a value it held on would keep a faded-in figure's alpha factor and its
// marker's hider alive, so that a trap once found stayed hidden from the radar.
class fade_t final : public actor_node_t {
 public:
  fade_t(std::shared_ptr<double> value, double rate) : value_(std::move(value)), rate_(rate) {}
  bool advance(const advancer::step_t& step) override {
    // The actor may still hold this node after it has finished, so an empty value has to be
    // accepted here.
    if (!step.running || !value_) return true;
    double& v = *value_;
    v += step.dt * rate_;
    if (rate_ > 0.0 ? v >= 1.0 : v <= 0.0) {
      // Sets the exact end value before letting go. After a fade-out the actor's own fade_value
      // still holds the 0, so the figure stays hidden.
      v = rate_ > 0.0 ? 1.0 : 0.0;
      value_.reset();
      suicide();
    }
    return true;
  }

 private:
  std::shared_ptr<double> value_;
  double rate_;
};

std::string upper(const std::string& name) { return puppet::upper_name(name); }

const string_t& item_folder() {
  static const string_t folder = string_t::from_cstr("BATTLE\\ITEM");
  return folder;
}

}  // namespace

Xorshift::xorshift_t<64>& actor_turn_stream() {
  // One stream serves the whole program, and a free-turn actor takes one number from it, so an
  // added draw changes the turns of actors built later.
  static Xorshift::xorshift_t<64> stream;
  return stream;
}

std::shared_ptr<puppet::puppet_t> actor_t::build_figure(const data::actor_record_t& record, std::uint8_t a,
                                                        std::uint8_t b, field_context_t& context, float scale) {
  const float figure_scale = scale * record.scale();
  if (record.kind() == 'E') {
    std::uint32_t side_bits = 0;
    // For kind 'E' the side field is passed on as its raw 32 bits, so it is copied bit by bit; a
    // numeric cast would change it. For kind 'M' the sign of the same field picks the folder.
    const float side = record.side();
    std::memcpy(&side_bits, &side, sizeof side_bits);
    return std::make_shared<puppet::puppet_t>(context, record.number(), 0, figure_scale, side_bits,
                                              record.effect_extra(), b == 0);
  }
  string_t folder;
  if (record.kind() == 'M') {
    folder = string_t::from_cstr(upper((record.side() < 0.0f ? "OBJ\\" : "ENEMY\\") + record.name()).c_str());
  } else if (record.kind() == 'S' && record.number() == -1) {
    folder = item_folder();
  } else {
    // The number is padded to three digits, so 7 gives UNIT\CH007.
    folder = string_t::format("UNIT\\CH%03d", record.number());
  }
  return std::make_shared<puppet::puppet_t>(context, record.kind(), folder, figure_scale, a == 0, b == 0);
}

void actor_t::play_start_motion() {
  // Removes just the motion that the previous record started; other entries of start_motions stay.
  // It must run before the new motion is played, because record_motion_ remembers a single one.
  if (const std::shared_ptr<void> previous = record_motion_.lock()) {
    const auto found = std::find(start_motions.begin(), start_motions.end(), previous);
    if (found != start_motions.end()) start_motions.erase(found);
  }
  record_motion_.reset();
  const std::string start = record_.start_motion();
  if (start.empty()) return;
  std::shared_ptr<void> motion = puppet->play(string_t::from_cstr(upper(start).c_str()), start_motion_track, true);
  // record_motion_ is a weak reference and start_motions the owner, so dropping the entry there
  // ends the actor's hold on the motion.
  record_motion_ = motion;
  start_motions.push_back(std::move(motion));
}

void actor_t::first_frame(puppet::puppet_t& figure) {
  // A step of zero time poses the figure without moving its motion on, so it can be drawn before
  // the core's next step.
  figure.body().figure().advance(0.0);
  figure.body().prepare_draw();
}

// offset moves the figure from its first cell to the middle of its area: size 3 gives one
// cell_size along x and minus one along z. position_ is initialised from offset, so offset must be
// declared before it in the class. Later steps call set_aura and set_floating, which use
// shared_from_this, so that has to work while the constructor is still running.
actor_t::actor_t(const unit_actor_init_t& init, const placement_context_t& context)
    : puppet(build_figure(context.record, context.figure_flag, 1, context.impl->field, init.scale)),
      figure_flag(context.figure_flag),
      shadow_level(init.shadow_level),
      residua(context.impl->residua),
      offset(static_cast<float>(init.size - 1) * cell_size * 0.5f, 0.0f,
             static_cast<float>(init.size - 1) * -cell_size * 0.5f),
      position_(offset),
      can_fade_out(init.can_fade_out),
      aura_parameter(init.aura.parameter),
      record_id(init.record_id),
      record_(context.record),
      base_scale(init.scale),
      scale_parameter(init.scale),
      owner(context.impl),
      unit(init.unit),
      size(init.size),
      marker(init.marker_kind, init.unit, context.record) {
  puppet::implement_t& body = puppet->body();
  if (record_.has(data::actor_record_t::free_turn)) {
    const auto k = static_cast<int>(actor_turn_stream().next_unit() * 13.0) - 6;
    turn_offset = static_cast<float>(k) * free_turn_step + free_turn_base;
  }
  play_start_motion();
  const D3DXVECTOR3& world = context.world;
  // One NaN coordinate means that no place is known yet: the body's base position is then left
  // alone until set_base_position or refresh_position supplies it.
  if (!std::isnan(world.x) && !std::isnan(world.y) && !std::isnan(world.z)) {
    base_position_ = world;
    position_ = base_position_ + offset;
    body.base_position = position_;
  }
  // A NaN facing keeps the figure's own direction, unless the record asked for a free turn. With a
  // facing given, the turn is added to it.
  if (!std::isnan(context.facing))
    body.figure().direction = turn_offset + context.facing;
  else if (turn_offset != 0.0f)
    body.figure().direction = turn_offset;
  body.offset = D3DXVECTOR3(0.0f, record_.lift() * init.scale, record_.depth());
  body.angle = figure_angle;
  body.set_toward_eye(record_.eye_offset(), 1.0f);
  body.make_shadow(record_.shadow_size(), static_cast<float>(shadow_level), D3DXVECTOR3(0.0f, 0.0f, -record_.depth()));
  // Read back from the figure, so these two lines must follow the direction set above.
  facing = body.figure().direction;
  tilt = body.figure().angle_offset;
  if (init.aura.kind != 0) set_aura(core(), init.aura, true);
  // The birth auras share init's parameter, and one of the same kind as init.aura replaces it in
  // its slot.
  if (record_.has(data::actor_record_t::aura1_at_birth)) set_aura(core(), {1, aura_parameter}, true);
  if (record_.has(data::actor_record_t::aura3_at_birth)) set_aura(core(), {3, aura_parameter}, true);
  if (record_.has(data::actor_record_t::aura4_at_birth)) set_aura(core(), {4, aura_parameter}, true);
  set_floating(core(), record_.has(data::actor_record_t::floating));
  marker.place(owner ? owner->floor : nullptr, init.cell);
}

actor_t::~actor_t() {
  // The hug is released and the residua entry made from *this first, while the puppet and the rest
  // are still whole. The parts are then let go in a fixed order, with the puppet last, after the
  // things attached to it.
  if (const std::shared_ptr<hug_t> live = hug.lock()) live->release(true);
  if (const std::shared_ptr<residua_t> map = residua.lock()) map->try_emplace(unit, *this);
  while (!start_motions.empty()) start_motions.pop_back();
  fader.reset();
  hold_motions.clear();
  moves.clear();
  scale_sources.clear();
  hug.reset();
  floating.reset();
  aura_values.clear();
  for (auto slot = auras.rbegin(); slot != auras.rend(); ++slot) slot->reset();
  footer.reset();
  conditions.reset();
  held.clear();
  hunger.reset();
  fade_value.reset();
  fade_node.reset();
  residua.reset();
  puppet.reset();
}

core::core_t& actor_t::core() const { return owner->core; }

D3DXVECTOR2 actor_t::extent() const { return {puppet->body().scale_x, puppet->body().scale_y}; }

float actor_t::eye_offset() const { return puppet->body().toward_eye_amount(); }

void actor_t::set_base_position(const D3DXVECTOR3& p) {
  if (p == base_position_) return;
  base_position_ = p;
  position_ = p + offset;
  // While the actor is carried, the new position is stored but the body is not moved.
  if (!is_carried()) puppet->body().base_position = position_;
}

void actor_t::refresh_position() {
  // Has no test for an unchanged base, so it can push the position to the body again where
  // set_base_position would return early.
  position_ = base_position_ + offset;
  if (!is_carried()) puppet->body().base_position = position_;
}

void actor_t::set_aura(core::core_t& core, aura_spec_t aura, bool on) {
  if (aura.kind < 0 || aura.kind >= static_cast<int>(auras.size())) return;
  std::shared_ptr<base_aura_t>& slot = auras[static_cast<std::size_t>(aura.kind)];
  // Kind 0 means no aura: it clears slot 0, whatever on says, and never fills it.
  if (!on || aura.kind == 0) {
    slot.reset();
    return;
  }
  // One parameter is remembered for the whole actor, and change_record rebuilds the auras with it.
  aura_parameter = aura.parameter;
  slot = make_aura(core, aura.kind, std::static_pointer_cast<actor_t>(shared_from_this()), aura.parameter);
}

void actor_t::apply_status(const std::vector<std::int32_t>& list, const std::vector<aura_spec_t>& status_auras) {
  if (list.empty())
    conditions.reset();
  else if (conditions)
    conditions->set_icons(list);
  else
    conditions =
        pre_shared::make_shared<conditions_t>(core(), std::static_pointer_cast<actor_t>(shared_from_this()), list);
  std::map<int, float> values;
  for (const aura_spec_t& aura : status_auras) {
    // Several status auras of one kind become one with the largest parameter: 0.5 and 0.8 give
    // 0.8.
    const auto [entry, added] = values.try_emplace(aura.kind, aura.parameter);
    if (!added) entry->second = std::max(entry->second, aura.parameter);
  }
  for (int kind = 0; kind < static_cast<int>(auras.size()); ++kind) {
    const auto found = values.find(kind);
    if (found != values.end())
      set_aura(core(), {kind, found->second}, true);
    else if (aura_values.count(kind) != 0)
      auras[static_cast<std::size_t>(kind)].reset();
  }
  aura_values = std::move(values);
}

void actor_t::set_hungry(bool on) {
  if (!on) {
    hunger.reset();
    return;
  }
  // A motion already playing is kept, so repeated calls do not restart it. hold_motions is cleared
  // before the hunger motion starts.
  if (hunger || !puppet) return;
  hold_motions.clear();
  hunger = puppet->play(motion_name(hunger_motion), hunger_track, true);
}

void actor_t::set_floating(core::core_t& core, bool on) {
  if (!on) {
    floating.reset();
    return;
  }
  // A second call keeps the present node instead of pushing another one to the advancers.
  if (floating) return;
  floating = pre_shared::make_shared<floating_t>(std::static_pointer_cast<actor_t>(shared_from_this()));
  core.advancers().push(std::shared_ptr<advancer::node_t>(floating));
}

void actor_t::change_record(float new_scale, std::int32_t new_id, std::int32_t marker_kind) {
  const data::actor_record_t next = data::actor_record(new_id);
  // An unknown id leaves the actor exactly as it was; nothing has been touched before this test.
  if (!next) return;
  // Notes which slots are filled before the swap, because those auras have to be made again for
  // the new figure. The array sets a limit: auras must not have more than eight slots.
  std::array<bool, 8> occupied{};
  for (std::size_t k = 0; k < auras.size(); ++k) occupied[k] = auras[k] != nullptr;
  std::shared_ptr<puppet::puppet_t> made = build_figure(next, figure_flag, 1, owner->field, new_scale);
  puppet::implement_t& from = puppet->body();
  puppet::implement_t& to = made->body();
  to.base_position = from.base_position;
  to.offset = from.offset;
  to.figure().direction = from.figure().direction;
  to.figure().angle_offset = from.figure().angle_offset;
  to.angle = from.angle;
  // The new figure's base is the amount the old one is drawn with (its largest live toward-eye
  // source, else its effective base), as the warp's copy takes it.
  to.set_toward_eye(from.toward_eye_amount(), 1.0f);
  // Passing on the colour, brightness and alpha sources lets fades already running go on working
  // on the new figure.
  to.set_sources(puppet->colour_sources());
  to.set_sources(puppet::implement_t::list_t::kBrightness, puppet->brightness_sources());
  to.set_sources(puppet::implement_t::list_t::kAlpha, puppet->alpha_sources());
  to.make_shadow(next.shadow_size(), static_cast<float>(shadow_level), D3DXVECTOR3(0.0f, 0.0f, -next.depth()));
  scale_parameter = new_scale;
  // Measured against the scale at birth, not the last one: base 2 and new scale 3 give 1.5, which
  // figure_width uses.
  scale_ratio = new_scale / base_scale;
  record_id = new_id;
  record_ = next;
  // from refers to the old puppet's body, so it must not be used after this line.
  puppet = std::move(made);
  // Every new figure starts its record's start motion, the rebuilt one too.
  play_start_motion();
  first_frame(*puppet);
  for (std::size_t k = 0; k < auras.size(); ++k)
    set_aura(core(), {static_cast<std::int32_t>(k), aura_parameter}, occupied[k]);
  set_floating(core(), next.has(data::actor_record_t::floating));
  // A marker kind of 0 keeps the present marker.
  if (marker_kind != 0) marker.set_kind(*owner, marker_kind);
}

void actor_t::scale(float size_to, double seconds) {
  // A time of zero or less sets the size at once, without a node.
  if (seconds > 0.0) {
    actor_node_t::start(core(), std::make_shared<scaler_t>(std::static_pointer_cast<actor_t>(shared_from_this()),
                                                           puppet->body().scale_y, size_to, seconds));
    return;
  }
  if (scale_factor != size_to) {
    scale_factor = size_to;
    update_scale();
  }
}

void actor_t::time_alpha(double alpha, double duration, double fade_in, double fade_out) {
  // The factor is a new one held by the timer alone, so it works beside the factor that ignite
  // uses and is let go when the time is over.
  actor_node_t::start(core(), std::make_shared<timer_t>(alpha_source(1.0), alpha, duration, fade_in, fade_out));
}

std::shared_ptr<float> actor_t::add_scale_source(float factor) {
  auto source = std::make_shared<float>(factor);
  // The list keeps a weak reference, so the factor counts as long as the caller holds the returned
  // pointer. It takes effect at the next update_scale, which is not called here.
  scale_sources.push_back(source);
  return source;
}

void actor_t::update_scale() {
  float product = scale_factor;
  // Multiplies the living sources and drops the dead ones in the same pass: a scale_factor of 1.5
  // with one source of 0.5 gives 0.75 on both axes.
  std::erase_if(scale_sources, [&](const std::weak_ptr<float>& source) {
    const std::shared_ptr<float> live = source.lock();
    if (!live) return true;
    product *= *live;
    return false;
  });
  puppet->body().scale_x = product;
  puppet->body().scale_y = product;
}

std::shared_ptr<double> actor_t::alpha_source(double initial) { return puppet->add_alpha(initial); }

void actor_t::ignite(bool on, bool at_once) {
  if (at_once) marker.on_ignite(*owner);
  if (on) {
    if (fade_value) {
      // A fade-out still running would hold the value down against the fade-in.
      if (fade_node) fade_node->suicide();
      fade_node.reset();
      if (!at_once) fade_node = actor_node_t::start(core(), std::make_shared<fade_t>(fade_value, fade_rate));
      // The running fade_t now holds the factor alone and lets it go at 1. When at_once is set
      // nobody holds it, so it goes immediately.
      fade_value.reset();
    }
    return;
  }
  // An actor that cannot fade out ignores the call, though an at_once call has already reached the
  // marker.
  if (can_fade_out == 0) return;
  if (at_once) {
    fade_value = alpha_source(0.0);
    marker.hide_with(*owner, fade_value);
    return;
  }
  // A fade-out already under way goes on from its present value instead of jumping back to 1; its
  // old node is stopped first so that two do not lower the value together.
  if (!fade_value) fade_value = alpha_source(1.0);
  if (fade_node) fade_node->suicide();
  fade_node = actor_node_t::start(core(), std::make_shared<fade_t>(fade_value, -fade_rate));
  // The marker shares the factor, so it stays hidden for as long as something holds that value.
  marker.hide_with(*owner, fade_value);
}

float figure_width(const std::shared_ptr<actor_t>& actor) {
  // A missing actor and a record without a width both count as 5. Otherwise a width of 4, an x
  // extent of 1.5 and a scale_ratio of 2 give 12.
  if (!actor || std::isnan(actor->record().width())) return 5.0f;
  return actor->record().width() * actor->extent().x * actor->scale_ratio;
}

}  // namespace sorvane::Interface
