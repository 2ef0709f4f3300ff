/*
 * Forwards the field's effect calls to whatever object the shared slot holds, so callers need not
 * know whether a runtime is in place. Sounds also have a direct path: the null object drops the
 * delay and plays the cue's file at once.
 */
#include "field/field_effects.h"

#include <algorithm>
#include <string>

#include "app/files/path_table.h"
#include "device/sound/direct_sound.h"
#include "device/sound/sound_levels.h"

namespace sorvane::field {
namespace {

// The buffer flags of an effect sound: volume and pan control.
constexpr DWORD kEffectSoundFlags = 0xC0;

}  // namespace

int null_field_effects_t::play_sound(const char* cue, int percent, double) { return PlayEffectCueNow(cue, percent); }

// Built on the first call, so it is ready even for code that runs during static initialisation.
field_effects_slot_t& field_effects() {
  static field_effects_slot_t slot;
  return slot;
}

void UpdateEffectView() { field_effects()->update_view(); }
void ClearEffectViewMark() { field_effects()->clear_view_mark(); }
HRESULT RestoreEffectLights() { return field_effects()->restore_lights(); }
void UpdateAllEffects(double dt) { field_effects()->update_all(dt); }
void DrawEffectRange(int count) { field_effects()->draw_range(count); }
void DrawEffectLayer(int layer, int mask) { field_effects()->draw_layer(layer, mask); }
void ClearAllEffects() { field_effects()->clear_all(); }
int PlayEffectSound(const char* cue, int percent, double delay) {
  return field_effects()->play_sound(cue, percent, delay);
}

bool EffectTableHoldsLive() {
  const int count = field_effects()->entry_count();
  return count != 0 && count != field_effects()->free_count();
}

bool EffectLayerLive(int layer) { return field_effects()->live_count(layer) != 0; }
void SetCurrentEffectLayer(int layer) { field_effects()->set_current_layer(layer); }
void SetEffectDrawMask(int mask) { field_effects()->set_draw_mask(mask); }

int PlayEffectCueNow(const char* cue, int percent) {
  // Silence counts as success: a muted or null cue returns 1, while an empty path below returns
  // E_FAIL.
  if (SeVolumeLevel == 0 || !cue) return 1;
  // The effect volume of a cue played outside any effect is 100 %.
  const int level = std::clamp(percent * SeVolumeLevel / 100, 0, 10000);
  const std::string path = MakeFilePath(9, "%s", cue);
  if (path.empty()) return E_FAIL;
  // Turns level 0 to 10000 into DirectSound's attenuation, -10000 to 0 in hundredths of a decibel:
  // 50 % of a level of 8000 gives 4000, passed as -6000.
  return PlaySoundFile(path.c_str(), level - 10000, kEffectSoundFlags);
}

}  // namespace sorvane::field
