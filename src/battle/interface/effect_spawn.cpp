/*
 * Turns an effect record and its point pairs into running effects. effect_command_of builds the
 * command the pairs share; the call operator of effect_spawn_t asks for the pairs when it runs and
 * hands each one to spawn_one with a fresh copy of that command. spawn_one fills in the points,
 * the direction, the pull toward the eye and the mirrored words, then starts the effect or the
 * flash. With several pairs, one is spawned at the current sound levels and the rest at levels 0.
 */
#include "battle/interface/effect_spawn.h"

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "battle/interface/spawn_levels.h"
#include "battle/interface/white_flash.h"
#include "core/numbers.h"
#include "core/orbit.h"
#include "core/scene/camera_3d.h"
#include "effect/effect_runtime.h"

namespace sorvane::Interface {

namespace {

using entry_t = data::effect_record_t;

constexpr float pi = std::numbers::pi_v<float>;
constexpr int removal_flash = 0x10000;
constexpr float pull_toward_eye = 0.5f;

}  // namespace

std::uint32_t effect_value_word(double value, bool as_integer) {
  if (!as_integer) return std::bit_cast<std::uint32_t>(static_cast<float>(value));
  // Casting a double outside the int32 range is undefined, so NaN and the limits are caught first.
  // As an integer, -2.7 is truncated to -2 and gives the word 0xFFFFFFFE.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= 2147483647.0) return 0x7FFFFFFFu;
  if (t <= -2147483648.0) return 0x80000000u;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(t));
}

namespace {

// The word negated as what it holds: an integer as an integer, a float by its sign.
std::uint32_t negated(std::uint32_t word, bool as_integer) {
  // Unsigned subtraction wraps, so 0x80000000 maps to itself without a signed overflow.
  if (as_integer) return static_cast<std::uint32_t>(0u - word);
  return word ^ 0x80000000u;
}

// The saved values of the mirror rule.
struct mirror_t {
  std::uint32_t value;
  std::uint32_t flag;
  std::uint8_t flags_a;
  std::uint8_t flags_b;
  std::uint8_t flags_c;
};

void spawn_one(const effect_spawn_t& spawn, EffectCommand command, const point_pair_t& pair, const mirror_t* mirror) {
  const D3DXVECTOR3& p = pair.first;
  const D3DXVECTOR3& q = pair.second;
  const float y = spawn.entry.y_offset;
  command.position = {q.x, q.y + y, q.z};
  command.target = {p.x, p.y + y, p.z};
  // The angle runs from source to target; when both share x and z there is no such angle and the
  // facing stands in.
  const float angle = (q.x == p.x && q.z == p.z) ? spawn.facing : std::atan2(q.x - p.x, q.z - p.z);
  command.direction.x = angle + spawn.flip;
  if (spawn.camera != nullptr) {
    const D3DXVECTOR3 eye = spawn.camera->eye();
    // Only the position's pull is given the command's scale; the target's pull gets a throwaway.
    float dummy = 1.0f;
    graphic::bring_toward_eye(eye, command.target, dummy, pull_toward_eye);
    graphic::bring_toward_eye(eye, command.position, command.scale, pull_toward_eye);
  }
  if (mirror != nullptr) {
    // Shifting by pi around the modulo brings the angle between -pi and pi, where a negative one
    // points left: 3pi/2 becomes -pi/2. NaN counts as not left.
    const bool left = float_modulo_t{}(command.direction.x + pi, 2.0f * pi) - pi < 0.0f;
    command.number = mirror->value;
    command.flag = mirror->flag;
    if (left && (mirror->flags_b & entry_t::negate_value_left) != 0)
      command.number = negated(mirror->value, (mirror->flags_a & entry_t::value_integer) != 0);
    if (left && (mirror->flags_c & entry_t::negate_value2_left) != 0)
      command.flag = negated(mirror->flag, (mirror->flags_a & entry_t::value2_integer) != 0);
  }
  if (spawn.entry.effect == removal_flash) {
    if (spawn.core != nullptr) playBombRemove(*spawn.core, std::bit_cast<float>(command.number) > 0.1f);
    return;
  }
  start_effect(command);
}

}  // namespace

float facing_angle_of(int dir) {
  const horizontal_t<int> step = stratum::dir_offset(dir);
  if (step.x == 0 && step.y == 0) return std::numeric_limits<float>::quiet_NaN();
  // A step of (0, -1) gives -pi/2 + pi/2 = 0, while (-1, 0) gives 3pi/2, so the result can exceed
  // pi.
  return std::atan2(static_cast<float>(step.y), static_cast<float>(step.x)) + pi / 2.0f;
}

EffectCommand effect_command_of(const data::effect_record_t& e, const stratum::cell_rect_t& source,
                                const effect_timing_t& timing, std::int32_t player_record_id) {
  EffectCommand command;
  command.id = e.effect;
  double value = e.number;
  if ((e.flags_b & entry_t::value_zero) != 0)
    value = 0.0;
  else if ((e.flags_c & entry_t::value_player_first) != 0 || (e.flags_b & entry_t::value_player) != 0)
    value = player_record_id;
  else if ((e.flags_a & entry_t::value_from_travel) != 0)
    value = timing.travel;
  command.number = effect_value_word(value, (e.flags_a & entry_t::value_integer) != 0);
  command.flag = effect_value_word(e.flag_value, (e.flags_a & entry_t::value2_integer) != 0);
  // Widened to 64 bits so that the subtraction can't overflow.
  const float width = static_cast<float>(static_cast<std::int64_t>(source.x1) - source.x0);
  command.scale = e.scale * ((e.flags_a & entry_t::scale_by_width) != 0 ? width : 1.0f);
  return command;
}

void effect_spawn_t::operator()() const {
  mirror_t saved{};
  const bool mirrored =
      (entry.flags_b & entry_t::negate_value_left) != 0 || (entry.flags_c & entry_t::negate_value2_left) != 0;
  if (mirrored) saved = {command.number, command.flag, entry.flags_a, entry.flags_b, entry.flags_c};
  const mirror_t* mirror = mirrored ? &saved : nullptr;

  if (!pairs) return;
  const std::vector<point_pair_t> list = pairs();
  if (list.empty()) return;
  const auto muted_batch = [&](auto first, auto last) {
    spawn_at_levels(0, 0, [&] {
      for (auto it = first; it != last; ++it) spawn_one(*this, command, *it, mirror);
    });
  };
  // For pairs A, B, C the reverse order spawns C at the current levels, then B and A muted;
  // otherwise B and C go first, muted, and A follows at the current levels.
  if ((entry.flags_b & entry_t::reverse_order) != 0) {
    spawn_one(*this, command, list.back(), mirror);
    if (list.size() >= 2) muted_batch(list.rbegin() + 1, list.rend());
  } else {
    if (list.size() >= 2) muted_batch(list.begin() + 1, list.end());
    spawn_one(*this, command, list.front(), mirror);
  }
}

}  // namespace sorvane::Interface
