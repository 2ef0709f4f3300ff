/*
 * Turns the angle between an object and the field camera into a numbered sprite pattern, then
 * plays and places that sprite. SetMotion only stores the name format and play flags and hands
 * over to Update, which resolves the name, switches the pattern if the name changed, advances the
 * time and copies transform and colour to the sprite. Draw works from those copies, so a change to
 * the object shows after its next Update. The smoothed angle and the last pattern name carry over
 * from one update to the next.
 */
#include "field/sprite_object.h"

#include <strings.h>

#include <cmath>
#include <numbers>
#include <string>

#include "field/scene_field_define.h"
#include "field/texture_reduce_scope.h"
#include "sprite/sprite.h"

namespace tolvenn {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;

// The play flags of a motion: visible and playing, looping or once.
constexpr std::uint32_t kLoopingMotion = 0x19;
constexpr std::uint32_t kOnceMotion = 0x09;
// Motion names are at most 31 characters.
constexpr std::size_t kMaxMotionName = 31;

// Nothing stops or destroys the sprite of a scene object.
int KeepPlayingAtEnd(ISprite*, double, void*) { return 1; }
int KeepPlayingAtLabel(ISprite*, int, void*) { return 1; }

// The snapped angle in degrees; `degrees` stands for "the current angle, unchanged".
float SnapDegrees(int p, int c, bool* unchanged) {
  *unchanged = false;
  // The bands surround the multiples of 45 and leave gaps such as 21 to 24 and 66 to 69, where the
  // angle passes through unsnapped; the rounding limits 22.5 and 67.5 lie in those gaps. In a band
  // the previous angle picks the side: previous 60 and current 44 give 46, previous 30 and current
  // 46 give 44.
  if (c < 21 || c > 339) return p >= 0 && p <= 179 ? 1.0f : 359.0f;
  if (c >= 25 && c <= 65) return p >= 45 && p <= 224 ? 46.0f : 44.0f;
  // The previous angle plays no part around 90 and 270; 91 and 269 both lead to variant 1 in mode
  // 4.
  if (c >= 70 && c <= 110) return 91.0f;
  if (c >= 115 && c <= 155) return p >= 135 && p <= 314 ? 136.0f : 134.0f;
  if (c >= 160 && c <= 200) return p >= 180 ? 181.0f : 179.0f;
  if (c >= 205 && c <= 245) return p >= 45 && p <= 224 ? 224.0f : 226.0f;
  if (c >= 250 && c <= 290) return 269.0f;
  if (c >= 295 && c <= 335) return p >= 135 && p <= 314 ? 314.0f : 316.0f;
  *unchanged = true;
  return 0.0f;
}

}  // namespace

float SnapFacingAngle(float previous, float current) {
  const int p = static_cast<int>(previous / kDegree);
  const int c = static_cast<int>(current / kDegree);
  bool unchanged = false;
  const float snapped = SnapDegrees(p, c, &unchanged);
  return unchanged ? current : snapped * kDegree;
}

SpriteVariant VariantForAngle(int direction_mode, float degrees) {
  const bool left = degrees < 180.0f;
  // The nearest eighth of a turn, from 0 to 8. Angles from 337.5 up give 8, so the nine-entry
  // tables end with the value they start with: 350 and 0 both give variant 4.
  const int k = static_cast<int>((degrees + 22.5f) / 45.0f);
  switch (direction_mode) {
    case 1:
      return {1, false};
    case 2:
      return {1, left};
    case 4: {
      const int quarter = static_cast<int>(degrees / 90.0f);
      return {quarter == 1 || quarter == 2 ? 1 : 3, left};
    }
    case 8: {
      static constexpr int kVariants[9] = {4, 3, 2, 1, 0, 1, 2, 3, 4};
      const int variant = kVariants[std::clamp(k, 0, 8)];
      // One variant serves both halves of the turn: 90 gives variant 2 mirrored, 270 gives variant
      // 2 unmirrored. Variants 0 and 4 belong to a single direction each and are not mirrored.
      return {variant, left && variant != 0 && variant != 4};
    }
    // The negative modes number the directions of both halves separately and need no mirroring: in
    // mode -8, 90 gives variant 6 and 270 gives variant 2.
    case -1:
      return {0, false};
    case -2:
      return {static_cast<int>(degrees / 180.0f) == 1 ? 7 : 1, false};
    case -4: {
      static constexpr int kVariants[4] = {5, 7, 1, 3};
      return {kVariants[std::clamp(static_cast<int>(degrees / 90.0f), 0, 3)], false};
    }
    case -8: {
      static constexpr int kVariants[9] = {4, 5, 6, 7, 0, 1, 2, 3, 4};
      return {kVariants[std::clamp(k, 0, 8)], false};
    }
    default:
      return {0, false};
  }
}

