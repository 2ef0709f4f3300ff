// CEffect: the base of every visual or timed effect. An effect lives in the effect registry from its
// registration on; the registry advances it once a frame until its update reports the end. An effect
// that an owner keeps (flag 4) is only taken out of the registry then, and the owner deletes it.
#pragma once

#include <cstdint>
#include <vector>

#include "effect/particle_pool.h"
#include "platform/d3dx9_math.h"

class CEffect : public sorvane::effect::particle_pooled_t {
 public:
  static constexpr std::uint32_t kRegistered = 1;  // in the registry
  static constexpr std::uint32_t kUpdated = 2;     // updated at least once (only then drawn)
  static constexpr std::uint32_t kOwnerKept = 4;   // finished: unregistered, not deleted

  // The update mask is 2 when made during the update of a mask-2 effect, else 1; the sound volume is
  // the effect-sound volume in force. mode 0 leaves the effect unregistered until its owner
  // registers it.
  CEffect(int layer, double start_time, int mode = 0);
  CEffect(const CEffect&) = delete;
  CEffect& operator=(const CEffect&) = delete;
  // Takes the effect out of the registry.
  virtual ~CEffect();

  virtual void SetPosition(const D3DXVECTOR3* /*position*/) {}
  virtual void SetParam(std::uint32_t /*value*/) {}
  virtual void SetParam2(std::uint32_t /*value*/) {}
  virtual void SetParam3(std::uint32_t /*value*/) {}
  virtual void SetFlag(bool /*on*/, std::uint32_t /*unused*/) {}
  virtual void SetFlag2(std::uint32_t /*a*/, std::uint32_t /*b*/) {}
  // Advances by dt seconds; false when finished.
  virtual bool Update(double dt) = 0;
  virtual bool Draw() { return true; }
  virtual int IsActive(std::uint32_t /*unused*/) { return 1; }
  // Screen rectangles of the effect's main billboards, four floats each.
  virtual void AddScreenRects(std::vector<float>* /*rects*/) {}

  // Enters the registry (modes 1 to 5); nothing when already registered. A refused registration
  // leaves the effect unregistered (slot -1, flag 1 clear).
  void Register(int mode);
  // Leaves the registry; the object stays alive. Nothing when not registered.
  void Unregister();

  int slot = -1;
  int layer = 0;
  std::uint32_t flags = 0;
  std::uint32_t update_mask = 1;
  std::uint32_t draw_mask = 1;
  int sound_volume = 100;
  double time = 0.0;
};
