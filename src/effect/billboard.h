// Billboards: the small textured quads (and triangles) almost every particle is made of. A creator
// builds one on the heap from a BillboardDesc, gives it a texture and up to seven tracks, and hands it
// to RegisterBillboard; from then on it belongs to the batcher of its layer (CVertexMgr), which ages,
// updates, draws and finally deletes it. The screen-facing CBillboard is the base of every kind.
#pragma once

#include <cstdint>

#include "effect/effect_curves.h"
#include "effect/particle_pool.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

class D3DTexture;

// A texture rectangle in image units (0..1 of the picture, not of the padded texture).
struct BillboardRect {
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// What a billboard is built from; also the layout of its base and current values.
struct BillboardDesc {
  D3DXVECTOR3 position{0, 0, 0};  // centre (world units; pixels for C2DPlane)
  D3DXVECTOR2 size{0, 0};         // half-extents: the quad reaches size·(1 ± pivot) to each side
  D3DXVECTOR2 pivot{0, 0};        // anchor in [-1, 1] per axis; (0, 0) the centre
  float angle = 0.0f;             // in its own plane, radians
  D3DCOLOR colour = 0xFFFFFFFFu;
  BillboardRect rect;
};

// Fills a description with pivot (0, 0).
void InitBillboardDesc(BillboardDesc* out, const D3DXVECTOR3& position, const D3DXVECTOR2& size, D3DCOLOR colour,
                       const BillboardRect& rect, float angle);

// The track callback that does nothing and keeps running: an unset track.
bool track_constant_true(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                         const void* b);

// One animated value of a billboard or an effect model: {callback, easing curve, A, B}; A and B hold
// as many floats as the value.
struct BillboardTrack {
  track_callback_t callback = track_constant_true;
  ease_curve_t curve = ease_linear;
  float a[4] = {0, 0, 0, 0};
  float b[4] = {0, 0, 0, 0};

  bool set() const { return callback != track_constant_true; }
  // Sets the track: A and B take `count` floats (the rest 0); B may be null.
  void Set(track_callback_t with, ease_curve_t shape, const float* from_a, int count, const float* from_b);
};

// The tracks of a billboard, in the order they run; the overrun bit of track i is 2 << i.
enum BillboardTrackId : int {
  kTrackPosition,  // 3 floats
  kTrackSize,      // 2 floats
  kTrackPivot,     // 2 floats
  kTrackAngle,     // 1 float
  kTrackColour,    // 4 floats r, g, b, a in 0..1
  kTrackAlpha,     // 1 float 0..1
  kTrackRect,      // 4 floats
  kBillboardTracks
};

// Pre-transformed vertex of FVF 452 (XYZRHW, DIFFUSE, SPECULAR, TEX1).
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  D3DCOLOR specular;  // its alpha byte is the fog factor
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 32);

// World vertex of FVF 450 (XYZ, DIFFUSE, SPECULAR, TEX1).
struct WorldVertex {
  float x, y, z;
  D3DCOLOR diffuse;
  D3DCOLOR specular;
  float u, v;
};
static_assert(sizeof(WorldVertex) == 28);

inline constexpr DWORD kScreenVertexFvf = 452;
inline constexpr DWORD kWorldVertexFvf = 450;

// The screen-facing quad at a projected 3D point.
class CBillboard : public sorvane::effect::particle_pooled_t {
 public:
  static constexpr std::uint32_t kRegistered = 1;  // held by a batcher
  static constexpr std::uint32_t kUpdated = 2;     // updated at least once (only then drawn)
  static constexpr std::uint32_t kOwnerKept = 4;   // finished: taken out of its batcher, not deleted

  CBillboard(double life, const BillboardDesc& desc, int layer);
  // Copies every field, the texture pointer included (the caller adds the reference).
  CBillboard(const CBillboard& other);
  CBillboard& operator=(const CBillboard&) = delete;
  // Releases the texture reference.
  virtual ~CBillboard();

  // Runs the tracks (the batcher has already advanced the age); false when finished.
  virtual bool Update(double dt);
  // Draws this billboard alone.
  virtual bool DrawSingle();
  // Writes its vertices; how many (4, or 0 when culled).
  virtual int WriteVertices(void* out);
  virtual DWORD GetFVF() const { return kScreenVertexFvf; }
  virtual UINT GetStride() const { return sizeof(ScreenVertex); }
  // left, top, right, bottom of the current quad, unprojected.
  virtual void GetScreenRect(float* out) const;

  // Sets a track: A and B take as many floats as the track's value (the rest stays 0).
  void SetTrack(BillboardTrackId which, track_callback_t callback, ease_curve_t curve, const float* a, int count,
                const float* b = nullptr);
  // Takes a reference of the texture (null: untextured), releasing the old one.
  void SetTexture(D3DTexture* texture);

  // What the batcher reads of every billboard each frame comes first, in the cache line of the
  // object's start; then the values the tracks write and read; then the tracks.
  double age = 0.0;  // negative while a start delay runs
  double life = 0.0;
  double time_scale = 1.0;
  std::uint32_t flags = 0;
  std::uint32_t update_mask = 1;
  std::uint32_t draw_mask = 1;
  std::uint32_t overrun_mask = 0;  // bits 0x02..0x80 keep their tracks running past the life
  int slot = -1;
  int layer = 0;
  D3DTexture* texture = nullptr;  // one counted reference
  bool depth_test = true;
  float base_alpha = 1.0f;
  BillboardDesc current;
  BillboardDesc base;
  BillboardTrack tracks[kBillboardTracks];

 protected:
  // The texture's image-to-allocated size ratios (1 without a texture).
  void TextureScale(float* su, float* sv) const;
  // The current colour as drawn (premultiplied on layer 6).
  D3DCOLOR DrawnColour() const;
  // A screen position: pixels, depth and 1/w.
  struct screen_point_t {
    float x, y, z, rhw;
  };
  // The four corners of the current quad about the point, with pixel half-extents, turned by the
  // current angle, in the order top-left, top-right, bottom-left, bottom-right.
  void WriteScreenCorners(ScreenVertex* out, const screen_point_t& at, float hw, float hh, D3DCOLOR specular) const;
  // SetFVF, SetTexture and DrawPrimitiveUP of the vertices.
  bool DrawUserPrimitive(D3DPRIMITIVETYPE type, UINT primitives, const void* vertices) const;

 private:
  // The cosine and sine of the angle the quad was last turned by: most turned quads keep their angle,
  // and a frame need not work them out again. Read only for a turned quad.
  struct turn_t {
    float angle = 0.0f;
    float cos = 1.0f;
    float sin = 0.0f;
  };
  mutable turn_t turn_;
};

// Each component × 255, truncated; alpha in the top byte.
D3DCOLOR PackColor(const float* rgba);
// r, g, b each c·a/255, alpha kept.
D3DCOLOR PremultiplyAlpha(D3DCOLOR colour);
// The colour as four 0..1 floats r, g, b, a.
void UnpackColor(D3DCOLOR colour, float* rgba);

// Hands the billboard to the batcher of its layer (made on demand): the billboard back, or null when
// no batcher could take it (then the billboard is deleted). Null in, null out.
CBillboard* RegisterBillboard(CBillboard* billboard);

// How many multiples of the interval were crossed during the last step of dt ending at `elapsed`:
// 0 for an interval that is 0, negative or NaN; a count beyond 32 bits saturates.
std::uint32_t CountEffectTicks(double interval, double elapsed, double dt);
