// The effect registry: one table of every registered effect, read by index, with a free list whose
// most recently released slot is reused first, a live count per draw layer, and the values an update
// or draw pass works under (frame step, run mask, draw layer and mask, the effect-sound volume and
// the nested-creation flag). Effects enter and leave it through CEffect::Register and Unregister; the
// frame code runs UpdateAllEffects once a frame and DrawEffectLayer for each layer it draws.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "effect/effect.h"

namespace sorvane::effect {

inline constexpr int kEffectLayers = 17;  // draw layers 0 to 16
inline constexpr std::uint32_t kAllMask = 0xFFFFFFFFu;
// The run and draw mask of the scenario's own effects.
inline constexpr std::uint32_t kScenarioMask = 0x80000000u;

struct registry_t {
  std::vector<CEffect*> table;  // a released entry holds null
  std::vector<int> free_list;   // released slots, the latest last
  std::array<int, kEffectLayers> live{};
  double frame_step = 0.0;  // the dt of the running update pass, 0 outside it
  std::uint32_t run_mask = kAllMask;
  int current_layer = 16;
  std::uint32_t draw_mask = kAllMask;
  int sound_volume = 100;  // the effect-sound volume, percent
};

// The program's one registry.
registry_t& registry();

// Registers the effect by mode (1: a free slot, 3: appended, 5: appended on layers 1 and 2, a free
// slot elsewhere) and counts it live on its layer; -1 for any other mode, with nothing changed.
int register_in_table(CEffect& effect, int mode);
// Releases the effect's slot and counts it out of its layer.
void release_from_table(CEffect& effect);
// The effect is an entry of the table (false for null).
bool table_contains(const CEffect* effect);
// The live count of a layer (0 outside 0..16).
int live_count(int layer);

// While it lives, only effects whose update mask shares a bit with `mask` advance.
class run_mask_scope_t {
 public:
  explicit run_mask_scope_t(std::uint32_t mask) : saved_(registry().run_mask) { registry().run_mask = mask; }
  ~run_mask_scope_t() { registry().run_mask = saved_; }
  run_mask_scope_t(const run_mask_scope_t&) = delete;
  run_mask_scope_t& operator=(const run_mask_scope_t&) = delete;

 private:
  std::uint32_t saved_;
};

// The update pass itself (UpdateAllEffects reaches it through the runtime's slot).
bool update_all_effects(double dt);

}  // namespace sorvane::effect

// True while an effect whose update mask has the bit value 2 runs its Update: effects made then get
// the update mask 2.
extern bool g_effectMask2Flag;

// The table's own operations: a slot for the effect (a released one first, else appended), always
// appended, released (null entry, slot onto the free list), and the whole table freed.
int EffectRegistryAdd(CEffect* effect);
int EffectRegistryAppend(CEffect* effect);
void EffectRegistryRelease(int slot);
void EffectRegistryClear();

// One table entry advanced by the frame step; false for a null entry or an effect that ended.
bool UpdateEffect(CEffect* effect);
// One table entry drawn when it is of the current layer and mask, past its delay and updated once.
void DrawEffect(CEffect* effect);
// DrawEffect for the first `count` entries of the table.
void DrawEffectRange(int count);
// The draw pass of one layer with its device states (layers 2 and 5 draw layer 3 after, layers 1 and
// 4 draw twice); returns at once when nothing of the layer lives. Always true.
bool DrawEffectLayer(int layer, std::uint32_t mask);
// Deletes every effect (an effect its owner keeps is only taken out of the table), frees the table
// and resets the runtime: resources, the view's texture, the recent-cue map, the volume, the camera.
void ClearAllEffects();
