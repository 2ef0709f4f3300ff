/*
 * Keeps one effect object in step with a puppet, driven by apply. A visible call makes the object
 * from the reserved id, or sends the existing one a changed position or scale; a hidden call
 * destroys it and reserves the id again. The command holds the last values sent, so unchanged ones
 * are not sent twice.
 */
#include "battle/puppet/effect_figure.h"

#include <cstring>

#include "battle/puppet/locater.h"
#include "effect/effect.h"
#include "effect/effect_runtime.h"

namespace sorvane::puppet {

namespace {

// Below this alpha byte the figure counts as hidden.
constexpr std::uint32_t kVisibleAlpha = 16;
// Registration mode of the objects the figures keep.
constexpr int kRegisterMode = 1;

// Copies the bits rather than converting the value: 1.0f gives 0x3F800000.
std::uint32_t float_bits(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

effect_t::effect_t(int effect_id, std::int32_t word, std::uint32_t param, std::uint32_t param2)
    : id_(effect_id), reserve_(effect_id) {
  command_.kind = word;
  command_.number = param;
  command_.flag = param2;
}

effect_t::~effect_t() { release(); }

std::unique_ptr<locater_t> effect_t::locater(const std::shared_ptr<implement_t>&, const string_t&) { return nullptr; }

// The pointer is cleared after the delete, so a second release does nothing.
void effect_t::release() {
  if (!object_) return;
  object_->Unregister();
  delete object_;
  object_ = nullptr;
}

void effect_t::apply(const render::pass_context_t&, const D3DXVECTOR3& position, float, float scale_y, float,
                     std::uint32_t colour) {
  if ((colour >> 24) < kVisibleAlpha) {
    release();
    reserve_ = id_;
    return;
  }
  if (object_) {
    if (position != command_.position) {
      command_.position = position;
      object_->SetPosition(&command_.position);
    }
    if (scale_y != command_.scale) {
      command_.scale = scale_y;
      object_->SetParam(float_bits(scale_y));
    }
    return;
  }
  if (reserve_ == 0) return;
  command_.id = reserve_;
  command_.position = position;
  command_.scale = scale_y;
  command_.direction = D3DXVECTOR3(direction, 0.0f, 0.0f);
  object_ = CreateEffectFromCommand(command_);
  command_.id = 0;
  // Cleared before the result is known: a failed creation is not tried again until the puppet has
  // been hidden.
  reserve_ = 0;
  if (!object_) return;
  if (!(object_->flags & CEffect::kRegistered)) object_->Register(kRegisterMode);
  object_->flags |= CEffect::kOwnerKept;
  object_->SetPosition(&command_.position);
  object_->SetParam(float_bits(scale_y));
}

}  // namespace sorvane::puppet
