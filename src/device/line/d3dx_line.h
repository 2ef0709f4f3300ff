// ID3DXLine: strips of lines of a given width in screen pixels, drawn on the device as screen-space
// quads (one per segment, pre-transformed, blended with the default blend set). Draw takes points in
// viewport pixels; DrawTransform takes 3D points and a matrix to clip space (the viewport of the
// device maps them to pixels) and keeps their depth, so that the caller's depth states apply.
// Segments with an end behind the eye are left out. Begin sets the drawing states, End puts the
// saved ones back; Draw outside Begin/End brackets itself.
#pragma once

#include <memory>
#include <vector>

#include "platform/counted_object.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

class ID3DXLine : public CountedObject<> {
 public:
  explicit ID3DXLine(IDirect3DDevice9* device);

  HRESULT Begin();
  HRESULT Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR color);
  HRESULT DrawTransform(const D3DXVECTOR3* points, DWORD count, const D3DXMATRIX* transform, D3DCOLOR color);
  HRESULT End();

  HRESULT SetWidth(float width);
  float GetWidth() const { return width_; }
  // Kept for the callers that ask for smoothed edges; the strips are drawn the same either way.
  HRESULT SetAntialias(BOOL antialias);
  BOOL GetAntialias() const { return antialias_; }

  // The line holds no device resources: both only end a Begin left open.
  HRESULT OnLostDevice();
  HRESULT OnResetDevice();

  IDirect3DDevice9* GetDevice() const { return device_; }

 protected:
  ~ID3DXLine() override;

 private:
  struct vertex_t {
    float x, y, z, rhw;
    D3DCOLOR colour;
  };
  struct saved_states_t;

  // Appends the quad of the segment a-b (x, y in pixels, z depth, w the rhw).
  void add_segment(const D3DXVECTOR4& a, const D3DXVECTOR4& b, D3DCOLOR color);
  HRESULT flush();

  IDirect3DDevice9* device_;
  float width_ = 1.0f;
  BOOL antialias_ = FALSE;
  std::unique_ptr<saved_states_t> saved_;  // present between Begin and End
  std::vector<vertex_t> vertices_;
};

// Makes a line object for the device (one reference); D3DERR_INVALIDCALL without a device or out.
HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line);
