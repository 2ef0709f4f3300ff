// Helpers of the field drawing tests: a 1280 × 720 device over a backend that draws nothing but
// remembers every clear and draw with the states it ran under, temporary game folders holding the
// field's effect files, meshes built by meshgen and loaded into field maps with a material text, and
// one list of events (hook stages, subset draws, device draws) in the order they happened.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/main_settings.h"
#include "device/object/d3d_object.h"
#include "device/object/object_workers.h"
#include "device/texture_test_support.h"
#include "field/field_map.h"
#include "field/field_test_support.h"
#include "meshgen/mesh_source.h"
#include "platform/d3d9/device_state.h"

namespace fieldtest {

// What happened, in order: a hook stage, a subset handed to its draw callback, a device draw or clear.
struct event_t {
  enum kind_t { kHook, kSubset, kDraw, kClear } kind;
  int value = 0;  // the stage, or the subset's category
  std::uint32_t pass_mask = 0;
  IDirect3DSurface9* target = nullptr;
  std::array<DWORD, D3DRS_COUNT> render{};
  DWORD min_filter = 0;
  std::array<std::array<DWORD, D3DTSS_COUNT>, 2> stage{};  // texture stages 0 and 1
  D3DCOLOR colour = 0;                                     // of a clear
  DWORD clear_flags = 0;
};

inline std::vector<event_t>& Events() {
  static std::vector<event_t> events;
  return events;
}

class RecordingBackend : public d3d9::NullBackend {
 public:
  HRESULT Clear(d3d9::DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override {
    event_t e{event_t::kClear};
    e.target = state.render_target.get();
    e.colour = color;
    e.clear_flags = flags;
    Events().push_back(e);
    return NullBackend::Clear(state, count, rects, flags, color, z, stencil);
  }
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    event_t e{event_t::kDraw};
    e.target = state.render_target.get();
    e.render = state.render;
    e.min_filter = state.sampler[0][D3DSAMP_MINFILTER];
    e.stage = {state.stage[0], state.stage[1]};
    e.pass_mask = GetFieldRenderState().pass_mask;
    Events().push_back(e);
    return NullBackend::Draw(state, call);
  }
};

class FieldDrawTest : public texture_test::TextureEnv {
 protected:
  bool UseNullDevice() const override { return false; }
  void SetUp() override {
    TextureEnv::SetUp();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(app_->CreateDevice(std::make_unique<RecordingBackend>(), pp), D3D_OK);
    app_->pixel_shader_version = D3DPS_VERSION(2, 0);
    app_->vertex_shader_version = D3DVS_VERSION(2, 0);
    SetObjectWorkersEnabled(false);
    WriteFile("shader/ShadowMap.fx", Bytes("program shadowmap\n"));
    WriteFile("shader/NormalMap.fx", Bytes("program normalmap\n"));
    ResetState();
    D3D_SetViewMatrix(D3DXVECTOR3(0, 10, -20), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
    D3D_SetProjectionMatrix(D3DX_PI / 4, 1280.0f / 720.0f, 1.0f, 500.0f);
    D3D_UpdateScreenMatrices();
    D3D_SetViewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
    Events().clear();
    stop_at = -1;  // the hook lets every stage through unless the test says otherwise
  }
  void TearDown() override {
    for (CFieldMap* m : maps_) m->Release();
    maps_.clear();
    for (D3DObject* o : objects_) o->Release();
    objects_.clear();
    ResetState();
    for (auto it = saved_settings_.rbegin(); it != saved_settings_.rend(); ++it)
      sorvane::settings::MainSettingValues().Set(it->first, it->second);
    SetObjectWorkersEnabled(true);
    TextureEnv::TearDown();
  }
  static void ResetState() {
    FieldRenderState& state = GetFieldRenderState();
    state.ReleaseResources();
    state = FieldRenderState{};
  }
  static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

  // Sets a setting for the test; the old value comes back at its end.
  void Setting(const char* name, DWORD value) {
    saved_settings_.emplace_back(name, sorvane::settings::MainSettingValues().Get(name));
    sorvane::settings::MainSettingValues().Set(name, value);
  }

  // Builds the meshgen source into an object listed under `path` and loads it into a new field map
  // with the material text (none when empty).
  CFieldMap* LoadMap(const std::string& source, const char* path, const std::string& text = {}) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
    D3DObject* o = nullptr;
    EXPECT_EQ(D3DObject::LoadFromMemory(&o, bytes.data(), bytes.size(), path, app_->device), D3D_OK);
    if (o) objects_.push_back(o);
    auto* map = new CFieldMap;
    maps_.push_back(map);
    std::unique_ptr<MaterialReader> extension;
    if (!text.empty()) {
      extension = std::make_unique<MaterialReader>();
      EXPECT_TRUE(extension->ParseText(text)) << text;
    }
    EXPECT_NE(map->LoadModel(path, extension.get(), nullptr, nullptr, false), nullptr);
    // The first map made cleared the render state: the events' hook goes in again.
    GetFieldRenderState().hook = RecordHook;
    return map;
  }

