// The sample game's actions played for fixed actions with the sample's btMotion, btEffect and
// btSingly entries (content/data) on the recording effect runtime, each compared with a text golden
// under tests/battle/goldens (SORVANE_UPDATE_GOLDENS=1 rewrites them): the spell (motion 0x23000003),
// whose entry runs its effect from the user to two hit targets, the farther copy muted
// (spell_effects.txt), and the basic attack (motion 0x23000001), whose hit marks spark at a plainly
// and a critically hit target (plain_attack_effects.txt) and whose mark at a lone target that
// defended is the ice burst (defended_attack_effects.txt), and the stronger enemy 0x01000108's own
// basic attack, whose blow sets off the upper hit 587 at each struck target
// (stout_attack_effects.txt). Each golden holds the timing record and the effect commands with the
// time each was made.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "battle/act/motion_parts.h"
#include "device/sound/sound_levels.h"
#include "effect/recording_effect_runtime.h"
#include "motion_fixture.h"
#include "stratum/grid.h"
#include "text_golden.h"

namespace action_effects_golden_tests {

namespace act = sorvane::battle::act;

data_test::bytes_t sample_table(const std::string& name) {
  std::ifstream in(std::string(SORVANE_BINARY_DIR) + "/game/data/" + name + ".dat", std::ios::binary);
  return data_test::bytes_t(std::istreambuf_iterator<char>(in), {});
}

std::string vector_text(const D3DXVECTOR3& v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.3f %.3f %.3f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return text;
}

class action_effects_golden_t : public battle_test::motion_test_t {
 protected:
  action_effects_golden_t() {
    sorvane::stratum::set_floor_size(20, 20);
    put("btMotion", sample_table("btMotion"));
    put("btEffect", sample_table("btEffect"));
    put("btSingly", sample_table("btSingly"));
    ui.entry_effects = true;
    se_volume_level = 10000;
    effects.on_create = [this] {
      const EffectCommand& c = effects.commands.back();
      char head[64];
      std::snprintf(head, sizeof head, "%.2f id %d level %d", actors.now, c.id, se_volume_level);
      out << head << " at " << vector_text(c.position) << " from " << vector_text(c.target) << " direction "
          << c.direction.x << " scale " << c.scale << " value " << std::bit_cast<float>(c.number) << "\n";
    };
  }
  ~action_effects_golden_t() override {
    se_volume_level = saved_level_;
    sorvane::stratum::set_floor_size(0, 0);
  }

  // Prepares and plays the sample's motion for the action under the fixed timing record, the
  // times of kinds 3, 5 and 6 written first; then the runtime's calls other than the creations.
  void play_sample(std::int32_t motion_id) {
    const act::motion_t* motion = act::find_motion(motion_id, action->user->record_id);
    ASSERT_NE(motion, nullptr);
    timing = act::timing_t(0.1, 0.3, 0.35, 0.6, 0.0);
    motion->prepare(context, *action, timing);
    out << "motion " << motion->name.str() << "\nkinds 3, 5, 6: " << timing.kind3_time << " " << timing.kind5_time
        << " " << timing.kind6_time << "\n";
    play_prepared(*motion, 1.5);
    for (const auto& call : effects.calls)
      if (call.what != "create") out << call.what << "\n";
  }

  effect_test::recording_effect_runtime_t effects;
  std::ostringstream out;

 private:
  int saved_level_ = se_volume_level;
};

class SpellEffectsGolden : public action_effects_golden_t {};
class PlainAttackEffectsGolden : public action_effects_golden_t {};
class DefendedAttackEffectsGolden : public action_effects_golden_t {};
class StoutAttackEffectsGolden : public action_effects_golden_t {};

TEST_F(SpellEffectsGolden, TheSpellRunsItsEntryToEachHitTarget) {
  auto& caster = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  auto& near = *unit_at(6, 3);
  auto& far = *unit_at(7, 6);
  action_of(caster);
  target(near, 2);
  target(far, 2);
  play_sample(0x23000003);
  battle_test::expect_text_golden("spell_effects.txt", out.str());
}

TEST_F(PlainAttackEffectsGolden, TheHitMarksSparkAtEachHitTarget) {
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  auto& struck = *unit_at(4, 3);
  auto& critical = *unit_at(4, 4);
  auto& missed = *unit_at(2, 3);
  action_of(player);
  target(struck, 2);
  target(critical, 3);
  target(missed, 1);
  ui.singly_effects = true;
  play_sample(0x23000001);
  battle_test::expect_text_golden("plain_attack_effects.txt", out.str());
}

TEST_F(DefendedAttackEffectsGolden, ALoneDefendedTargetIsMarkedWithTheIceBurst) {
  auto& player = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  auto& defender = *unit_at(4, 3);
  action_of(player);
  target(defender, 2).defended = 1;
  ui.singly_effects = true;
  play_sample(0x23000001);
  battle_test::expect_text_golden("defended_attack_effects.txt", out.str());
}

TEST_F(StoutAttackEffectsGolden, TheStrongerEnemysBlowSetsOffTheUpperHitAtTheStruckTarget) {
  constexpr std::int32_t stout = 0x01000108;
  add_unit(data_test::unit(stout, 2).set<std::int32_t>(16, 1));
  auto& enemy = *unit_at(3, 3, stout, 0x100, 2);
  auto& struck = *unit_at(4, 3, battle_test::small_kind, 0x1);
  auto& missed = *unit_at(3, 4, battle_test::small_kind, 0x1);
  action_of(enemy);
  target(struck, 2);
  target(missed, 1);
  ui.singly_effects = true;
  play_sample(0x23000001);
  EXPECT_NE(out.str().find("id 587"), std::string::npos) << out.str();
  battle_test::expect_text_golden("stout_attack_effects.txt", out.str());
}

}  // namespace action_effects_golden_tests
