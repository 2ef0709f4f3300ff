#include "battle/puppet/articulated_figure.h"

#include <cfloat>
#include <cmath>

#include "battle/puppet/clip_timing.h"
#include "battle/puppet/locater.h"
#include "battle/puppet/overlay_blend.h"
#include "battle/puppet/sprite_figure.h"

namespace sorvane::puppet {

namespace {

// The player's draw steps by pass.
constexpr int kStepPass3 = 3;
constexpr int kStepPass5 = 2;
const std::vector<int> kAlphaTestedSteps{1, 4};

}  // namespace

double animation_length(const articulated::animation_t& animation) {
  if (!animation || !(animation.fps > 0.0)) return 0.0;
  return std::max(animation.frames / animation.fps, DBL_MIN);
}

articulated_t::articulated_t(const string_t& name, int name_form) : name_form_(name_form), facing_(scene_camera_yaw()) {
  player_ = articulated::CArticulated::Create(name.c_str());
  if (player_) player_->drawing = false;
}

articulated_t::~articulated_t() = default;

void articulated_t::gather(std::vector<std::shared_ptr<void>>& players) {
  if (player_) players.push_back(player_);
}

std::unique_ptr<locater_t> articulated_t::locater(const std::shared_ptr<implement_t>&, const string_t&) {
  return nullptr;
}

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

articulated::animation_t articulated_t::choose(const string_t& clip) {
  clip_ = clip.str();
  facing_.probe(clip_, name_form_, [this](const std::string& n) { return bool(player_->FindAnimation(n.c_str())); });
  facing_.test(*this, scene_camera_yaw());
  return player_->FindAnimation(facing_.clip_name(clip_, name_form_).c_str());
}

bool articulated_t::start(const articulated::animation_t& animation, bool loop, double start_time) {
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
  const articulated::animation_t animation = choose(clip);
  player_->loop_callback = nullptr;
  return start(animation, true, random ? random_phase(animation_length(animation)) : 0.0);
}

bool articulated_t::play_from(const string_t& clip, double offset) {
  if (!player_) return false;
  const articulated::animation_t animation = choose(clip);
  player_->loop_callback = nullptr;
  return start(animation, true, wrapped_offset(offset, animation_length(animation)));
}

bool articulated_t::play_count(const string_t& clip, double offset, int count) {
  if (!player_) return false;
  const articulated::animation_t animation = choose(clip);
  const double b = animation_length(animation);
  normalise_count(b, offset, count);
  if (count > 0 && offset < b) {
    remaining_ = count;
    player_->loop_callback = [this] {
      if (--remaining_ > 0) {
        player_->SetAnimation(current_, false, wrapped_offset(player_->Time(), animation_length(current_)));
        return;
      }
      stop();
    };
    return start(animation, false, offset);
  }
  remaining_ = 0;
  player_->loop_callback = [this] { stop(); };
  return start(animation, false, std::nextafter(b, INFINITY));
}

void articulated_t::stop() {
  playing = false;
  if (!player_) return;
  player_->loop_callback = nullptr;
  player_->playing = false;
}

void articulated_t::advance(double seconds) {
  if (player_) player_->Advance(playing ? seconds : 0.0);
}

void articulated_t::apply(const render::pass_context_t&, const D3DXVECTOR3& position, float scale_x, float scale_y,
                          float angle, std::uint32_t colour) {
  if (!player_) return;
  if (facing_.test(*this, scene_camera_yaw()) && !clip_.empty()) {
    // Another direction: the new variant at the same frame.
    const articulated::animation_t animation = player_->FindAnimation(facing_.clip_name(clip_, name_form_).c_str());
    if (animation && player_->SetAnimation(animation, !player_->loop_callback, player_->Time())) current_ = animation;
  }
  if (!(std::isnan(angle) && std::isnan(angle_)) && (!angle_set_ || angle != angle_)) {
    angle_ = angle;
    angle_set_ = true;
    player_->SetAngle(angle);
  }
  player_->SetColour(colour);
  position_ = position;
  scale_x_ = scale_x, scale_y_ = scale_y;
  player_->SetPosition(position);
  player_->SetScale(scale_x, scale_y);
  player_->SetMirror(mirror);
  player_->UpdateRect(rect_);
}

void articulated_t::draw_steps(const std::vector<int>& steps, DWORD alpha_ref, const lift_transform_t* lift) {
  const D3DXVECTOR3 position = lift ? lift->position : position_;
  D3DXMATRIX scaling, translation;
  D3DXMatrixScaling(&scaling, lift ? lift->scale_x : scale_x_, lift ? lift->scale_y : scale_y_, 1.0f);
  D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
  if (lift) player_->SetPosition(position), player_->SetScale(lift->scale_x, lift->scale_y);
  articulated::CExternalTransformRenderPreprocess3D preprocess(scaling * translation);
  preprocess.alpha_ref = alpha_ref;
  const graphic::render_state_scope_t fog(D3DRS_FOGENABLE, FALSE);
  player_->drawing = true;
  player_->Draw(preprocess, steps);
  player_->drawing = false;
  if (lift) player_->SetPosition(position_), player_->SetScale(scale_x_, scale_y_);
}

void articulated_t::draw(const render::pass_context_t& context, int alpha, const render_param_t& puppet) {
  if (!player_ || alpha == 0) return;
  const DWORD alpha_ref = alpha < 255 ? 247 : 128;
  switch (context.pass) {
    case 1:
      if (!overlay_ || context.flags != 0) draw_steps(kAlphaTestedSteps, alpha_ref, nullptr);
      break;
    case 3:
      draw_steps({kStepPass3}, 0, nullptr);
      break;
    case 5: {
      if (overlay_) {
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
