// tolvenn::CFieldObj: the stage of the 3D scene. It holds the field's models (the field mesh first,
// added meshes after), advances the model clock, the models and the effects, draws the whole field
// through the field renderer into a viewport, and draws the scene's objects and the effect layers
// from the renderer's draw hook at fixed stages. A trail effect copies the back buffer at 60 Hz and
// draws it again, enlarged about an anchor, over the next frame.
//
// tolvenn::CEffFieldObj is the field of the effect-test scene; its own stage hook changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "field/field_map.h"
#include "field/scene_object.h"
#include "platform/counted_ref.h"

namespace tolvenn {

// Draw flags.
namespace field_draw_flag {
inline constexpr std::uint32_t kCaptured = 0x1;  // a trail capture was taken this frame
inline constexpr std::uint32_t kKeepView = 0x2;
inline constexpr std::uint32_t kKeepProjection = 0x4;
inline constexpr std::uint32_t kKeepLights = 0x8;
inline constexpr std::uint32_t kKeepAmbient = 0x10;
inline constexpr std::uint32_t kKeepSpecular = 0x20;
inline constexpr std::uint32_t kKeepFog = 0x40;
}  // namespace field_draw_flag

// The trail quad over a capture of W × H, enlarged by `zoom` about the anchor (fractions of the size).
QuadRect TrailQuad(float width, float height, float zoom, float anchor_x, float anchor_y);

class CFieldObj : public CObject {
 public:
  CFieldObj();
  ~CFieldObj() override;

  void Unload() override;
  // The field mesh at `path` with its material extension, under the "FieldReduce" divisor; its
  // animation set 0 starts at once. False when it does not load.
  bool Load(const char* path) override;
  void Update(double dt) override;

  // Called at every stage before the stage's own drawing: 0 skips that drawing.
  virtual int StageHook(int stage, std::uint32_t pass_mask, CFieldMap* map);
  // Draws the field into `rect` (null: the whole back buffer) of `target` (null: the back buffer).
  virtual void DrawField(const RECT* rect, D3DTexture* target);

  // Resets the scene's field definition and reads the one beside the mesh `path` (its name with
  // "_env" and the extension "txt"); false, with the defaults again, when there is none or it fails.
  static bool LoadFieldDefinition(const char* path);
  // Another mesh loaded with the scene's field definition and placed by `matrix`, appended to the
  // maps; null when it does not load.
  CountedRef<CFieldMap> AddMesh(const char* path, const D3DXMATRIX* matrix);

  // The stage handling the field installs as the renderer's draw hook.
  int HandleStage(int stage, std::uint32_t pass_mask, CFieldMap* map);

  const std::vector<CountedRef<CFieldMap>>& maps() const { return maps_; }
  D3DTexture* capture() const { return capture_.get(); }

  std::uint32_t draw_flags = 0;
  float trail_zoom = 1.02f;
  float trail_alpha = 0.0f;
  float trail_anchor_x = 0.5f, trail_anchor_y = 0.5f;
  // Copied into the field definition at every update.
  float camera_shake = 0.0f;

 private:
  void CaptureTrail(double step);
  void DrawTrail();

  std::vector<CountedRef<CFieldMap>> maps_;
  D3DTextureRef capture_;
  double capture_clock_ = 0.0;
};

class CEffFieldObj : public CFieldObj {
 public:
  int StageHook(int stage, std::uint32_t pass_mask, CFieldMap* map) override;
};

}  // namespace tolvenn
