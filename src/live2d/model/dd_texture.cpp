// DDTexture each frame and at draw time: its vertex records interpolated from the pivot meshes,
// placed by its deformer, and drawn through the draw parameter with the mesh's static buffers of
// texture coordinates and indices; and the clip pass every clipped draw data runs before its draw.
#include <cstddef>
#include <cstring>

#include "live2d/context/dd_texture_context.h"
#include "live2d/context/model_context.h"
#include "live2d/context/pivot_interpolation.h"
#include "live2d/draw/draw_param_d3d.h"
#include "live2d/id/id.h"
#include "live2d/memory/ld_allocator.h"
#include "live2d/memory/memory_param.h"
#include "live2d/model/base_data.h"
#include "live2d/model/draw_data.h"
#include "live2d/model/pivot_manager.h"
#include "live2d/ut_debug.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/resources.h"

namespace live2d {
namespace {

// Also the stride for interpolation and transform: starting at offset 0 they write x and y of each
// record and leave z and the texture coordinates alone.
constexpr int kFloatsPerRecord = 5;

// Fills a new Direct3D buffer through `fill`; false when it cannot be made or locked.
template <class Buffer, class Fill>
bool fill_buffer(Buffer* buffer, Fill fill) {
  void* data = nullptr;
  if (FAILED(buffer->Lock(0, 0, &data, 0)) || !data) return false;
  fill(data);
  buffer->Unlock();
  return true;
}

}  // namespace

// Fills the parts of each record that stay constant, z and the texture coordinates, once. The
// positions start at 0 and are written by setup_interpolate and, for a mesh on a deformer, by
// setup_transform.
DDTextureContext::DDTextureContext(DDTexture* data, MemoryParam* memory, bool transformed)
    : IDrawContext(data), interpolated_records(memory), transformed_records(memory), point_count(data->point_count) {
  const alloc_type_scope_t gpu(memory, kAllocGpu);
  const int floats = data->point_count * kFloatsPerRecord;
  interpolated_records.resize(floats, 0);
  const float* uvs = data->uvs->items.data();
  for (int i = 0; i < data->point_count; ++i) {
    float* record = interpolated_records.data() + static_cast<long>(i) * kFloatsPerRecord;
    const float* uv = uvs + std::ptrdiff_t{2} * i;
    record[2] = 0;
    record[3] = uv[0];
    record[4] = 1 - uv[1];
  }
  // A mesh on a deformer keeps its untransformed points in one array and the placed ones in
  // another, so a frame without parameter changes can be transformed again from the same source.
  // The copy brings over z and the texture coordinates, which the transform does not write.
  if (transformed) {
    transformed_records.resize(floats, 0);
    std::memcpy(transformed_records.data(), interpolated_records.data(),
                sizeof(float) * static_cast<std::size_t>(floats));
  }
  // Points into one of the two arrays above, so it is valid only as long as they are not resized;
  // setup_transform switches it to the transformed records.
  draw_records = interpolated_records.data();
}

DDTextureContext::~DDTextureContext() { release_buffers(); }

const float* DDTextureContext::vertex_records(int* count) const {
  *count = point_count;
  return draw_records;
}

// May be called repeatedly: the pointers are cleared, and a null pointer is what makes the next
// draw create the buffer again.
void DDTextureContext::release_buffers() {
  if (uv_buffer) uv_buffer->Release();
  if (index_buffer) index_buffer->Release();
  uv_buffer = nullptr;
  index_buffer = nullptr;
}

bool IDrawData::need_transform() const { return target_id && target_id != dst_base_id(); }

// Leaves in `param` the mode for the caller's own draw that follows: normal without clip IDs,
// masked after a full pass. The order matters: this draw data first clears the mask, then the clip
// IDs' draw data go into it, then this one is drawn once more with mode nothing.
void IDrawData::clip_pass(DrawParam& param, ModelContext& context, IDrawContext& own) {
  if (!clip_ids) {
    param.mode = DrawParam::kModeNormal;
    return;
  }
  param.mode = DrawParam::kModeClearMask;
  draw(param, context, own);
  param.mode = DrawParam::kModeIntoMask;
  for (DrawDataID* id : *clip_ids) {
    const int index = context.draw_data_index(id);
    if (index < 0) {
      param.mode = DrawParam::kModeNormal;  // drawn unclipped
      return;
    }
    // A clipping mesh is drawn with its own context, so its own opacity and outside flag apply; a
    // textured mesh outside its parameter range adds nothing to the mask.
    context.draw_data(index)->draw(param, context, *context.draw_context(index));
  }
  param.mode = DrawParam::kModeNothing;
  draw(param, context, own);
  param.mode = DrawParam::kModeMasked;
}

IDrawContext* DDTexture::make_context(ModelContext& context) {
  return new (context.memory()) DDTextureContext(this, context.memory(), need_transform());
}

void DDTexture::setup_interpolate(ModelContext& context, IDrawContext& own) {
  auto& mesh = static_cast<DDTextureContext&>(own);
  const int interpolating = interpolate_order(context, own);
  // No parameter changed, so the points already in the records are still right.
  if (interpolating < 0) {
    ++mesh.frame_counter;
    return;
  }
  // The old points stay as they are; draw() skips the mesh as long as the flag is set.
  if (own.outside_param) return;
  interpolate_points_by(
      context, interpolating, point_count, [this](int c) { return pivot_points[c]->items.data(); },
      mesh.interpolated_records.data(), 0, kFloatsPerRecord);
}

void DDTexture::setup_transform(ModelContext& context, IDrawContext& own) {
  auto& mesh = static_cast<DDTextureContext&>(own);
  // Without a deformer the interpolated points are final, and draw_records still points to them
  // from the constructor.
  if (own.outside_param || !need_transform()) return;
  mesh.draw_records = mesh.transformed_records.data();
  const int index = context.cached_base_data_index(target_id, mesh.target_index);
  if (index < 0) {
    UtDebug::println("Target BaseData[%s] is not available.", target_id->c_str());
    own.available = false;
    return;
  }
  IBaseData* deformer = context.getBaseData(index);
  IBaseContext* deformer_context = context.base_context(index);
  // A deformer that could not be placed makes what hangs on it unavailable too. The deformer must
  // have had its own setup_transform in this frame, since its flags, points and opacity are read
  // here.
  if (!deformer || !deformer_context->available || deformer_context->outside_param) {
    own.available = false;
    return;
  }
  deformer->transform_points(context, *deformer_context, mesh.interpolated_records.data(),
                             mesh.transformed_records.data(), point_count, 0, kFloatsPerRecord);
  own.available = true;
  // The deformer's total already includes the opacities of its own targets, so one factor covers
  // the whole chain.
  own.base_opacity = deformer_context->total_opacity;
}

void DDTexture::draw(DrawParam& param, ModelContext&, IDrawContext& own) {
  auto& mesh = static_cast<DDTextureContext&>(own);
  if (own.outside_param) return;
  // Written back to the model data, so the replacement number holds for later draws as well.
  if (texture_no < 0) texture_no = 1;
  // With a part at 1, the mesh at 0.8 and its deformer at 0.5, the mesh is drawn at 0.4.
  const float opacity = own.parts_opacity * own.interpolated_opacity * own.base_opacity;
  param.culling = culling;
  auto& d3d = static_cast<DrawParam_D3D&>(param);
  IDirect3DDevice9* device = DrawParam_D3D::device();
  // Made at the first draw and kept, since texture coordinates and indices do not change; only the
  // positions differ from frame to frame. Each point takes two floats, so 4 points need 32 bytes.
  if (device && !mesh.uv_buffer) {
    if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(point_count * 8), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                          &mesh.uv_buffer, nullptr))) {
      mesh.uv_buffer = nullptr;
      d3d.set_error(DrawParam_D3D::kErrorVertexBuffer);
      return;
    }
    const float* uv = uvs->items.data();
    if (!fill_buffer(mesh.uv_buffer, [this, uv](void* to) { std::memcpy(to, uv, sizeof(float) * 2 * point_count); })) {
      // The buffer exists but was not filled. Releasing it makes the next draw try again;
      // otherwise the null test above would take it as ready.
      mesh.release_buffers();
      d3d.set_error(DrawParam_D3D::kErrorVertexLock);
      return;
    }
  }
  if (device && !mesh.index_buffer) {
    // Three 16-bit indices per triangle: 2 triangles need 12 bytes.
    const auto bytes = static_cast<UINT>(sizeof(std::uint16_t) * static_cast<std::size_t>(polygon_count) * 3);
    // Direct3D 9 requires resources in the default pool to be released before a device reset,
    // unlike the managed buffer above; release_device_resources lets go of both.
    if (FAILED(device->CreateIndexBuffer(bytes, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &mesh.index_buffer, nullptr)) ||
        !fill_buffer(mesh.index_buffer, [this, bytes](void* to) { std::memcpy(to, indices->items.data(), bytes); })) {
      mesh.release_buffers();
      d3d.set_error(DrawParam_D3D::kErrorIndexBuffer);
      return;
    }
  }
  d3d.draw_texture_d3d(texture_no, polygon_count * 3, point_count, mesh.draw_records, opacity, mesh.uv_buffer,
                       mesh.index_buffer, color_composition);
}

void DDTexture::release_device_resources(IDrawContext& own) { static_cast<DDTextureContext&>(own).release_buffers(); }

}  // namespace live2d
