// Helpers of the mesh tests: a null device, X files made by meshgen from a source text, and loading
// them into a mesh with materials and adjacency.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "device/mesh/d3dx_mesh_loader.h"
#include "meshgen/mesh_source.h"
#include "platform/d3d9/null_backend.h"

namespace mesh_test {

// The cube of the reader tests: 2 x 2 x 2 about the origin, its first three sides one material and
// the last three another.
inline const char* const kCubeSource =
    "material red 1 0 0 1 power 8 specular 1 1 1\n"
    "material blue 0 0 1 1 texture cube.png\n"
    "box cube -1 -1 -1 1 1 1 material red blue\n";

inline std::vector<std::uint8_t> MakeX(const std::string& source, meshgen::XForm form = meshgen::XForm::kText) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(meshgen::BuildXFile(source, form, &bytes, &error)) << error;
  return bytes;
}

inline std::vector<std::uint8_t> Text(const std::string& body) {
  const std::string s = "xof 0303txt 0032\n" + body;
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(IDirect3DDevice9::Create(d3d9::MakeNullBackend(), p, &device_), D3D_OK);
    listener_ = sorvane::AddLogListener([this](std::string_view t) { log_ += t; });
  }
  void TearDown() override {
    sorvane::RemoveLogListener(listener_);
    if (mesh_) mesh_->Release();
    if (adjacency_) adjacency_->Release();
    if (materials_) materials_->Release();
    device_->Release();
  }

  // Loads the bytes into mesh_, materials_ and adjacency_.
  HRESULT Load(const std::vector<std::uint8_t>& bytes, DWORD options = D3DXMESH_MANAGED) {
    if (mesh_) mesh_->Release(), mesh_ = nullptr;
    if (adjacency_) adjacency_->Release(), adjacency_ = nullptr;
    if (materials_) materials_->Release(), materials_ = nullptr;
    return D3DXLoadMeshFromXInMemory(bytes.data(), static_cast<DWORD>(bytes.size()), options, device_, &adjacency_,
                                     &materials_, nullptr, &material_count_, &mesh_, "test.x");
  }

  D3DXVECTOR3 Element(DWORD vertex, BYTE usage, BYTE index = 0) const {
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    mesh_->GetDeclaration(decl);
    for (int i = 0; decl[i].Stream != 0xFF; ++i) {
      if (decl[i].Usage != usage || decl[i].UsageIndex != index) continue;
      D3DXVECTOR3 v(0, 0, 0);
      std::memcpy(&v, mesh_->VertexData() + vertex * mesh_->GetNumBytesPerVertex() + decl[i].Offset,
                  decl[i].Type == D3DDECLTYPE_FLOAT2 ? 8 : 12);
      return v;
    }
    ADD_FAILURE() << "no element of usage " << int(usage);
    return D3DXVECTOR3(0, 0, 0);
  }

  IDirect3DDevice9* device_ = nullptr;
  ID3DXMesh* mesh_ = nullptr;
  ID3DXBuffer* adjacency_ = nullptr;
  ID3DXBuffer* materials_ = nullptr;
  DWORD material_count_ = 0;
  std::string log_;
  int listener_ = 0;
};

}  // namespace mesh_test
