// L2DTextureDesc: what a base model keeps of each texture bound to its model data; LAppTextureDesc
// holds one reference to the Direct3D texture from its making to its end.
#pragma once

class IDirect3DTexture9;

namespace live2d::framework {

class L2DTextureDesc {
 public:
  L2DTextureDesc() = default;
  virtual ~L2DTextureDesc() = default;
  L2DTextureDesc(const L2DTextureDesc&) = delete;
  L2DTextureDesc& operator=(const L2DTextureDesc&) = delete;
};

}  // namespace live2d::framework

class LAppTextureDesc : public live2d::framework::L2DTextureDesc {
 public:
  // Takes a reference to `texture` (which may be null).
  explicit LAppTextureDesc(IDirect3DTexture9* texture);
  ~LAppTextureDesc() override;

  IDirect3DTexture9* texture() const { return texture_; }

 private:
  IDirect3DTexture9* texture_;
};
