// The line object: segments turned into screen-space quads of the line's width.
#include "device/line/d3dx_line.h"

#include <array>
#include <cmath>
#include <utility>

namespace {

// Must match the layout of vertex_t: x, y, z, rhw, then the colour. XYZRHW marks the positions as
// already transformed, so the device applies no matrices to them.
constexpr DWORD kLineFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
// Points closer to the eye than this (in clip w) are behind it for the line.
constexpr float kNearW = 1e-5f;

}  // namespace

// The device states Begin changes, read before and written back by End.
struct ID3DXLine::saved_states_t {
  // Pairs of a state and the value it has while lines are drawn. The saved values in `states` use
  // the same indices.
  static constexpr std::array<std::pair<D3DRENDERSTATETYPE, DWORD>, 8> kStates{{
      {D3DRS_ALPHABLENDENABLE, TRUE},
      {D3DRS_BLENDOP, D3DBLENDOP_ADD},
      {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
      {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
      {D3DRS_LIGHTING, FALSE},
      {D3DRS_CULLMODE, D3DCULL_NONE},
      {D3DRS_FOGENABLE, FALSE},
      {D3DRS_ALPHATESTENABLE, FALSE},
  }};
  std::array<DWORD, kStates.size()> states{};
  DWORD fvf = 0;
  IDirect3DBaseTexture9* texture = nullptr;  // one reference while saved

  // Reads each value before overwriting it; the other order would save the line's own settings as
  // the caller's.
  explicit saved_states_t(IDirect3DDevice9* device) {
    for (std::size_t i = 0; i < kStates.size(); ++i) {
      device->GetRenderState(kStates[i].first, &states[i]);
      device->SetRenderState(kStates[i].first, kStates[i].second);
    }
    device->GetFVF(&fvf);
    device->SetFVF(kLineFvf);
    // GetTexture adds a reference, which restore gives back. Stage 0 is then emptied so that the
    // quads show their plain vertex colour.
    device->GetTexture(0, &texture);
    device->SetTexture(0, nullptr);
  }
  void restore(IDirect3DDevice9* device) {
    // The texture is set again before its reference is released, so it cannot be destroyed in
    // between.
    device->SetTexture(0, texture);
    if (texture) texture->Release();
    texture = nullptr;
    device->SetFVF(fvf);
    for (std::size_t i = kStates.size(); i-- > 0;) device->SetRenderState(kStates[i].first, states[i]);
  }
};

// A null device is accepted here and makes Begin fail later.
ID3DXLine::ID3DXLine(IDirect3DDevice9* device) : device_(device) {
  if (device_) device_->AddRef();
}

ID3DXLine::~ID3DXLine() {
  // Must come before the device is released, because it may still draw and write states back.
  // Without an open Begin it just returns an error, which is ignored here.
  End();
  if (device_) device_->Release();
}

HRESULT ID3DXLine::Begin() {
  if (!device_) return D3DERR_INVALIDCALL;
  // A second Begin would save the line's own states over the caller's, so it is refused.
  if (saved_) return D3DERR_INVALIDCALL;
  saved_ = std::make_unique<saved_states_t>(device_);
  return D3D_OK;
}

// Draws what is pending while the line's states are still set, then restores the caller's. The
// states go back even if drawing fails, and the drawing result is what gets returned.
HRESULT ID3DXLine::End() {
  if (!saved_) return D3DERR_INVALIDCALL;
  const HRESULT hr = flush();
  saved_->restore(device_);
  saved_.reset();
  return hr;
}

// Three points give two joined segments. Inside an open Begin the quads are drawn at once and the
// states stay set; otherwise Draw opens and closes its own bracket, and End does the drawing.
HRESULT ID3DXLine::Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR color) {
  if (!points || count < 2) return D3DERR_INVALIDCALL;
  const bool bracket = !saved_;
  if (bracket && FAILED(Begin())) return D3DERR_INVALIDCALL;
  for (DWORD i = 0; i + 1 < count; ++i) {
    add_segment({points[i].x, points[i].y, 0.0f, 1.0f}, {points[i + 1].x, points[i + 1].y, 0.0f, 1.0f}, color);
  }
  return bracket ? End() : flush();
}

HRESULT ID3DXLine::DrawTransform(const D3DXVECTOR3* points, DWORD count, const D3DXMATRIX* transform, D3DCOLOR color) {
  if (!points || !transform || count < 2) return D3DERR_INVALIDCALL;
  const bool bracket = !saved_;
  if (bracket && FAILED(Begin())) return D3DERR_INVALIDCALL;
  D3DVIEWPORT9 vp{};
  device_->GetViewport(&vp);
  // Clip space to viewport pixels, with rhw = 1 / w.
  const auto to_screen = [&](const D3DXVECTOR3& p) {
    D3DXVECTOR4 c;
    D3DXVec3Transform(&c, &p, transform);
    // A w of -1 marks a point that can't be projected. Testing before the division avoids dividing
    // by zero, and the negated form catches NaN too.
    if (!(c.w > kNearW)) return D3DXVECTOR4{0, 0, 0, -1};
    const float rhw = 1.0f / c.w;
    // Clip y points up and pixel y down, hence the flipped sign. In an 800 x 600 viewport at the
    // origin, clip (1, 1, 0, 2) has rhw 0.5 and lands on pixel (600, 150).
    return D3DXVECTOR4{static_cast<float>(vp.X) + (c.x * rhw + 1.0f) * 0.5f * static_cast<float>(vp.Width),
                       static_cast<float>(vp.Y) + (1.0f - c.y * rhw) * 0.5f * static_cast<float>(vp.Height),
                       vp.MinZ + c.z * rhw * (vp.MaxZ - vp.MinZ), rhw};
  };
  D3DXVECTOR4 previous = to_screen(points[0]);
  for (DWORD i = 1; i < count; ++i) {
    const D3DXVECTOR4 next = to_screen(points[i]);
    // Segments are not clipped at the eye, so one rejected inner point removes both segments that
    // meet there.
    if (previous.w > 0.0f && next.w > 0.0f) add_segment(previous, next, color);
    previous = next;
  }
  return bracket ? End() : flush();
}

void ID3DXLine::add_segment(const D3DXVECTOR4& a, const D3DXVECTOR4& b, D3DCOLOR color) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Coinciding ends have no direction and would divide by zero below.
  if (!(length > 0.0f)) return;
  const float half = width_ * 0.5f;
  // The normal of the segment times half the width.
  const float nx = -dy / length * half;
  const float ny = dx / length * half;
  // For width 2, the segment (10, 5) to (20, 5) gets the normal offset (0, 1), so its corners lie
  // at y 6 and y 4. Both corners of an end keep that end's depth and rhw.
  const vertex_t quad[4] = {{a.x + nx, a.y + ny, a.z, a.w, color},
                            {b.x + nx, b.y + ny, b.z, b.w, color},
                            {b.x - nx, b.y - ny, b.z, b.w, color},
                            {a.x - nx, a.y - ny, a.z, a.w, color}};
  // Two triangles that share the diagonal 0-2.
  for (const int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(quad[i]);
}

HRESULT ID3DXLine::flush() {
  if (vertices_.empty()) return D3D_OK;
  const HRESULT hr = device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices_.size() / 3),
                                              vertices_.data(), sizeof(vertex_t));
  // Cleared on failure as well, so a failed batch isn't drawn again with the next one.
  vertices_.clear();
  return hr;
}

HRESULT ID3DXLine::SetWidth(float width) {
  // Rejects NaN along with negative widths; zero is allowed.
  if (!(width >= 0.0f)) return D3DERR_INVALIDCALL;
  width_ = width;
  return D3D_OK;
}

HRESULT ID3DXLine::SetAntialias(BOOL antialias) {
  antialias_ = antialias;
  return D3D_OK;
}

HRESULT ID3DXLine::OnLostDevice() {
  if (saved_) End();
  return D3D_OK;
}

HRESULT ID3DXLine::OnResetDevice() { return D3D_OK; }

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line) {
  if (!line) return D3DERR_INVALIDCALL;
  *line = nullptr;
  if (!device) return D3DERR_INVALIDCALL;
  *line = new ID3DXLine(device);
  return D3D_OK;
}
