// The fixture of the catalogue's tests: the recording effect runtime with the shared random stream
// seeded, the billboards each layer's batcher holds, the registered effects of a class, and an
// emitter driven by hand (its particles neither age nor end, so that every one it made is counted), and
// a stretch without the drawing device.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "effect/draw_recorder.h"
#include "effect/effect_assets.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_view.h"
#include "effect/vertex_mgr.h"

namespace effect_fixture {

class CatalogueEnv : public RecordingEffectEnv {
 protected:
  void SetUp() override {
    RecordingEffectEnv::SetUp();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(3, 5, 7, 11);
  }
  void TearDown() override {
    for (D3DTexture* t : held_pictures_) t->Release();
    held_pictures_.clear();
    RecordingEffectEnv::TearDown();
  }

  // Writes a small picture under each name of the effect folder and holds one reference of each, so
  // that a run can check it handed back every reference it took.
  void HoldPictures(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
      D3DTexture* t = nullptr;
      ASSERT_TRUE(LoadEffectTexture(&t, name)) << name;
      held_pictures_.push_back(t);
      held_names_.emplace_back(name);
      held_references_.push_back(t->RefCount());
    }
  }
  // Each held picture has the references it had when it was first held.
  void ExpectPicturesAsHeld(int id) const {
    for (std::size_t i = 0; i < held_pictures_.size(); ++i)
      EXPECT_EQ(held_pictures_[i]->RefCount(), held_references_[i]) << id << " " << held_names_[i];
  }

  // The billboards held on a layer, in slot order.
  static std::vector<CBillboard*> Held(int layer) {
    std::vector<CBillboard*> out;
    if (CVertexMgr* m = vertex_managers()[static_cast<std::size_t>(layer)])
      for (CBillboard* b : m->slots())
        if (b) out.push_back(b);
    return out;
  }
  // The billboards held on every layer.
  static std::size_t HeldEverywhere() {
    std::size_t n = 0;
    for (CVertexMgr* m : vertex_managers())
      if (m) n += m->held();
    return n;
  }
  // The billboards held on a layer whose colour as built is the colour.
  static std::size_t HeldOfColour(std::uint32_t colour, int layer = 5) {
    std::size_t n = 0;
    for (const CBillboard* b : Held(layer))
      if (b->base.colour == colour) ++n;
    return n;
  }
  // The registered effects of the class, in table order.
  template <class Effect>
  static std::vector<Effect*> Registered() {
    std::vector<Effect*> out;
    for (CEffect* e : sorvane::effect::registry().table)
      if (auto* found = dynamic_cast<Effect*>(e)) out.push_back(found);
    return out;
  }
  template <class Effect>
  static Effect* Only() {
    const std::vector<Effect*> all = Registered<Effect>();
    return all.size() == 1 ? all.front() : nullptr;
  }
  // The billboards of the kind held on a layer.
  template <class Kind>
  static std::size_t HeldOf(int layer) {
    std::size_t n = 0;
    for (CBillboard* b : Held(layer))
      if (dynamic_cast<Kind*>(b)) ++n;
    return n;
  }
  // One update by hand after dt seconds, as the registry runs it.
  static bool Step(CEffect& effect, double dt) {
    effect.time += dt;
    return effect.Update(dt);
  }
  // Runs the effect's updates by hand, as the registry would (a first step of 0, then dt), until it
  // ends or `limit` seconds have passed; the time it ended at (or -1). The effect is deleted when it
  // ends.
  static double Drive(CEffect* effect, double dt, double limit) {
    bool running = effect->Update(0.0);
    while (running && effect->time < limit) {
      effect->time += dt;
      running = effect->Update(dt);
    }
    if (running) return -1.0;
    const double ended = effect->time;
    delete effect;
    return ended;
  }
  // After an id has run to its end: the registry holds only batchers, each counted live on its layer,
  // and they hold no particle.
  static void ExpectNothingLeft(int id) {
    std::array<int, sorvane::effect::kEffectLayers> batchers{};
    for (CEffect* e : sorvane::effect::registry().table) {
      if (!e) continue;
      EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
      ++batchers[static_cast<std::size_t>(e->layer)];
    }
    for (int layer = 0; layer < sorvane::effect::kEffectLayers; ++layer)
      EXPECT_EQ(sorvane::effect::live_count(layer), batchers[static_cast<std::size_t>(layer)]) << id << " " << layer;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
  }
  // Plays the id through the dispatcher at the position with the scale.
  static CEffect* Play(int id, const D3DXVECTOR3& at, float scale = 1.0f, std::uint32_t value = 0,
                       std::uint32_t flag = 0, int kind = 0, float direction = 0.0f) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    c.number = value;
    c.flag = flag;
    c.kind = kind;
    c.direction.x = direction;
    return CreateEffectFromCommand(c);
  }

 private:
  std::vector<D3DTexture*> held_pictures_;
  std::vector<std::string> held_names_;
  std::vector<UINT> held_references_;
};

// A catalogue fixture whose tests turn the camera: the application's camera direction and the effect
// view's copy of it are put back after each test.
class CameraKeptEnv : public CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    ASSERT_NE(D3DApplication::Instance(), nullptr);
    kept_camera_ = D3DApplication::Instance()->view_direction;
    kept_view_ = effect_view().direction;
  }
  void TearDown() override {
    D3DApplication::Instance()->view_direction = kept_camera_;
    effect_view().direction = kept_view_;
    CatalogueEnv::TearDown();
  }

 private:
  D3DXVECTOR3 kept_camera_, kept_view_;
};

// While it lives the drawing device is out of reach, so no device buffer can be made: a ring model's
// mesh then cannot be built.
class WithoutDevice {
 public:
  WithoutDevice() : app_(D3DApplication::Instance()), kept_(app_ ? app_->device : nullptr) {
    if (app_) app_->device = nullptr;
  }
  ~WithoutDevice() {
    if (app_) app_->device = kept_;
  }
  WithoutDevice(const WithoutDevice&) = delete;
  WithoutDevice& operator=(const WithoutDevice&) = delete;

 private:
  D3DApplication* app_;
  IDirect3DDevice9* kept_;
};

}  // namespace effect_fixture
