// 3D effect models: rings, discs and domes built on the fly as a grid of rings × segments vertices
// into managed device buffers (C3DModel), and CEffectModel, the effect that places one in the world,
// animates its position, scale, angle, texture rectangle, colours and alpha through tracks and draws
// it with its own states. ShatterModelIntoTriangles breaks a model into flying triangle billboards.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_curves.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

class D3DTexture;

// A device buffer with its element count, format and stride; Create makes the device buffer of a
// count.
template <class Buffer>
class CBuffer {
 public:
  CBuffer(DWORD buffer_format, UINT buffer_stride) : format(buffer_format), stride(buffer_stride) {}
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;
  virtual Buffer* Create(UINT new_count) = 0;
  virtual ~CBuffer() {
    if (buffer) buffer->Release();
  }

  // Same count: nothing; 0 frees the buffer; otherwise a new buffer with min(old, new) elements
  // copied over. A failed creation or lock keeps the old buffer and is false.
  bool Resize(UINT new_count) {
    if (new_count == count) return true;
    if (new_count == 0) {
      if (buffer) buffer->Release();
      buffer = nullptr;
      count = 0;
      return true;
    }
    Buffer* made = Create(new_count);
    if (!made) return false;
    if (buffer) {
      void* from = nullptr;
      void* to = nullptr;
      if (FAILED(buffer->Lock(0, 0, &from, D3DLOCK_NOSYSLOCK))) {
        made->Release();
        return false;
      }
      if (FAILED(made->Lock(0, 0, &to, D3DLOCK_NOSYSLOCK))) {
        buffer->Unlock();
        made->Release();
        return false;
      }
      std::memcpy(to, from, static_cast<std::size_t>(count < new_count ? count : new_count) * stride);
      made->Unlock();
      buffer->Unlock();
      buffer->Release();
    }
    buffer = made;
    count = new_count;
    return true;
  }

  Buffer* buffer = nullptr;
  UINT count = 0;
  DWORD format;
  UINT stride;
};

// A managed vertex buffer of its vertex format.
class CBasicVertexBuffer final : public CBuffer<IDirect3DVertexBuffer9> {
 public:
  CBasicVertexBuffer(DWORD fvf, UINT vertex_stride) : CBuffer(fvf, vertex_stride) {}
  IDirect3DVertexBuffer9* Create(UINT new_count) override;
};

// A managed index buffer of its index format.
class CBasicIndexBuffer final : public CBuffer<IDirect3DIndexBuffer9> {
 public:
  CBasicIndexBuffer(D3DFORMAT index_format, UINT index_stride) : CBuffer(index_format, index_stride) {}
  IDirect3DIndexBuffer9* Create(UINT new_count) override;
};

// A vertex of the models: FVF 322 (XYZ, DIFFUSE, TEX1).
struct ModelVertex {
  float x, y, z;
  D3DCOLOR colour;
  float u, v;
};
static_assert(sizeof(ModelVertex) == 24);
inline constexpr DWORD kModelVertexFvf = 322;

// A grid mesh of (segments + 1) × (rings + 1) vertices, two triangles per cell.
class C3DModel {
 public:
  C3DModel() = default;
  C3DModel(const C3DModel&) = delete;
  C3DModel& operator=(const C3DModel&) = delete;
  virtual ~C3DModel() = default;

  // Empty buffers: triangle list, vertices of FVF 322 (stride 24), 16-bit indices.
  void InitBuffers();
  // New buffers for the grid with its indices filled; false when they cannot be made (or the grid
  // has more vertices than 16-bit indices reach).
  bool CreateGrid(unsigned segments, unsigned rings);
  // A flat ring from the inner radius (at height 1) to the outer one (at height 0).
  bool BuildRing(unsigned segments, float inner, float outer);
  // A sphere band from latitude `from` to `to` (radians; −π/2 to 0 is a dome over y = 0).
  bool BuildSphere(unsigned segments, unsigned rings, float from, float to);
  void SetColor(D3DCOLOR colour);
  void SetAlpha(int alpha);
  void SetColorRamp(ease_curve_t curve, float ra, float ga, float ba, float aa, float rb, float gb, float bb, float ab);
  void SetAlphaRamp(int a, int b, ease_curve_t curve);
  bool Draw();
  bool DrawPrimitives(UINT primitives);