CSpriteObj::CSpriteObj() : CObject("tolvenn::CSpriteObj") { body.kind = SObjectBody::kSprite; }

CSpriteObj::~CSpriteObj() = default;

void CSpriteObj::Unload() { sprite_.reset(); }

bool CSpriteObj::Load(const char* name) {
  Unload();
  {
    // The inner block ends this object's life right after the sprite is created, so the divisor
    // covers this load alone.
    TextureReduceScope reduce("CharReduce");
    sprite_.reset(ISprite::Create(name, 1));
  }
  if (!sprite_) return false;
  sprite_->pixels_per_unit = 40.0f;
  sprite_->owner_layer = 1;
  return true;
}

// The format stays, so the next Update sees a changed name and selects the pattern afresh instead
// of continuing its phase.
void CSpriteObj::ClearMotion() { motion_name_.clear(); }

void CSpriteObj::SetMotion(const char* format, bool loop, double dt) {
  motion_format_ = format ? format : "";
  // This replaces the whole flag word; the mirror bit is decided again in Update.
  if (sprite_) sprite_->flags = loop ? kLoopingMotion : kOnceMotion;
  Update(dt);
}

double CSpriteObj::GetMotionLength(const char* name) { return sprite_ ? sprite_->GetPatternDuration(name) : 0.0; }

void CSpriteObj::Update(double dt) {
  if (!(flags & object_flag::kUpdated) || !sprite_) return;
  // A negative dt does not advance the animation, but its size still serves below as the start
  // time of a new motion: -0.5 starts at 0.5 and stays there for this update.
  const double step = speed * (dt < 0.0 ? 0.0 : dt);

  // The facing relative to the field camera.
  const float turn = 2.0f * kPi;
  const float own = WrapAngle(angles.y, turn);
  const float camera = WrapAngle(FieldDefine().camera.yaw(), turn);
  const float difference = WrapAngle(own - camera, turn);

  std::string name;
  bool mirrored = false;
  const bool formatted = motion_format_.size() >= 2 && motion_format_[motion_format_.size() - 2] == '%';
  if (formatted) {
    relative_angle_ = SnapFacingAngle(relative_angle_, difference);
    const SpriteVariant v = VariantForAngle(body.direction_mode, WrapAngle(relative_angle_ / kDegree, 360.0f));
    // The conversion at the end of the format takes the variant; the rest stays as written.
    name = motion_format_.substr(0, motion_format_.size() - 2) + std::to_string(v.variant);
    if (name.size() > kMaxMotionName) name.resize(kMaxMotionName);
    mirrored = v.mirrored;
  } else {
    relative_angle_ = difference;
    name = motion_format_;
    mirrored = WrapAngle(difference / kDegree, 360.0f) < 180.0f;
  }

  SetYaw(GetYaw());

  if (!motion_format_.empty() && strcasecmp(name.c_str(), motion_name_.c_str()) != 0) {
    // A turn to another variant of the same motion keeps the animation's phase.
    const std::size_t n = !formatted ? name.size() : name.size() >= 2 ? name.size() - 2 : 0;
    const bool same_motion =
        !motion_name_.empty() && motion_name_.size() >= n && strncasecmp(motion_name_.c_str(), name.c_str(), n) == 0;
    const double start = same_motion ? sprite_->pass_time() : std::fabs(dt);
    sprite_->SetPatternByName(name, sprite_->flags, start);
    motion_name_ = name;
  }

  sprite_->on_end = {KeepPlayingAtEnd, this};
  sprite_->on_label = {KeepPlayingAtLabel, this};
  if (mirrored)
    sprite_->flags |= sprite_flag::kMirrorX;
  else
    sprite_->flags &= ~sprite_flag::kMirrorX;

  sprite_->Advance(step);

  sprite_->offset[0] = position.x + offset.x;
  sprite_->offset[1] = position.y + offset.y + body.height_offset;
  sprite_->offset[2] = position.z + offset.z;
  sprite_->scale_x = scale.x * body.body_scale;
  sprite_->scale_y = scale.y * body.body_scale;
  // The z scale does not stretch the sprite; it is handed over as the camera pull.
  sprite_->camera_pull = scale.z;
  sprite_->color = static_cast<DWORD>(colour);
  sprite_->rotation = angles.z;
}

void CSpriteObj::Draw(int pass, int layer) {
  if (!(flags & object_flag::kDrawn) || !sprite_ || layer != sprite_->owner_layer) return;
  const bool translucent = (sprite_->color >> 24) < 255;
  if (translucent && pass == 0) return;
  // A translucent sprite skips pass 0 and draws both of its passes here, after whatever the scene
  // drew in pass 0.
  if (translucent && pass == 1) {
    sprite_->Draw3D(0);
    sprite_->Draw3D(1);
    return;
  }
  sprite_->Draw3D(pass);
}

}  // namespace tolvenn
