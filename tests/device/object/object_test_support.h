// Helpers of the loaded-model tests: a device layer over the null device, models made by meshgen
// from a source text, and reading a mesh's vertex positions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/mesh/vertex_element.h"
#include "device/object/d3d_object.h"
#include "device/object/object_workers.h"
#include "meshgen/mesh_source.h"
#include "platform/d3d9/null_backend.h"

namespace object_test {

// Gives the loaded-model tests a device that needs no real graphics hardware, models built from
// text, and helpers to read and compare vertices. SetUp makes the device before the log listener,
// Load turns a meshgen source into an X file in memory and loads it, and TearDown releases the
// models while the device still exists. Objects a test makes itself go through Keep, unless the
// test releases them.
inline D3DXQUATERNION Quarter(float x, float y, float z) {
  D3DXQUATERNION q;
  const D3DXVECTOR3 axis(x, y, z);
  return *D3DXQuaternionRotationAxis(&q, &axis, D3DX_PI / 2);
}

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), p), D3D_OK);
    // The listener holds a pointer to this fixture, so TearDown must remove it before the fixture
    // is destroyed.
    listener_ = sorvane::AddLogListener([this](std::string_view t) { log_ += t; });
  }
  void TearDown() override {
    for (D3DObject* o : objects_) o->Release();
    sorvane::RemoveLogListener(listener_);
    // The worker switch and the deferral depth outlive the fixture; resetting them here covers
    // tests that stop early at a failed assertion.
    SetObjectWorkersEnabled(true);
    SkinningDeferralDepth = 0;
  }

  // Loads a model made from a meshgen source; the test releases it at the end.
  D3DObject* Load(const std::string& source, const char* path = "mesh\\test.x") {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
    D3DObject* o = nullptr;
    EXPECT_EQ(D3DObject::LoadFromMemory(&o, bytes.data(), bytes.size(), path, app_.device), D3D_OK) << log_;
    if (o) objects_.push_back(o);
    return o;
  }
  // Takes over one reference held by the caller. Null is passed through without being stored, so a
  // caller can assert on the result.
  D3DObject* Keep(D3DObject* o) {
    if (o) objects_.push_back(o);
    return o;
  }
  // The sample walker's source.
  static std::string WalkerSource() {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/content/mesh/walker.mesh");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static D3DXVECTOR3 Position(ID3DXMesh* mesh, DWORD vertex) {
    D3DXVECTOR3 p;
    const int at = GetMeshVertexElementOffset(mesh, D3DDECLUSAGE_POSITION, 0);
    // Steps by the mesh's own vertex size, so it works for any layout whose position is three
    // floats; the vertex number is not checked.
    std::memcpy(&p, mesh->VertexData() + vertex * mesh->GetNumBytesPerVertex() + at, sizeof p);
    return p;
  }
  static std::vector<D3DXVECTOR3> Positions(ID3DXMesh* mesh) {
    std::vector<D3DXVECTOR3> all;
    for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) all.push_back(Position(mesh, v));
    return all;
  }
  static D3DMesh* FirstContainer(D3DObject* o) {
    D3DMesh* found = nullptr;
    o->ForEachMeshContainer(
        [](D3DObject*, D3DXFRAME*, D3DMesh* c, void* v) {
          *static_cast<D3DMesh**>(v) = c;
          // Zero stops the walk at the first container; a model with none leaves the result null.
          return 0;
        },
        &found);
    return found;
  }

  D3DApplication app_;
  std::vector<D3DObject*> objects_;
  std::string log_;
  int listener_ = 0;
};

// Compares each component by itself; an eps of 0 asks for equal values.
inline void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

inline D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& p) {
  D3DXVECTOR3 out;
  return *D3DXVec3TransformCoord(&out, &p, &m);
}

}  // namespace object_test
