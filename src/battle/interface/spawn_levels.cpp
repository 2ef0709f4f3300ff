/*
 * Runs a spawning callback under temporary global sound levels and brings the new effects to their
 * first frame before the levels go back.
 */
#include "battle/interface/spawn_levels.h"

#include "device/sound/sound_levels.h"
#include "effect/effect_runtime.h"
#include "effect/effect_view.h"

namespace sorvane::Interface {
namespace {

// Puts the saved levels back however the spawning ends.
class saved_levels_t {
 public:
  saved_levels_t() : se_(se_volume_level), voice_(voice_volume_level) {}
  saved_levels_t(const saved_levels_t&) = delete;
  saved_levels_t& operator=(const saved_levels_t&) = delete;
  ~saved_levels_t() {
    se_volume_level = se_;
    voice_volume_level = voice_;
  }

 private:
  int se_;
  int voice_;
};

}  // namespace

void spawn_at_levels(int se_level, int voice_level, const std::function<void()>& spawn) {
  // Its destructor runs after the last statement, so the update by 0 s still happens at the given
  // levels. If spawn throws, the levels are restored but the steps after it are skipped.
  const saved_levels_t saved;
  se_volume_level = se_level;
  voice_volume_level = voice_level;
  spawn();
  UpdateEffectView();
  RestoreEffectLights();
  UpdateAllEffects(0.0);
  effect_view().valid = 0;
}

}  // namespace sorvane::Interface
