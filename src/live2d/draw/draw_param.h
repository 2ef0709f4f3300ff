// DrawParam: what a model draws with: its textures by number with a TextureInfo each (colour,
// alpha and pass of the meshes drawn with it), the base colour, the culling flag and the drawing
// mode of the clip passes. DrawParam_D3D (draw_param_d3d.h) draws through the device.
#pragma once

#include "live2d/memory/ld_object.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

class TextureInfo {
 public:
  float alpha_scale = 1;
  float red = 1, green = 1, blue = 1;
  float color_scale = 1;
  float interpolate = 1;  // the blend weight of pass 2
  int pass_type = 0;      // 0 multiply, 1 add, 2 blend the base colour
};

class DrawParam : public LDObject {
 public:
  // Drawing modes of the clip passes.
  static constexpr int kModeNormal = 0;
  static constexpr int kModeIntoMask = 1;
  static constexpr int kModeNothing = 2;
  static constexpr int kModeMasked = 3;
  static constexpr int kModeClearMask = 4;
  static constexpr int kFirstFreeTextureNo = 32;

  DrawParam();
  ~DrawParam() override = default;
  DrawParam(const DrawParam&) = delete;
  DrawParam& operator=(const DrawParam&) = delete;

  virtual void setup_draw() {}
  virtual void end_draw() {}
  // The first empty texture entry at or above 32, else a new one at the end.
  virtual int generate_texture_no();
  virtual void release_texture_no(int no);
  virtual void set_base_color(float alpha, float red, float green, float blue);
  virtual void release_all_textures() {}

  // The info of a texture number; null beyond the list.
  TextureInfo* texture_info(int no);
  // Grows the info list to hold `no` and gives it a new default info.
  void reset_texture_info(int no);

  float base_alpha = 1, base_red = 1, base_green = 1, base_blue = 1;
  bool culling = false;
  int mode = kModeNormal;
  bool premultiplied_alpha = false;
  int anisotropy = -1;  // off

 protected:
  // Whether texture entry `no` holds a texture (the free-number search skips those).
  virtual bool texture_used(int no) const = 0;
  virtual void clear_texture(int no) = 0;

 private:
  LDVector<TextureInfo> infos_;
};

}  // namespace live2d
