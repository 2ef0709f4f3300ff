// The sample game's spell (motion 0x23000003 of content/data/btMotion.src.txt) played for a fixed
// action with the btEffect entries of content/data/btEffect.src.txt on the recording effect runtime:
// the user casts at two hit targets, the entry's effect runs to each, the farther copy muted. The
// timing record and the effect commands with the time each was made are compared with
// tests/battle/goldens/spell_effects.txt (SORVANE_UPDATE_GOLDENS=1 rewrites it).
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

namespace spell_effects_golden_tests {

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

class SpellEffectsGolden : public battle_test::motion_test_t {
 protected:
  SpellEffectsGolden() {
    sorvane::stratum::set_floor_size(20, 20);
    put("btMotion", sample_table("btMotion"));
    put("btEffect", sample_table("btEffect"));
    ui.entry_effects = true;
    se_volume_level = 10000;
  }
  ~SpellEffectsGolden() override {
    se_volume_level = saved_level_;
    sorvane::stratum::set_floor_size(0, 0);
  }

  effect_test::recording_effect_runtime_t effects;

 private:
  int saved_level_ = se_volume_level;
};

TEST_F(SpellEffectsGolden, TheSpellRunsItsEntryToEachHitTarget) {
  auto& caster = *unit_at(3, 3, battle_test::small_kind, 0x1, 2);
  auto& near = *unit_at(6, 3);
  auto& far = *unit_at(7, 6);
  action_of(caster);
  target(near, 2);
  target(far, 2);

  std::ostringstream out;
  effects.on_create = [&] {
    const EffectCommand& c = effects.commands.back();
    char head[64];
    std::snprintf(head, sizeof head, "%.2f id %d level %d", actors.now, c.id, se_volume_level);
    out << head << " at " << vector_text(c.position) << " from " << vector_text(c.target) << " direction "
        << c.direction.x << " scale " << c.scale << " value " << std::bit_cast<float>(c.value) << "\n";
  };
  const act::motion_t* motion = act::find_motion(0x23000003, action->user->record_id);
  ASSERT_NE(motion, nullptr);
  timing = act::timing_t(0.1, 0.3, 0.35, 0.6, 0.0);
  motion->prepare(context, *action, timing);
  out << "motion " << motion->name.str() << "\nkinds 3, 5, 6: " << timing.kind3_time << " " << timing.kind5_time << " "
      << timing.kind6_time << "\n";
  play_prepared(*motion, 1.5);
  for (const auto& call : effects.calls)
    if (call.what != "create") out << call.what << "\n";

  battle_test::expect_text_golden("spell_effects.txt", out.str());
}

}  // namespace spell_effects_golden_tests