  UINT vertex_count() const;
  UINT index_count() const;
  // The vertices (null without buffers); Unlock after.
  ModelVertex* LockVertices() const;
  void UnlockVertices() const;
  std::uint16_t* LockIndices() const;
  void UnlockIndices() const;

  struct buffers_t {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    CBasicVertexBuffer vertices{kModelVertexFvf, sizeof(ModelVertex)};
    CBasicIndexBuffer indices{D3DFMT_INDEX16, 2};
  };
  std::unique_ptr<buffers_t> buffers;
  unsigned segments = 0;
  unsigned rings = 0;
  D3DCOLOR colour = 0xFFFFFFFFu;
};

// What a CEffectModel is built from.
struct EffectModelDesc {
  D3DXVECTOR3 position{0, 0, 0};
  D3DXVECTOR3 scale{1, 1, 1};
  float angle = 0.0f;
  D3DCOLOR inner_colour = 0xFFFFFFFFu;
  D3DCOLOR outer_colour = 0xFFFFFFFFu;
  BillboardRect rect;
};

enum ModelTrackId : int {
  kModelPosition,     // 3 floats
  kModelScale,        // 3 floats
  kModelAngle,        // 1 float
  kModelRect,         // 4 floats
  kModelInnerColour,  // 4 floats r, g, b, a
  kModelOuterColour,  // 4 floats
  kModelAlpha,        // 1 float
  kModelTracks
};

// The effect that owns, animates and draws one C3DModel.
class CEffectModel : public CEffect {
 public:
  using end_callback_t = bool (*)(CEffectModel*);

  // Registered at once on the layer (appended on layers 1 and 2, a free slot elsewhere), time 0.
  CEffectModel(const EffectModelDesc& desc, int layer, double life);
  ~CEffectModel() override;

  bool Update(double dt) override;
  bool Draw() override;
  // Scale, rotation (angle about the axis, or onto the axis; then toward the camera), translation.
  void UpdateWorldMatrix(D3DXMATRIX* out) const;

  void SetTrack(ModelTrackId which, track_callback_t callback, ease_curve_t curve, const float* a, int count,
                const float* b = nullptr);
  // Takes a reference of the texture (null: untextured), releasing the old one.
  void SetTexture(D3DTexture* texture);

  EffectModelDesc base;
  double life;
  C3DModel model;
  D3DTexture* texture = nullptr;
  D3DXVECTOR3 position;
  D3DXVECTOR3 scale;
  D3DXVECTOR3 axis{0, 1, 0};
  float angle;
  D3DCOLOR inner_colour, outer_colour;
  BillboardRect rect;
  ease_curve_t colour_curve = ease_linear;
  ease_curve_t alpha_curve = ease_linear;
  bool face_camera = false;
  bool orient_to_axis = false;
  bool cull = false;
  bool depth_test = true;
  bool clip = false;
  float clip_plane[4] = {0, 0, 0, 0};
  int address_mode = 1;  // wrap
  end_callback_t end_callback = nullptr;
  int end_value = 0;
  BillboardTrack tracks[kModelTracks];

 private:
  // The turn of +Y onto the axis as last made for it: most axes are set once, and the turn is kept
  // while the axis stays the same to the bit.
  struct axis_turn_t {
    D3DXVECTOR3 axis{0, 0, 0};
    D3DXQUATERNION onto{0, 0, 0, 1};
    bool made = false;
  };
  mutable axis_turn_t axis_turn_;
};

// Breaks the model into CTriangle billboards on the layer that fly apart from its centre, spin and
// fade (the texture by name; the world and texture matrices may be null). False when the model's
// buffers cannot be read, with nothing made.
bool ShatterModelIntoTriangles(const char* texture_name, int layer, const D3DXMATRIX* world,
                               const D3DXMATRIX* texture_matrix, double life_factor, const C3DModel& model,
                               float speed_factor);
