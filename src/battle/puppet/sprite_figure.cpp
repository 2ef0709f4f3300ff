/*
 * Plays one sprite pattern at a time and draws it inside the 3D scene. The three play calls pick a
 * direction variant through choose() and hand it to start(); advance() moves the time on, apply()
 * sets the placement and swaps the variant when the direction changes, and draw() renders what
 * apply() last set. The sprite's running and visible flags are raised only around the calls that
 * need them, so time and drawing stay under this class's control.
 */
#include "battle/puppet/sprite_figure.h"

#include <cfloat>
#include <cmath>

#include "battle/puppet/clip_timing.h"
#include "battle/puppet/locater.h"
#include "battle/puppet/overlay_blend.h"
#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "sprite/sprite.h"

namespace sorvane::puppet {

namespace {

constexpr std::uint32_t kLoopFlags = 0x418;  // upright, looping, running
constexpr std::uint32_t kOnceFlags = 0x408;  // upright, running

}  // namespace

// One generator, seeded at the first call, serves all callers. As a float the divisor rounds to
// 2^32, so u lies between 0 and 1, and a 2-second clip starts somewhere from 0 to 1.5 seconds.
double random_phase(double length) {
  if (!positive_finite(length)) return 0.0;
  static Xorshift::xorshift_t<64> state = [] {
    const Xorshift::xorshift_t<128> seed;
    return Xorshift::xorshift_t<64>(seed.x, seed.y);
  }();
  const float u = static_cast<float>(state.next32()) / 4294967297.0f;
  return (u * (0.75f - 0.0f) + 0.0f) * length;
}

sprite_t::sprite_t(const string_t& name, int name_form) : name_form_(name_form), facing_(scene_camera_yaw()) {
  sprite_ = ISprite::Create(name.c_str(), 3);
  if (!sprite_) return;
  sprite_->flags &= ~sprite_flag::kVisible;
  sprite_->owner_layer = 1;  // driven and drawn by its puppet, never by the global loops
}

sprite_t::~sprite_t() { delete sprite_; }

void sprite_t::gather(std::vector<std::shared_ptr<void>>& players) {
  if (!sprite_) return;
  auto copy = std::make_shared<ISprite>();
  copy->CopyFrom(*sprite_);
  players.push_back(std::shared_ptr<void>(copy, copy.get()));
}

std::unique_ptr<locater_t> sprite_t::locater(const std::shared_ptr<implement_t>&, const string_t&) { return nullptr; }

double sprite_t::pattern_length(const SpritePattern* pattern) const {
  // Durations are stored in milliseconds while this class works in seconds: 1500 gives 1.5.
  return pattern ? pattern->duration * 0.001 : 0.0;
}

double sprite_t::directed_length(const string_t& clip) {
  if (!sprite_) return 0.0;
  // Asks for variants 1 to 4 and then 0; the first that exists gives the length, even if the
  // others differ.
  for (int index : {1, 2, 3, 4, 0})
    if (const SpritePattern* p = sprite_->GetPattern(variant_name(clip.str(), name_form_, index)))
      return pattern_length(p);
  return 0.0;
}

double sprite_t::length(const string_t& clip) {
  return sprite_ ? pattern_length(sprite_->GetPattern(clip.view())) : 0.0;
}

// Needs a non-null sprite_, which the play calls check first. The base name stays in clip_ so that
// apply() can later build the name of another variant from it.
const SpritePattern* sprite_t::choose(const string_t& clip) {
  clip_ = clip.str();
  facing_.probe(clip_, name_form_, [this](const std::string& n) { return sprite_->GetPattern(n) != nullptr; });
  facing_.test(*this, scene_camera_yaw());
  return sprite_->GetPattern(facing_.clip_name(clip_, name_form_));
}

bool sprite_t::start(const SpritePattern* pattern, std::uint32_t play_flags, double start_time) {
  const std::uint32_t kept = sprite_->flags & (sprite_flag::kMirrorX | sprite_flag::kUprightGround);
  // Mirroring and upright placement are merged into the new flags so that they survive the change
  // of pattern.
  if (!pattern || !sprite_->SetPattern(pattern, play_flags | kept, 0.0)) {
    stop();
    return false;
  }
  // Set before Advance, because reaching the end there can run a callback that calls stop();
  // setting it afterwards would mark a finished clip as playing.
  playing = true;
  time_ = 0.0;
  if (start_time > 0.0) {
    time_ = start_time;
    sprite_->Advance(start_time);
  }
  return true;
}

bool sprite_t::play(const string_t& clip, bool random) {
  if (!sprite_) return false;
  const SpritePattern* pattern = choose(clip);
  // Dropped before start(), whose Advance could otherwise run the end callback of an earlier
  // play_count().
  sprite_->on_end = {};
  const bool ok = start(pattern, kLoopFlags, random ? random_phase(pattern_length(pattern)) : 0.0);
  sprite_->flags &= ~sprite_flag::kPlaying;
  return ok;
}

bool sprite_t::play_from(const string_t& clip, double offset) {
  if (!sprite_) return false;
  const SpritePattern* pattern = choose(clip);
  sprite_->on_end = {};
  const bool ok = start(pattern, kLoopFlags, wrapped_offset(offset, pattern_length(pattern)));
  sprite_->flags &= ~sprite_flag::kPlaying;
  return ok;
}

bool sprite_t::play_count(const string_t& clip, double offset, int count) {
  if (!sprite_) return false;
  const SpritePattern* pattern = choose(clip);
  const double b = pattern_length(pattern);
  normalise_count(b, offset, count);
  bool ok = false;
  if (count > 0 && offset < b) {
    remaining_ = count;
    sprite_->on_end = {&sprite_t::count_down, this};
    ok = start(pattern, kLoopFlags, offset);
  } else {
    remaining_ = 0;
    sprite_->on_end = {&sprite_t::stop_at_end, this};
    // Starting just past the end makes Advance reach it at once, so stop_at_end() runs and the
    // figure holds there. The value is above zero even for a zero length, so start() does not skip
    // Advance.
    ok = start(pattern, kOnceFlags, std::nextafter(b, INFINITY));
  }
  // The first frame shows.
  if (ok && playing) sprite_->Advance(DBL_MIN);
  sprite_->flags &= ~sprite_flag::kPlaying;
  // A set pattern is a played part, even when it held at its end at once.
  return ok;
}

// Runs at each end of the pattern: with a count of 3 the first two calls return 1, and the third
// stops the figure and returns 0.
int sprite_t::count_down(ISprite*, double, void* user) {
  auto* self = static_cast<sprite_t*>(user);
  if (--self->remaining_ > 0) return 1;
  self->stop();
  return 0;
}

int sprite_t::stop_at_end(ISprite*, double, void* user) {
  static_cast<sprite_t*>(user)->stop();
  return 0;
}

// Leaves the pattern and time_ alone, so the figure can still be drawn after it stops.
void sprite_t::stop() {
  playing = false;
  if (!sprite_) return;
  sprite_->on_end = {};
  sprite_->flags &= ~(sprite_flag::kPlaying | sprite_flag::kLoop);
}

void sprite_t::advance(double seconds) {
  if (!sprite_) return;
  // A stopped figure still calls Advance, with 0 seconds. time_ is not wrapped here, so it keeps
  // growing while a clip loops.
  const double dt = playing ? seconds : 0.0;
  time_ += dt;
  sprite_->flags |= sprite_flag::kPlaying;
  sprite_->Advance(dt);
  sprite_->flags &= ~sprite_flag::kPlaying;
}

void sprite_t::apply(const render::pass_context_t&, const D3DXVECTOR3& position, float scale_x, float scale_y,
                     float angle, std::uint32_t colour) {
  if (!sprite_) return;
  if (facing_.test(*this, scene_camera_yaw()) && !clip_.empty()) {
    // Another direction: the new variant at the same time, the end callback kept.
    const SpritePattern* pattern = sprite_->GetPattern(facing_.clip_name(clip_, name_form_));
    if (pattern) {
      const std::uint32_t flags = sprite_->flags | sprite_flag::kPlaying;
      const SpriteEndCallback on_end = sprite_->on_end;
      const double b = pattern_length(pattern);
      // Brings the running time into the new variant's length: 3.7 seconds with a 1.5-second
      // pattern becomes 0.7.
      const double at = positive_finite(b) ? std::fmod(time_, b) : 0.0;
      // With the callback removed, catching up in the new pattern cannot count a repeat or stop
      // the clip.
      sprite_->on_end = {};
      sprite_->SetPattern(pattern, flags, 0.0);
      if (at > 0.0) sprite_->Advance(at);
      sprite_->on_end = on_end;
      sprite_->flags &= ~sprite_flag::kPlaying;
      time_ = at;
    }
  }
  if (std::isnan(angle))
    sprite_->flags &= ~sprite_flag::kUprightGround;
  else
    sprite_->flags |= sprite_flag::kUprightGround;
  sprite_->color = colour;
  sprite_->x = position.x, sprite_->y = position.y, sprite_->z = position.z;
  sprite_->scale_x = scale_x, sprite_->scale_y = scale_y;
  if (mirror)
    sprite_->flags |= sprite_flag::kMirrorX;
  else
    sprite_->flags &= ~sprite_flag::kMirrorX;
}

// Needs a non-null sprite_. The old values must come back because later passes draw from the same
// fields, which apply() filled.
template <class Fn>
void sprite_t::at_lift(const render_param_t& puppet, Fn&& fn) {
  const lift_transform_t lift = puppet.lift_transform();
  const float saved[5] = {sprite_->x, sprite_->y, sprite_->z, sprite_->scale_x, sprite_->scale_y};
  sprite_->x = lift.position.x, sprite_->y = lift.position.y, sprite_->z = lift.position.z;
  sprite_->scale_x = lift.scale_x, sprite_->scale_y = lift.scale_y;
  fn();
  sprite_->x = saved[0], sprite_->y = saved[1], sprite_->z = saved[2];
  sprite_->scale_x = saved[3], sprite_->scale_y = saved[4];
}

bool sprite_t::beside_viewport(const render_param_t& puppet) {
  if (!sprite_ || !sprite_->BesideViewport()) return false;
  // A lifted figure also has a second place, so it counts as outside only when both places are.
  if (!puppet.has_lift()) return true;
  bool beside = false;
  at_lift(puppet, [&] { beside = sprite_->BesideViewport(); });
  return beside;
}

void sprite_t::draw_without_fog(int mode) {
  IDirect3DDevice9* device = D3DApplication::Instance()->device;
  DWORD fog = FALSE;
  device->GetRenderState(D3DRS_FOGENABLE, &fog);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  sprite_->flags |= sprite_flag::kVisible;
  sprite_->Draw3DInView(mode);
  sprite_->flags &= ~sprite_flag::kVisible;
  device->SetRenderState(D3DRS_FOGENABLE, fog);
}

void sprite_t::draw_alpha_tested(int alpha) {
  IDirect3DDevice9* device = D3DApplication::Instance()->device;
  const D3DRENDERSTATETYPE saved_states[] = {D3DRS_ALPHAREF,  D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE,
                                             D3DRS_ALPHAFUNC, D3DRS_ZWRITEENABLE,     D3DRS_FOGENABLE};
  DWORD saved[6] = {};
  for (int i = 0; i < 6; ++i) device->GetRenderState(saved_states[i], &saved[i]);
  // The two alpha tests below are complementary, so a pixel passes just one of them. With
  // reference 128 a pixel alpha of 200 is drawn first and writes depth; with 247 it waits for the
  // second round, which writes none.
  device->SetRenderState(D3DRS_ALPHAREF, alpha < 255 ? 247 : 128);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  sprite_->flags |= sprite_flag::kVisible;
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  sprite_->Draw3DInView(0);
  sprite_->Draw3DInView(1);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  sprite_->Draw3DInView(0);
  sprite_->Draw3DInView(1);
  sprite_->flags &= ~sprite_flag::kVisible;
  for (int i = 0; i < 6; ++i) device->SetRenderState(saved_states[i], saved[i]);
}

void sprite_t::draw(const render::pass_context_t& context, int alpha, const render_param_t& puppet) {
  D3DApplication* app = D3DApplication::Instance();
  if (!sprite_ || alpha == 0 || !app || !app->device) return;
  // A figure wholly beside the viewport would draw nothing: it touches no state either. The figure
  // asks once per placement; its draws then skip the question.
  switch (context.pass) {
    case 1:
      // An overlay is left for pass 5, where it is drawn with its own blend.
      if (!overlay_ && !sprite_->BesideViewport()) draw_alpha_tested(alpha);
      break;
    case 3:
      if (!sprite_->BesideViewport()) draw_without_fog(3);
      break;
    case 5: {
      const bool lifted = puppet.has_lift();
      // A lifted figure without the overlay draws nothing at its own place in this pass, so the
      // question is skipped.
      const bool beside = (overlay_ || !lifted) && sprite_->BesideViewport();
      if (overlay_ && !beside) {
        const graphic::blend_scope_t blend(overlay_blend());
        draw_alpha_tested(alpha);
      }
      if (lifted) {
        at_lift(puppet, [this] {
          if (!sprite_->BesideViewport()) draw_without_fog(2);
        });
      } else if (!beside) {
        draw_without_fog(2);
      }
      break;
    }
    case 6:
      if (!sprite_->BesideViewport()) draw_without_fog(4);
      break;
    default:
      break;
  }
}

}  // namespace sorvane::puppet
