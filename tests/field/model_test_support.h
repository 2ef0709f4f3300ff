// Helpers of the placed-model and field-map tests: a null device looking down +z from the origin,
// objects made by meshgen from a source text and put in the object list under a path, and a draw
// callback that records what it was asked to draw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/object/d3d_object.h"
#include "device/object/object_workers.h"
#include "field/model.h"
#include "meshgen/mesh_source.h"
#include "platform/d3d9/null_backend.h"

namespace fieldtest {

// One recorded subset draw.
struct drawn_t {
  CModel* model;
  int category, layer, material;
};

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 180;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    SetObjectWorkersEnabled(false);
    D3D_SetViewMatrix(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0));
    D3D_SetProjectionMatrix(0.8f, 320.0f / 180.0f, 1.0f, 100.0f);
    D3D_UpdateScreenMatrices();
    listener_ = sorvane::AddLogListener([this](std::string_view t) { log_ += t; });
    drawn().clear();
  }
  void TearDown() override {
    for (CModel* m : models_) m->Release();
    for (D3DObject* o : objects_) o->Release();
    CModel::setup_callback = nullptr;
    sorvane::RemoveLogListener(listener_);
    SetObjectWorkersEnabled(true);
  }

  // Builds the source into an object listed under `path`, which the test releases at the end.
  D3DObject* Preload(const std::string& source, const char* path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
    D3DObject* o = nullptr;
    EXPECT_EQ(D3DObject::LoadFromMemory(&o, bytes.data(), bytes.size(), path, app_.device), D3D_OK) << log_;
    if (o) objects_.push_back(o);
    return o;
  }
  // A model of the object at `path` placed at (x, y, z); the test releases it at the end.
  CModel* Place(const char* path, float x = 0, float y = 0, float z = 10, void* context = nullptr) {
    auto* m = new CModel;
    models_.push_back(m);
    EXPECT_EQ(m->Load(path, context, nullptr, false), D3D_OK) << log_;
    D3DXMatrixTranslation(&m->world, x, y, z);
    return m;
  }
  void Drop(CModel* m) {
    std::erase(models_, m);
    m->Release();
  }

 public:
  static std::vector<drawn_t>& drawn() {
    static std::vector<drawn_t> all;
    return all;
  }
  // A draw callback that records the subset and takes it.
  static int Record(CModel* model, D3DXFRAME*, D3DMesh*, SModelSubset* s, void*) {
    drawn().push_back({model, s->category, s->layer, s->material});
    return 1;
  }

 protected:
  D3DApplication app_;
  std::vector<D3DObject*> objects_;
  std::vector<CModel*> models_;
  std::string log_;
  int listener_ = 0;
};

}  // namespace fieldtest
