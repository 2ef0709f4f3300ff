/*
 * Keeps auras attached to battle actors and makes floating actors bob. An aura asks its anchor on
 * advancer steps where the actor's figure is, how large it is drawn and how visible it is. Pulse
 * auras use the answer to spawn a new ring whenever their countdown runs out, while the resident
 * aura keeps one effect and moves, scales and fades it. The anchor holds the actor weakly, so an
 * aura does not keep its actor alive and has to handle its loss.
 */
#include "battle/interface/auras.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "battle/interface/implement.h"
#include "core/orbit.h"
#include "core/pre_shared.h"
#include "core/scene/camera_3d.h"
#include "core/scene/core.h"
#include "core/scene/has_3d.h"
#include "effect/effect.h"
#include "effect/effect_runtime.h"

namespace sorvane::Interface {
namespace {

constexpr double hidden_alpha = 0.25;
constexpr float scale_base = 1.75f;
// The orb sizes of the rings.
constexpr float small_orbs = 0.7f;
constexpr float large_orbs = 1.2f;

std::uint32_t alpha_param(double alpha) { return static_cast<std::uint32_t>(std::clamp(alpha * 255.0, 0.0, 255.0)); }

}  // namespace

// Without a record the figure's width is the factor and there is no extra eye offset. A record
// whose scale_factor is NaN gives an absolute scale; otherwise its factor multiplies the width, so
// width 2 and factor 1.5 give 3.
aura_anchor_t::aura_anchor_t(const std::shared_ptr<actor_t>& owner, const std::optional<data::singly_record_t>& entry)
    : actor(owner), factor(figure_width(owner)), eye_offset(0.0f) {
  if (!entry) return;
  factor = std::isnan(entry->scale_factor) ? entry->scale : factor * entry->scale_factor;
  eye_offset = entry->eye_offset;
}

// Returns 0 when the actor is gone, -1 when its figure is too faint and 1 when all three outputs
// are set. On -1 only alpha has been written; on 0 nothing has, so callers must set their own
// starting values.
int aura_anchor_t::locate(D3DXVECTOR3& position, float& scale, double& alpha) const {
  const std::shared_ptr<actor_t> live = actor.lock();
  if (!live) return 0;
  const puppet::implement_t& body = live->figure().body();
  alpha = static_cast<double>(body.alpha());
  if (alpha <= hidden_alpha) return -1;
  position = body.world_position();
  scale = body.drawn_scale_x() * factor / scale_base;
  graphic::bring_toward_eye(live->owner->layer.camera().eye(), position, scale, live->eye_offset() + eye_offset);
  return 1;
}

aura_t::aura_t(const std::shared_ptr<actor_t>& actor, std::int32_t key)
    : anchor(actor, data::find_singly_record(key)) {}

pulse_aura_t::pulse_aura_t(const std::shared_ptr<actor_t>& actor, std::int32_t key, float amplitude, double period)
    : aura_t(actor, key), amplitude(amplitude), period(period) {}

bool pulse_aura_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  countdown -= step.dt;
  if (countdown > 0.0) return true;
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  float scale = 0.0f;
  double alpha = 0.0;
  switch (anchor.locate(position, scale, alpha)) {
    case 0:
      // Subtracting a step from infinity leaves infinity, so an aura that has lost its actor never
      // looks for it or spawns again.
      countdown = std::numeric_limits<double>::infinity();
      return true;
    case 1:
      spawn(position, amplitude * scale);
      break;
    default:
      break;
  }
  // A faint figure also restarts the full period: that pulse is skipped, not made up later.
  // Overshoot is dropped too, so a long step spawns at most one ring.
  countdown = period;
  return true;
}

void smoke_aura_t::spawn(const D3DXVECTOR3& position, float size) {
  SpawnOrbRingBlueDouble(position, size, small_orbs);
}
void watery_aura_t::spawn(const D3DXVECTOR3& position, float size) { SpawnOrbRingBlue(position, size, large_orbs); }
void smoke2_aura_t::spawn(const D3DXVECTOR3& position, float size) {
  SpawnOrbRingBlueDouble(position - D3DXVECTOR3(0.0f, 0.0f, 1.0f), size, small_orbs);
}
void red_aura_t::spawn(const D3DXVECTOR3& position, float size) { SpawnOrbRingRed(position, size, large_orbs); }
void pulse2_aura_t<0, 0>::spawn(const D3DXVECTOR3& position, float size) {
  SpawnOrbRingColored(position, colour, size, size);
}

