// DDTextureContext: the per-model state of a textured mesh: its vertex records (x, y, z, u, 1 − v)
// interpolated from the parameters and, for a mesh hanging on a deformer, placed in the model's
// space; which of the two to draw; and the mesh's static buffers of texture coordinates and
// indices, made on its first draw.
#pragma once

#include <cstdint>

#include "live2d/context/contexts.h"
#include "live2d/type/ld_vector.h"

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

namespace live2d {

class DDTexture;

class DDTextureContext : public IDrawContext {
 public:
  DDTextureContext(DDTexture* data, MemoryParam* memory, bool transformed);
  ~DDTextureContext() override;
  DDTextureContext(const DDTextureContext&) = delete;
  DDTextureContext& operator=(const DDTextureContext&) = delete;

  const float* vertex_records(int* count) const override;
  // Lets go of the Direct3D buffers (a device reset); the next draw makes them again.
  void release_buffers();

  LDVector<float> interpolated_records;
  LDVector<float> transformed_records;  // empty unless the mesh hangs on a deformer
  const float* draw_records = nullptr;  // one of the two
  int target_index = -2;                // of the deformer it hangs on; −2 = not looked up
  int point_count = 0;
  std::uint8_t frame_counter = 0;
  IDirect3DVertexBuffer9* uv_buffer = nullptr;
  IDirect3DIndexBuffer9* index_buffer = nullptr;
};

}  // namespace live2d
