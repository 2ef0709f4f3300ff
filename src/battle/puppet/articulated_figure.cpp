/*
 * Plays the clips of an articulated player in the variant that suits the camera, and draws the
 * figure pass by pass. A play call has choose pick the variant and start hand it to the player;
 * after that advance moves the time, apply sets the placement and may swap the variant, and draw
 * renders. The player's parts stay hidden except while draw_steps draws or apply measures the
 * bounds. The private steps choose, start and draw_steps rely on their callers having checked that
 * there is a player.
 */
#include "battle/puppet/articulated_figure.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "battle/puppet/clip_timing.h"
#include "battle/puppet/locater.h"
#include "battle/puppet/overlay_blend.h"
#include "battle/puppet/sprite_figure.h"
#include "sprite/ss/render_preprocess.h"

namespace sorvane::puppet {

namespace {

// The player's draw steps by pass.
constexpr int kStepPass3 = 3;
// Step numbers do not follow pass numbers: pass 5 draws step 2, and pass 1 draws steps 1 and 4.
constexpr int kStepPass5 = 2;
const std::vector<int> kAlphaTestedSteps{1, 4};

}  // namespace

double animation_length(const articulated::AnimationHandle& animation) {
  if (!animation) return 0.0;
  const SsAnimationSettings& settings = animation.animation->settings;
  const double seconds =
      settings.fps > 0 ? static_cast<double>(settings.frameCount) / static_cast<double>(settings.fps) : 0.0;
  // An existing clip never has length 0, which is kept for a missing one. 30 frames at 60 fps give
  // 0.5; an fps of 0 gives DBL_MIN.
  return std::max(seconds, DBL_MIN);
}

articulated_t::articulated_t(const string_t& name, int name_form) : name_form_(name_form), facing_(scene_camera_yaw()) {
  player_ = articulated::maker()->create(name.c_str());
  if (player_) player_->parts.visible = false;
}

articulated_t::~articulated_t() {
  // A player gathered elsewhere may outlive the figure: its end hook must not call back into it.
  if (player_) player_->EndHook = nullptr;
}

void articulated_t::gather(std::vector<std::shared_ptr<void>>& players) {
  if (player_) players.push_back(player_);
}

std::unique_ptr<locater_t> articulated_t::locater(const std::shared_ptr<implement_t>&, const string_t&) {
  return nullptr;
}

// The first variant found gives the length, with 0 tried last: if only variants 3 and 0 exist, the
// answer is that of 3.
double articulated_t::directed_length(const string_t& clip) {
  if (!player_) return 0.0;
  for (int index : {1, 2, 3, 4, 0})
    if (const auto animation = player_->FindAnimation(variant_name(clip.str(), name_form_, index).c_str()))
      return animation_length(animation);
  return 0.0;
}

double articulated_t::length(const string_t& clip) {
  return player_ ? animation_length(player_->FindAnimation(clip.c_str())) : 0.0;
}

// The clip name is kept without its direction so that apply can look up another variant later. The
// facing must be tested before the name is built from it; the result is null when the player lacks
// that variant.
articulated::AnimationHandle articulated_t::choose(const string_t& clip) {
  clip_ = clip.str();
  facing_.probe(clip_, name_form_, [this](const std::string& n) { return bool(player_->FindAnimation(n.c_str())); });
  facing_.test(*this, scene_camera_yaw());
  return player_->FindAnimation(facing_.clip_name(clip_, name_form_).c_str());
}

// A missing or refused clip stops the figure, which also drops the end hook play_count has just
// set.
bool articulated_t::start(const articulated::AnimationHandle& animation, bool loop, double start_time) {
  if (!animation || !player_->SetAnimation(animation, loop, start_time)) {
    stop();
    return false;
  }
  current_ = animation;
  playing = true;
  player_->playing = true;
  return true;
}

bool articulated_t::play(const string_t& clip, bool random) {
  if (!player_) return false;
  const articulated::AnimationHandle animation = choose(clip);
  // A countdown left by an earlier play_count must not act on the ends of a looping clip.
  player_->EndHook = nullptr;
  return start(animation, true, random ? random_phase(animation_length(animation)) : 0.0);
}

bool articulated_t::play_from(const string_t& clip, double offset) {
  if (!player_) return false;
  const articulated::AnimationHandle animation = choose(clip);
  player_->EndHook = nullptr;
  return start(animation, true, wrapped_offset(offset, animation_length(animation)));
}

bool articulated_t::play_count(const string_t& clip, double offset, int count) {
  if (!player_) return false;
  const articulated::AnimationHandle animation = choose(clip);
  const double b = animation_length(animation);
  normalise_count(b, offset, count);
  if (count > 0 && offset < b) {
    remaining_ = count;
    // Each end the player reports counts down; the clip goes on from the overshoot while any is left.
    player_->EndHook = [this](const std::shared_ptr<articulated::CArticulated>&, double overshoot) {
      // With a count of 3, the first two ends leave 2 and 1 and restart the clip; the third leaves
      // 0 and stops the figure. The clip is started without looping because this hook does the
      // repeating.
      if (--remaining_ > 0) {
        player_->SetAnimation(current_, false, wrapped_offset(overshoot, animation_length(current_)));
        return;
      }
      stop();
    };
    return start(animation, false, offset);
  }
  remaining_ = 0;
  player_->EndHook = [this](const std::shared_ptr<articulated::CArticulated>&, double) { stop(); };
  // Nothing is left to play, so the clip starts at the next double above its length, already past
  // its end, and the hook stops the figure at the first end reported.
  return start(animation, false, std::nextafter(b, INFINITY));
}

// The clip name and current animation are kept, so apply can still turn a stopped figure to
// another direction.
void articulated_t::stop() {
  playing = false;
  if (!player_) return;
  player_->EndHook = nullptr;
  player_->playing = false;
}

void articulated_t::advance(double seconds) {
  // A stopped figure still calls the player, with no time passing.
  if (player_) player_->Advance(playing ? seconds : 0.0);
}

void articulated_t::apply(const render::pass_context_t&, const D3DXVECTOR3& position, float scale_x, float scale_y,
                          float angle, std::uint32_t colour) {
  if (!player_) return;
  if (facing_.test(*this, scene_camera_yaw()) && !clip_.empty()) {
    // Another direction: the new variant at the same frame.
    const articulated::AnimationHandle animation = player_->FindAnimation(facing_.clip_name(clip_, name_form_).c_str());
    // Passing on the player's own looping and time keeps the playback going unbroken. current_
    // must follow the swap, since the countdown in play_count restarts from it; without a matching
    // variant the old one stays.
    if (animation && player_->SetAnimation(animation, player_->looping, player_->time)) current_ = animation;
  }
  // NaN differs even from itself, so without the first test a figure with no angle would be marked
  // dirty on each call. Going from 90 to NaN still passes and resets the rotation to 0.
  if (!(std::isnan(angle) && std::isnan(angle_)) && (!angle_set_ || angle != angle_)) {
    angle_ = angle;
    angle_set_ = true;
    // No angle: the figure stands unturned.
    player_->rotation = std::isnan(angle) ? 0.0f : angle;
    player_->transformDirty = true;
  }
  player_->SetColor(colour);
  // Placement is stored because draw_steps must put it back after a lifted draw.
  position_ = position;
  scale_x_ = scale_x, scale_y_ = scale_y;
  player_->SetPosition(position.x, position.y, position.z);
  player_->SetScale(scale_x, scale_y);
  if (player_->flipH != mirror) {
    player_->flipH = mirror;
    player_->transformDirty = true;
  }
  // The screen rectangle, the figure counting as hidden while the colour's alpha is 0.
  const bool visible = player_->parts.visible;
  // The parts are normally hidden here, so the flag is borrowed for the measurement and then put
  // back. Colour 0x80FFFFFF has alpha 128 and counts as visible; 0x00FFFFFF does not.
  player_->parts.visible = (colour >> 24) != 0;
  rect_ = player_->GetBounds(nullptr, {});
  player_->parts.visible = visible;
}

void articulated_t::draw_steps(const std::vector<int>& steps, DWORD alpha_ref, const lift_transform_t* lift) {
  if (lift) {
    player_->SetPosition(lift->position.x, lift->position.y, lift->position.z);
    player_->SetScale(lift->scale_x, lift->scale_y);
  }
  const graphic::render_state_scope_t fog(D3DRS_FOGENABLE, FALSE);
  // Alpha-tested draws keep the transparent pixels out of the depth buffer.
  const graphic::render_state_scope_t alpha_test(D3DRS_ALPHATESTENABLE, TRUE);
  const graphic::render_state_scope_t alpha_func(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  // GREATER with a reference of 0 rejects only pixels of alpha 0; the caller's alpha_ref goes to
  // the preprocess scope instead.
  const graphic::render_state_scope_t alpha_zero(D3DRS_ALPHAREF, 0);
  player_->parts.visible = true;
  articulated::ViewCapture view;
  articulated::capture_view(view);
  // The bounds are taken once the lift is applied and the parts are visible, so they match what is
  // about to be drawn.
  const articulated::Bounds bounds = player_->GetBounds(&view, {});
  {
    articulated::CExternalTransformRenderPreprocess3D scope(view, bounds, static_cast<int>(alpha_ref));
    player_->Draw(scope, steps);
  }
  player_->parts.visible = false;
  if (lift) {
    player_->SetPosition(position_.x, position_.y, position_.z);
    player_->SetScale(scale_x_, scale_y_);
  }
}

void articulated_t::draw(const render::pass_context_t& context, int alpha, const render_param_t& puppet) {
  if (!player_ || alpha == 0) return;
  // Full alpha 255 gives 128, anything lower, such as 200, gives 247; only the alpha-tested steps
  // use it.
  const DWORD alpha_ref = alpha < 255 ? 247 : 128;
  switch (context.pass) {
    case 1:
      // An overlay figure leaves these steps to pass 5, unless the context carries flags.
      if (!overlay_ || context.flags != 0) draw_steps(kAlphaTestedSteps, alpha_ref, nullptr);
      break;
    case 3:
      draw_steps({kStepPass3}, 0, nullptr);
      break;
    case 5: {
      if (overlay_) {
        // The inner block ends the overlay blend before step 2 is drawn.
        const graphic::blend_scope_t blend(overlay_blend());
        draw_steps(kAlphaTestedSteps, alpha_ref, nullptr);
      }
      if (puppet.has_lift()) {
        const lift_transform_t lift = puppet.lift_transform();
        draw_steps({kStepPass5}, 0, &lift);
      } else {
        draw_steps({kStepPass5}, 0, nullptr);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace sorvane::puppet
