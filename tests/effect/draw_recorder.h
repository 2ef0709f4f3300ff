// A null backend that keeps a copy of every draw (its vertices, format, texture, depth test and
// lighting), and the effect fixture over it with a known view: identity view and projection on a
// 64 × 64 viewport, so a point (x, y, z) lands at pixel ((x + 1)·32, (1 − y)·32) with 32 pixels per unit.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "effect/effect_fixture.h"
#include "effect/effect_view.h"
#include "platform/d3d9/device_state.h"
#include "platform/d3d9/null_backend.h"

namespace effect_fixture {

struct recorded_draw_t {
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitives = 0;
  UINT vertex_count = 0;
  UINT stride = 0;
  DWORD fvf = 0;
  bool indexed = false;
  const void* texture = nullptr;
  DWORD depth_test = 0;
  DWORD lighting = 0;
  DWORD colour_op = 0;  // of texture stage 0
  DWORD src_blend = 0;
  DWORD dest_blend = 0;
  std::vector<std::uint8_t> bytes;  // vertex_count × stride

  template <class Vertex>
  Vertex vertex(std::size_t i) const {
    Vertex v;
    std::memcpy(&v, bytes.data() + i * stride, sizeof v);
    return v;
  }
};

class recording_backend_t final : public d3d9::NullBackend {
 public:
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    recorded_draw_t d;
    d.type = call.type;
    d.primitives = call.primitive_count;
    d.stride = call.stride;
    d.fvf = state.fvf;
    d.indexed = call.indices != nullptr;
    d.texture = state.textures[0].get();
    d.depth_test = state.render[D3DRS_ZENABLE];
    d.lighting = state.render[D3DRS_LIGHTING];
    d.colour_op = state.stage[0][D3DTSS_COLOROP];
    d.src_blend = state.render[D3DRS_SRCBLEND];
    d.dest_blend = state.render[D3DRS_DESTBLEND];
    UINT count = call.vertex_count;
    if (!d.indexed) count = call.type == D3DPT_TRIANGLESTRIP ? call.primitive_count + 2 : call.primitive_count * 3;
    d.vertex_count = count;
    if (call.vertices) d.bytes.assign(call.vertices, call.vertices + static_cast<std::size_t>(count) * call.stride);
    draws->push_back(std::move(d));
    return NullBackend::Draw(state, call);
  }
  std::vector<recorded_draw_t>* draws = nullptr;
};

class RecordingEffectEnv : public EffectEnv {
 protected:
  bool UseNullDevice() const override { return false; }
  void SetUp() override {
    EffectEnv::SetUp();
    auto backend = std::make_unique<recording_backend_t>();
    backend->draws = &draws;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app_->CreateDevice(std::move(backend), pp), D3D_OK);
    app_->viewport = D3DVIEWPORT9{0, 0, 64, 64, 0, 1};
    D3DXMatrixIdentity(&app_->view);
    D3DXMatrixIdentity(&app_->projection);
    app_->eye = D3DXVECTOR3(0, 0, -5);
    app_->look_at = D3DXVECTOR3(0, 0, 0);
    UpdateEffectView(&effect_view());
  }

  std::vector<recorded_draw_t> draws;
};

}  // namespace effect_fixture
