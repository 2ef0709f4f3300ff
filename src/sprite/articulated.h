// The articulated player: one SpriteStudio animation played for one figure. It holds the shared
// project, the selected pack and animation with the playing time and frame, the figure's placement on
// the screen or upright in the 3D scene, its colour and opacity, and the part states that the part
// evaluation fills and the drawing (articulated_draw.cpp, inside a render preprocess scope) draws.
//
// The battle figures reach the player through a maker slot, so that their tests can put a fake
// player in its place; what they call is virtual for that reason.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/d3d9_types.h"
#include "platform/d3dx9_math.h"
#include "sprite/ss/part_block.h"
#include "sprite/ss/ss_model.h"

namespace articulated {

class CRenderPreprocess;

// An animation found by name: its pack and animation, null where not found.
struct AnimationHandle {
  const SsAnimePack* pack = nullptr;
  const SsAnimation* animation = nullptr;
  explicit operator bool() const { return animation != nullptr; }
};

// The device's view as a 3D figure is placed by it: viewport, view and projection, an identity
// matrix and the product view × projection × identity.
struct ViewCapture {
  D3DVIEWPORT9 viewport{};
  D3DXMATRIX view, projection, identity, combined;
};

// Reads the device's viewport and view and projection transforms into `out`.
void capture_view(ViewCapture& out);

// A screen rectangle in float pixels.
struct Bounds {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class CArticulated : public std::enable_shared_from_this<CArticulated> {
 public:
  // Called with the figure (empty when no shared reference owns it) and a time in seconds.
  using Hook = std::function<void(const std::shared_ptr<CArticulated>& figure, double seconds)>;

  CArticulated();
  virtual ~CArticulated();
  CArticulated(const CArticulated&) = delete;
  CArticulated& operator=(const CArticulated&) = delete;

  // The player of a project path (a name of resource kind 15, or a full path), its first pack that
  // has an animation selected to start at the first advance; empty (logged) on failure.
  static std::shared_ptr<CArticulated> Create(const char* path);

  // "pack:animation", or an animation of the current pack, the only animation of the pack of that
  // name, or the first of that name in the other packs.
  virtual AnimationHandle FindAnimation(const char* name) const;
  // Starts an animation at `start` seconds; false (changing nothing else) for an incomplete handle.
  virtual bool SetAnimation(const AnimationHandle& handle, bool loop, double start);
  virtual void Advance(double dt);
  // True when the colour changed.
  virtual bool SetColor(std::uint32_t argb);
  // The 3D anchor; switches 3D mode on. True when the anchor changed.
  virtual bool SetPosition(float x, float y, float z);
  // The world size that 64 screen pixels show at the anchor. True when it changed.
  virtual bool SetScale(float x, float y);
  // Brings parts, matrix and screen vertices up to date (placing a 3D figure by `view` when given).
  void Update(const ViewCapture* view = nullptr);
  // The screen rectangle of the parts whose blend kind is listed (every part for an empty list).
  virtual Bounds GetBounds(const ViewCapture* view, const std::vector<int>& kinds);
  // Draws the parts whose blend kinds (a sorted list; empty: all) are listed, inside `scope`.
  virtual void Draw(CRenderPreprocess& scope, const std::vector<int>& kinds);
  // One part: mode bit 1 snaps vertices under point filtering, bit 2 applies the part's blend kind.
  void DrawPart(CRenderPreprocess& scope, const std::vector<int>& kinds, PartState& state, int mode);

  Hook TimeHook;  // at the start of every advance, with the step
  Hook EndHook;   // when a non-looping animation reaches its end, with the overshoot
  std::shared_ptr<SsProject> project;

  // The transform block. A change of any member the owner writes must set transformDirty.
  D3DXMATRIX world;
  D3DXPLANE figurePlane{0, 0, 1, 0};
  float screenX = 0, screenY = 0, screenZ = 0;  // screenZ must lie in [0, 1] to update or draw
  float anchorX = 0, anchorY = 0, anchorZ = 0;
  float scaleX = 1, scaleY = 1;
  float unitX = 1, unitY = 1;
  float rotation = 0;    // radians
  float pivotRatio = 0;  // NaN: half the figure's height
  bool flipH = false, flipV = false, mode3D = false, transformDirty = true;

  const SsAnimePack* pack = nullptr;
  const SsAnimation* animation = nullptr;
  double speed = 1.0;
  double length = 0;  // seconds
  double time = 0;    // seconds
  int lastFrame = 0;
  int frame = 0;
  bool advancing = true, playing = false, looping = false, selectionPending = false;

  // The part states, the remap table, silhouette, colour, opacity, ground height, projection
  // generation and the visible flag.
  PartBlock parts;

 private:
  // One step of the clock; true when the animation ended. `keep` holds the figure over the hook.
  bool Step(double seconds, std::shared_ptr<CArticulated>& keep);
  void UpdateFrame();
  void ClampToEnd();
  // Places a 3D figure: the screen position, the figure plane and the scale from the view.
  void PlaceIn3D(const ViewCapture& view);
  void Refresh();
  void RebuildWorld();
  void ProjectParts();
  Bounds PartBounds(const std::vector<int>& kinds) const;
};

// The blend kind of a part after the figure's remap table.
int RemappedBlendKind(const PartBlock& parts, int kind);
// Whether a sorted kinds list lets `kind` through (an empty list lets every kind through).
bool KindListed(const std::vector<int>& kinds, int kind);

// Where the battle figures get their players: the real player unless a test puts its own maker in.
class maker_t {
 public:
  virtual ~maker_t() = default;
  virtual std::shared_ptr<CArticulated> create(const char* project) = 0;
};

class player_maker_t final : public maker_t {
 public:
  std::shared_ptr<CArticulated> create(const char* project) override { return CArticulated::Create(project); }
};

class maker_slot_t {
 public:
  maker_t& operator*() const { return *current_; }
  maker_t* operator->() const { return current_; }
  // A maker (not owned), or null for the real player again.
  void Use(maker_t* maker) { current_ = maker ? maker : &player_; }

 private:
  player_maker_t player_;
  maker_t* current_ = &player_;
};

maker_slot_t& maker();

}  // namespace articulated
