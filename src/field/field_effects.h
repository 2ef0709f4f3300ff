// The effect runtime as the 3D field reaches it: the view and lights refresh, the update, the drawing
// of one layer or of a range of the effect table, clearing, effect sounds, and the table's live
// counts with the draw layer and mask that DrawEffectRange reads. The runtime sits above the field and
// puts its object in the slot when it starts. Until then the null object holds no effect (no layer is
// live), does nothing for update, restore, draw and clear and logs once that the runtime is not
// built; its sounds play at once, without the runtime's delays and repeat guard.
//
// The functions below keep the game's names inside sorvane::field, beside the battle's own forwarders
// of the effect library, which the same runtime fills.
#pragma once

#include "core/absent_part_notice.h"
#include "core/service_slot.h"
#include "platform/win_types.h"

namespace sorvane::field {

class field_effects_t {
 public:
  virtual ~field_effects_t() = default;

  // The effects' view record (fog, viewport scale, camera eye, direction and angles, view and
  // projection) read from the device again, and the change mark the field clears after drawing.
  virtual void update_view() = 0;
  virtual void clear_view_mark() = 0;
  virtual HRESULT restore_lights() = 0;
  virtual void update_all(double dt) = 0;
  // Draws the first `count` entries of the table that are live, of the current layer, share a bit
  // with the draw mask and are drawable.
  virtual void draw_range(int count) = 0;
  // Sets the current layer and the mask and draws that layer with its own render states.
  virtual void draw_layer(int layer, int mask) = 0;
  virtual void clear_all() = 0;
  // Plays a sound cue at `percent` of the effect volume after `delay` seconds; 1 when taken.
  virtual int play_sound(const char* cue, int percent, double delay) = 0;

  // The effect table: its entry count, its free entries and the live count of a layer (1 to 8).
  virtual int entry_count() = 0;
  virtual int free_count() = 0;
  virtual int live_count(int layer) = 0;
  // The layer and mask DrawEffectRange draws (CurrentEffectLayer, EffectDrawMask).
  virtual void set_current_layer(int layer) = 0;
  virtual void set_draw_mask(int mask) = 0;
};

// The slot's object while no effect runtime is in place (a run without it, such as the field's
// tests): an empty table, nothing drawn or updated, sounds at once.
class null_field_effects_t final : public field_effects_t {
 public:
  void update_view() override { notice.Note(); }
  void clear_view_mark() override { notice.Note(); }
  HRESULT restore_lights() override { return notice.Answer<HRESULT>(S_OK); }
  void update_all(double) override { notice.Note(); }
  void draw_range(int) override { notice.Note(); }
  void draw_layer(int, int) override { notice.Note(); }
  void clear_all() override { notice.Note(); }
  int play_sound(const char* cue, int percent, double delay) override;
  int entry_count() override { return notice.Answer(0); }
  int free_count() override { return notice.Answer(0); }
  int live_count(int) override { return notice.Answer(0); }
  void set_current_layer(int) override { notice.Note(); }
  void set_draw_mask(int) override { notice.Note(); }

  AbsentPartNotice notice{"effect runtime"};
};

using field_effects_slot_t = ServiceSlot<field_effects_t, null_field_effects_t>;

// The program's one slot.
field_effects_slot_t& field_effects();

void UpdateEffectView();
void ClearEffectViewMark();
HRESULT RestoreEffectLights();
void UpdateAllEffects(double dt);
void DrawEffectRange(int count);
void DrawEffectLayer(int layer, int mask);
void ClearAllEffects();
int PlayEffectSound(const char* cue, int percent, double delay);
// The table holds live effects: its entry count is neither 0 nor its number of free entries.
bool EffectTableHoldsLive();
// The table's live count of the layer is not 0.
bool EffectLayerLive(int layer);
void SetCurrentEffectLayer(int layer);
void SetEffectDrawMask(int mask);

// A cue played now as the effect runtime plays an undelayed one: the sound folder's file at
// percent × the sound-effect level ÷ 100 (at most full level), nothing while that level is 0.
int PlayEffectCueNow(const char* cue, int percent);

}  // namespace sorvane::field
