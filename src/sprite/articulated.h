// The SpriteStudio player as its users see it: a project's animations found by name, one playing
// with its clock, the placement, colour and mirror of the figure, its screen rectangle and its
// drawing by draw steps through a render preprocess. The player itself is not built: its maker sits
// in a slot whose null object notes so once and makes no player, so SpriteStudio figures stay empty.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/service_slot.h"
#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

namespace articulated {

// One animation of a project: its pack and animation records (null when not found), its frame count
// and frames per second.
struct animation_t {
  const void* pack = nullptr;
  const void* animation = nullptr;
  int frames = 0;
  double fps = 0.0;
  explicit operator bool() const { return animation != nullptr; }
};

// What a draw hands to the player's parts: the alpha reference of its alpha-tested steps.
class CRenderPreprocess {
 public:
  virtual ~CRenderPreprocess() = default;
  DWORD alpha_ref = 0;
};

// Parts placed in the 3D scene under an outside world matrix.
class CExternalTransformRenderPreprocess3D final : public CRenderPreprocess {
 public:
  explicit CExternalTransformRenderPreprocess3D(const D3DXMATRIX& world) : world(world) {}
  D3DXMATRIX world;
};

class CArticulated {
 public:
  virtual ~CArticulated() = default;

  // The player of a project (resource kind 15), or null.
  static std::shared_ptr<CArticulated> Create(const char* project);

  virtual animation_t FindAnimation(const char* name) const = 0;
  virtual bool SetAnimation(const animation_t& animation, bool loop, double start) = 0;
  virtual void Advance(double seconds) = 0;
  // The time into the playing animation.
  virtual double Time() const = 0;
  virtual void SetPosition(const D3DXVECTOR3& position) = 0;
  virtual void SetScale(float x, float y) = 0;
  // Stores the colour; parts are updated when it changed.
  virtual void SetColour(std::uint32_t argb) = 0;
  virtual void SetAngle(float angle) = 0;
  virtual void SetMirror(bool mirror) = 0;
  // Computes the screen rectangle of the figure; hidden while the colour's alpha is 0.
  virtual void UpdateRect(RECT& rect) = 0;
  virtual void Draw(CRenderPreprocess& preprocess, const std::vector<int>& steps) = 0;

  // Called at each end of a clip set not looping.
  std::function<void()> loop_callback;
  bool playing = false;
  bool drawing = false;
};

class maker_t {
 public:
  virtual ~maker_t() = default;
  virtual std::shared_ptr<CArticulated> create(const char* project) = 0;
};

class null_maker_t final : public maker_t {
 public:
  std::shared_ptr<CArticulated> create(const char*) override { return notice.Answer(std::shared_ptr<CArticulated>()); }
  NotBuiltNotice notice{"the SpriteStudio player"};
};

using maker_slot_t = ServiceSlot<maker_t, null_maker_t>;
maker_slot_t& maker();

}  // namespace articulated