resident_aura_t::resident_aura_t(const std::shared_ptr<actor_t>& actor, float amplitude)
    : pre_resident_aura_t(actor, key), entry(data::find_singly_record(key)), amplitude(amplitude) {
  if (!entry) return;
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  float scale = 0.0f;
  double alpha = 0.0;
  const int found = anchor.locate(position, scale, alpha);
  if (found == 0) return;
  // For a faint figure the effect is still made, at the origin with scale 0, and advance() places
  // it once the figure can be located.
  EffectCommand command{};
  command.id = entry->effect;
  command.position = found == 1 ? position : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  command.scale = found == 1 ? amplitude * scale : 0.0f;
  CEffect* made = CreateEffectFromCommand(command);
  if (!made) return;
  effect.reset(made);
  registered = (effect->flags & CEffect::kRegistered) != 0;
  if (registered) effect->flags |= CEffect::kOwnerKept;
  effect->SetParam3(alpha_param(alpha));
}

resident_aura_t::~resident_aura_t() = default;

bool resident_aura_t::advance(const advancer::step_t& step) {
  if (!step.running || !effect) return true;
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  float scale = 0.0f;
  double alpha = 0.0;
  const int found = anchor.locate(position, scale, alpha);
  // A registered effect can leave the registry without this aura, so membership is checked before
  // the effect is used. Once it is dropped, later steps return at the top.
  if ((registered && !EffectRegistryContains(effect.get())) || found == 0) {
    effect.reset();
    return true;
  }
  // Alpha is passed on even for a faint figure, whose effect keeps its last position and scale but
  // goes on fading.
  effect->SetParam3(alpha_param(alpha));
  if (found == 1) {
    effect->SetPosition(&position);
    // SetParam receives the float's bit pattern, not a rounded number: 1.0 goes in as 0x3F800000.
    effect->SetParam(std::bit_cast<std::uint32_t>(amplitude * scale));
  }
  // Only an unregistered effect is timed and updated here; it is dropped when Update returns
  // false.
  if (!registered) {
    effect->time += step.dt;
    if (!effect->Update(step.dt)) effect.reset();
  }
  return true;
}

bool actor_t::floating_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  const std::shared_ptr<actor_t> live = actor.lock();
  if (!live) return true;
  total += step.dt;
  // The height swings between 0.1 and 2.1 and starts at the bottom; one swing takes 2 pi, about
  // 6.28, units of step time.
  live->offset.y = static_cast<float>(1.0 - std::cos(total) + 0.1);
  live->refresh_position();
  return true;
}

// Kinds outside 1 to 7 give null and register nothing; the others are added to the core's
// advancers before they are returned.
std::shared_ptr<base_aura_t> make_aura(core::core_t& core, int kind, const std::shared_ptr<actor_t>& actor,
                                       float parameter) {
  std::shared_ptr<base_aura_t> made;
  switch (kind) {
    case 1:
      made = pre_shared::make_shared<smoke_aura_t>(actor, parameter);
      break;
    case 2:
      made = pre_shared::make_shared<watery_aura_t>(actor, parameter);
      break;
    case 3:
      made = pre_shared::make_shared<smoke2_aura_t>(actor, parameter);
      break;
    case 4:
      made = pre_shared::make_shared<twinkle_aura_t>(actor, parameter);
      break;
    case 5:
      made = pre_shared::make_shared<red_aura_t>(actor, parameter);
      break;
    case 6:
      made = pre_shared::make_shared<pulse2_aura_t<4, 39>>(actor, parameter);
      break;
    case 7:
      made = pre_shared::make_shared<pulse2_aura_t<1, 40>>(actor, parameter);
      break;
    default:
      return nullptr;
  }
  core.advancers().push(std::shared_ptr<advancer::node_t>(made));
  return made;
}

}  // namespace sorvane::Interface