  // Every subset of the map's model.
  static std::vector<SModelSubset*> Subsets(CFieldMap* map) {
    std::vector<SModelSubset*> out;
    map->model->EnumFrames(
        [](CModel*, D3DXFRAME*, D3DMesh* c, SModelSubset* s, void* context) {
          if (c && s) static_cast<std::vector<SModelSubset*>*>(context)->push_back(s);
          return 1;
        },
        &out);
    return out;
  }
  // The first subset of the container named `name`.
  static SModelSubset* SubsetNamed(CFieldMap* map, const char* name) {
    struct find_t {
      const char* name;
      SModelSubset* found;
    } find{name, nullptr};
    map->model->EnumFrames(
        [](CModel*, D3DXFRAME*, D3DMesh* c, SModelSubset* s, void* context) {
          auto* f = static_cast<find_t*>(context);
          if (c && s && c->Name && std::string(c->Name) == f->name && !f->found) f->found = s;
          return 1;
        },
        &find);
    return find.found;
  }

  // Wraps every subset's draw callback so that each call is an event first.
  static void RecordSubsets(CFieldMap* map) {
    for (SModelSubset* s : Subsets(map)) {
      if (!s->draw) continue;
      originals()[s] = s->draw;
      s->draw = [](CModel* m, D3DXFRAME* f, D3DMesh* c, SModelSubset* sub, void* context) {
        event_t e{event_t::kSubset};
        e.value = sub->category;
        e.pass_mask = GetFieldRenderState().pass_mask;
        Events().push_back(e);
        return originals()[sub](m, f, c, sub, context);
      };
    }
  }
  static std::map<SModelSubset*, ModelSubsetCall>& originals() {
    static std::map<SModelSubset*, ModelSubsetCall> calls;
    return calls;
  }

  // The hook that records its stages and answers `stop_at`'s stage with 0.
  static inline int stop_at = -1;
  static int RecordHook(int stage, std::uint32_t pass_mask, CFieldMap*) {
    event_t e{event_t::kHook};
    e.value = stage;
    e.pass_mask = pass_mask;
    Events().push_back(e);
    return stage == stop_at ? 0 : 1;
  }
  static std::vector<int> Stages(std::uint32_t pass_mask = 0) {
    std::vector<int> out;
    for (const event_t& e : Events())
      if (e.kind == event_t::kHook && e.pass_mask == pass_mask) out.push_back(e.value);
    return out;
  }
  static std::vector<event_t> Of(event_t::kind_t kind) {
    std::vector<event_t> out;
    for (const event_t& e : Events())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  static IDirect3DSurface9* SurfaceOf(FieldRenderState::texture_slot_t slot) {
    D3DTexture* t = GetFieldRenderState().textures[slot];
    return t && t->texture ? t->texture->Level(0) : nullptr;
  }

  std::vector<CFieldMap*> maps_;
  std::vector<D3DObject*> objects_;
  std::vector<std::pair<std::string, DWORD>> saved_settings_;
};

}  // namespace fieldtest
