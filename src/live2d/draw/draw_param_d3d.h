// DrawParam_D3D: a model's drawing through the Direct3D device and the built-in "Live2D" effect:
// the model's textures, the one position buffer every mesh streams its points through (grown only
// when too small), and the draw of one mesh by drawing mode (normal, into the mask, nothing, masked,
// clearing the mask) and colour composition. The device, the mask target and its texture, the
// saved main target and the effect are shared by every model.
#pragma once

#include <vector>

#include "device/effect/d3d_effect.h"
#include "live2d/draw/draw_param.h"
#include "platform/counted_ref.h"

class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
class IDirect3DVertexDeclaration9;

namespace live2d {

class DrawParam_D3D : public DrawParam {
 public:
  static constexpr int kErrorVertexBuffer = 6001;
  static constexpr int kErrorVertexLock = 6002;
  static constexpr int kErrorIndexBuffer = 6003;
  static constexpr int kErrorNoDevice = 6005;
  static constexpr int kErrorNoEffect = 6006;
  // Colour compositions.
  static constexpr int kNormal = 0;
  static constexpr int kAdditive = 1;
  static constexpr int kMultiplicative = 2;

  DrawParam_D3D();
  ~DrawParam_D3D() override;

  // Shared by every model; each only stores the pointer (no reference is taken).
  static void set_device(IDirect3DDevice9* device);
  static IDirect3DDevice9* device();
  static void set_mask_surface(IDirect3DSurface9* surface);
  static void set_mask_texture(IDirect3DTexture9* texture);
  // Before a device reset: the effect is told the device is lost (it ends and lets go of its
  // textures), the saved main target is let go, the mask forgotten.
  static void device_lost();
  // After a device reset: the effect is told the device is back (the program then hands over the
  // new mask surface and texture).
  static void device_reset();
  // At the runtime's end: the effect and the saved target go, the device and mask are forgotten.
  static void release_shared();
  // The shared effect (null until the first setup draw).
  static D3DEffect* effect();

  void setup_draw() override;
  void release_all_textures() override;
  // Stores a texture (taking a reference) under its number with a new default TextureInfo.
  void set_texture(int no, IDirect3DTexture9* texture);
  // The position buffer goes (a device reset); the next draw makes it again.
  void release_device_resources();

  // One mesh: `records` are `point_count` vertex records (x, y, z, u, 1 − v); the texture
  // coordinates and indices are in the mesh's own buffers.
  void draw_texture_d3d(int texture_no, int index_count, int point_count, const float* records, float opacity,
                        IDirect3DVertexBuffer9* uv_buffer, IDirect3DIndexBuffer9* index_buffer, int composition);

  int error() const { return error_; }
  void set_error(int code) { error_ = code; }
  int position_buffer_bytes() const { return position_bytes_; }

 protected:
  bool texture_used(int no) const override;
  void clear_texture(int no) override;

 private:
  void set_blend(DWORD source, DWORD destination, DWORD alpha_source, DWORD alpha_destination);

  std::vector<IDirect3DTexture9*> textures_;
  IDirect3DVertexBuffer9* positions_ = nullptr;
  int position_bytes_ = 0;
  CountedRef<IDirect3DVertexDeclaration9> declaration_;
  int error_ = 0;
};

}  // namespace live2d
