// ID3DXLine on the null backend: strips become quads of the line's width around each segment,
// transformed points keep their depth and lose the segments behind the eye, and Begin/End put back
// every state they change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "device/line/d3dx_line.h"
#include "platform/d3d9/null_backend.h"

namespace {

struct screen_vertex_t {
  float x, y, z, rhw;
  D3DCOLOR colour;
};

// The null backend keeping the vertices of every draw.
class VertexRecorder final : public d3d9::NullBackend {
 public:
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    ++draws;
    const UINT n = call.type == D3DPT_TRIANGLELIST ? call.primitive_count * 3 : 0;
    for (UINT i = 0; i < n; ++i) {
      screen_vertex_t v;
      std::memcpy(&v, call.vertices + static_cast<std::size_t>(call.Index(i)) * call.stride, sizeof v);
      vertices.push_back(v);
    }
    return NullBackend::Draw(state, call);
  }
  int draws = 0;
  std::vector<screen_vertex_t> vertices;
};

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<VertexRecorder>();
    recorder_ = backend.get();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 200;
    pp.BackBufferHeight = 100;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(IDirect3DDevice9::Create(std::move(backend), pp, &device_), D3D_OK);
    ASSERT_EQ(D3DXCreateLine(device_, &line_), D3D_OK);
  }
  void TearDown() override {
    if (line_) line_->Release();
    if (device_) device_->Release();
  }
  IDirect3DDevice9* device_ = nullptr;
  ID3DXLine* line_ = nullptr;
  VertexRecorder* recorder_ = nullptr;
};

TEST_F(LineTest, StripSegmentsBecomeQuadsOfTheWidth) {
  line_->SetWidth(4.0f);
  const D3DXVECTOR2 strip[3] = {{10, 20}, {50, 20}, {50, 60}};
  ASSERT_EQ(line_->Draw(strip, 3, 0xFF00FF00u), D3D_OK);
  EXPECT_EQ(recorder_->draws, 1);
  ASSERT_EQ(recorder_->vertices.size(), 12u);
  // The first segment runs along y = 20: its quad spans y 18 to 22 from x 10 to 50.
  float min_y = 1e9f, max_y = -1e9f;
  for (int i = 0; i < 6; ++i) {
    const auto& v = recorder_->vertices[static_cast<std::size_t>(i)];
    min_y = std::min(min_y, v.y);
    max_y = std::max(max_y, v.y);
    EXPECT_TRUE(v.x == 10.0f || v.x == 50.0f);
    EXPECT_EQ(v.colour, 0xFF00FF00u);
  }
  EXPECT_FLOAT_EQ(min_y, 18.0f);
  EXPECT_FLOAT_EQ(max_y, 22.0f);
  // The second runs down x = 50: x 48 to 52.
  for (int i = 6; i < 12; ++i)
    EXPECT_NEAR(std::fabs(recorder_->vertices[static_cast<std::size_t>(i)].x - 50.0f), 2.0f, 1e-5f);
  EXPECT_EQ(line_->Draw(strip, 1, 0xFFFFFFFFu), D3DERR_INVALIDCALL);
}

TEST_F(LineTest, TransformedStripsKeepDepthAndDropSegmentsBehindTheEye) {
  // x and y pass through, z becomes w: points with z <= 0 are behind the eye; depth 0.5.
  const D3DXMATRIX m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0);
  const D3DXVECTOR3 strip[3] = {{0, 0, 1}, {0.5f, 0, 1}, {0.5f, 0.5f, -1}};
  ASSERT_EQ(line_->DrawTransform(strip, 3, &m, 0x80FFFFFFu), D3D_OK);
  ASSERT_EQ(recorder_->vertices.size(), 6u);  // only the first segment
  const auto& v = recorder_->vertices[0];
  EXPECT_NEAR(v.z, 0.5f, 1e-6f);
  EXPECT_NEAR(v.rhw, 1.0f, 1e-6f);
  EXPECT_NEAR(v.y, 50.0f, 0.5f + 1e-4f);  // the centre row, half the width of 1 away
}

TEST_F(LineTest, BeginAndEndPutBackTheStatesTheyChange) {
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device_->SetFVF(D3DFVF_XYZ);
  device_->SetRenderState(D3DRS_ZENABLE, TRUE);
  ASSERT_EQ(line_->Begin(), D3D_OK);
  EXPECT_EQ(line_->Begin(), D3DERR_INVALIDCALL);
  DWORD value = 0;
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(TRUE));
  device_->GetRenderState(D3DRS_ZENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(TRUE));  // depth is the caller's
  const D3DXVECTOR2 strip[2] = {{0, 0}, {10, 10}};
  line_->Draw(strip, 2, 0xFFFFFFFFu);
  ASSERT_EQ(line_->End(), D3D_OK);
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(FALSE));
  device_->GetRenderState(D3DRS_SRCBLEND, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_ONE));
  device_->GetRenderState(D3DRS_CULLMODE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CW));
  device_->GetFVF(&value);
  EXPECT_EQ(value, D3DFVF_XYZ);
  EXPECT_EQ(line_->End(), D3DERR_INVALIDCALL);
  // A loss ends an open Begin; nothing else is held.
  line_->Begin();
  EXPECT_EQ(line_->OnLostDevice(), D3D_OK);
  EXPECT_EQ(line_->End(), D3DERR_INVALIDCALL);
  EXPECT_EQ(line_->OnResetDevice(), D3D_OK);
  ID3DXLine* none = nullptr;
  EXPECT_EQ(D3DXCreateLine(nullptr, &none), D3DERR_INVALIDCALL);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
