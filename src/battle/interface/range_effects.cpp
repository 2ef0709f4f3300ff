/*
 * Works out where each effect of a range stands and how large it is, and packs the result into a
 * function that starts them later. build_range_effect reads the entry, asks the volume predicate
 * about each unit and draws the random spots at once; the returned function merely spawns the
 * stored list through spawn_all. Running it again therefore repeats the same places.
 */
#include "battle/interface/range_effects.h"

#include <cmath>
#include <numbers>

#include "battle/interface/implement.h"
#include "battle/interface/spawn_levels.h"
#include "battle/interface/white_flash.h"
#include "core/orbit.h"
#include "core/random/xorshift.h"
#include "data/effect_records.h"
#include "device/sound/sound_levels.h"
#include "effect/effect_runtime.h"
#include "stratum/rect_differs.h"

namespace sorvane::Interface {
namespace {

// An effect number that spawn_all hands to playBombRemove instead of start_effect.
constexpr std::int32_t bomb_remove = 0x10000;
// The random spot: this far from the centre, within this angle either side of the direction back
// to the source (95 degrees), and between 1 and 6 units high.
constexpr float random_distance = 1.75f;
constexpr float random_spread = 1.6580628f;
constexpr float random_lift_low = 0.1f;
constexpr float random_lift_span = 0.5f;
constexpr float random_lift_scale = 10.0f;

// The range effects' own random source, seeded on first use.
Xorshift::xorshift_t<32>& placement_stream() {
  static Xorshift::xorshift_t<32> stream;
  return stream;
}

// Divides by 2^31 in double precision: a draw of 1073741824 gives 0.5.
float next_unit() { return static_cast<float>(static_cast<double>(placement_stream().draw()) / 2147483648.0); }

// NaN stands for a field that is not set.
float or_default(float value, float fallback) { return std::isnan(value) ? fallback : value; }

D3DXVECTOR3 random_spot(const stratum::cell_rect_t& source, const stratum::cell_rect_t& target,
                        const D3DXVECTOR3& centre) {
  // Kept when the source and target give no direction, that is, when the rectangles are equal or
  // their centres coincide in x and z.
  float base = std::numbers::pi_v<float>;
  if (quad_int_differs(source, target)) {
    const D3DXVECTOR3 from = stratum::center_to_world(source);
    if (from.x != centre.x || from.z != centre.z)
      base = std::atan2(centre.x - from.x, centre.z - from.z) + std::numbers::pi_v<float>;
  }
  // The first draw sets the angle, the second the height. With r1 = 0.5 the spot lies exactly on
  // the base direction, and r2 = 0.5 gives (0.25 + 0.1) * 10 = 3.5 for y, whatever the centre's
  // own y.
  const float r1 = next_unit();
  const float r2 = next_unit();
  const D3DXVECTOR3 out = orbit_point(base + (r1 * 2.0f * random_spread - random_spread), 0.0f, random_distance);
  return {centre.x + out.x, (r2 * random_lift_span + random_lift_low) * random_lift_scale, centre.z + out.z};
}

void spawn_all(core::core_t& core, std::int32_t effect, const std::vector<placed_effect_t>& placed) {
  for (const placed_effect_t& p : placed) {
    // The removal runs once per placed entry and uses neither its position nor its scale.
    if (effect == bomb_remove) {
      playBombRemove(core, false);
      continue;
    }
    EffectCommand command{};
    command.id = effect;
    command.position = D3DXVECTOR3(p.x, p.y, p.z);
    command.scale = p.scale;
    start_effect(command);
  }
}

}  // namespace

// The predicate holds impl by reference, so it must not outlive it. For an unknown unit the volume
// is left untouched.
volume_predicate_t informer_volume(implement_t& impl) {
  return [&impl](rs_volume_t& volume, gameid::UNIT_ID unit) {
    const action_informer_t* informer = impl.find_informer(unit);
    if (!informer) return false;
    const data::actor_record_t e = informer->record();
    const D3DXVECTOR2 x = informer->extent();
    volume.size = x.x * e.scale() * or_default(e.width(), 1.0f);
    volume.height = x.y * e.scale() * or_default(e.height(), 1.0f);
    return true;
  };
}

std::function<void()> build_range_effect(core::core_t& core, std::int32_t key, const stratum::cell_rect_t& source,
                                         const std::vector<gameid::UNIT_ID>& units,
                                         const std::vector<stratum::cell_rect_t>& targets,
                                         const volume_predicate_t& volume) {
  const std::optional<data::singly_record_t> found = data::find_singly_record(key);
  // The result may be an empty function, which throws when called, so callers must test it first.
  if (targets.empty() || !found) return {};
  const data::singly_record_t& e = *found;
  // A factor wins over an absolute value when both are set. With neither, the height comes from
  // random_spot and the scale is 1.
  const bool relative_height = !std::isnan(e.height_factor);
  const bool absolute_height = !relative_height && !std::isnan(e.height);
  const bool relative_scale = !std::isnan(e.scale_factor);
  const bool absolute_scale = !relative_scale && !std::isnan(e.scale);
  std::vector<placed_effect_t> placed;
  placed.reserve(targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const gameid::UNIT_ID unit = i < units.size() ? units[i] : 0;
    rs_volume_t v = default_volume;
    // An empty predicate must not be called. The default is written again after a refusal because
    // the predicate may already have changed v.
    if (!volume || !volume(v, unit)) v = default_volume;
    v.size = or_default(v.size, default_volume.size);
    v.height = or_default(v.height, default_volume.height);
    D3DXVECTOR3 at = stratum::center_to_world(targets[i]);
    // A fixed height changes y alone and stays on the rectangle's centre: the default height 7.5
    // with a factor of 0.5 gives 3.75.
    if (relative_height)
      at.y = v.height * e.height_factor;
    else if (absolute_height)
      at.y = e.height;
    else
      at = random_spot(source, targets[i], at);
    float scale = 1.0f;
    if (relative_scale)
      scale = v.size * e.scale_factor;
    else if (absolute_scale)
      scale = e.scale;
    placed.push_back({at.x, at.y, at.z, scale});
  }
  // Copied out because the entry is local and gone when the function runs. core is captured by
  // reference and must still exist then.
  const std::int32_t effect = e.effect;
  // Silent is tested first, so it wins when both flags are set.
  if ((e.sound_flags & data::singly_record_t::silent) != 0)
    return [&core, effect, placed] { spawn_at_levels(0, 0, [&] { spawn_all(core, effect, placed); }); };
  if ((e.sound_flags & data::singly_record_t::half_volume) != 0)
    return [&core, effect, placed] {
      // The levels for 50 are computed when the function runs, not when it is built.
      spawn_at_levels(CalcSeVolumeLevel(50.0), CalcVoiceVolumeLevel(50.0), [&] { spawn_all(core, effect, placed); });
    };
  return [&core, effect, placed] { spawn_all(core, effect, placed); };
}

}  // namespace sorvane::Interface
