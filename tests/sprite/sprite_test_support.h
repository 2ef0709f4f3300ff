// Fixtures for the sprite tests: the texture fixture's game folder and device (null backend), a
// sound device without output, sprite files written with the project's writer into sprite\, and a
// picture and a sound they can name.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "device/sound/direct_sound.h"
#include "device/sound_test_support.h"
#include "device/texture_test_support.h"
#include "platform/d3d9/null_backend.h"
#include "spr/sprite_writer.h"
#include "sprite/sprite.h"

namespace sprite_test {

using texture_test::LogRecorder;

// A source with one 16 × 16 texture "tex.png" and one 8 × 8 part per frame id in `frames`.
inline SpriteSource OnePartPerFrame(const std::string& magic, std::vector<int> frames,
                                    std::vector<std::pair<std::string, std::string>> patterns) {
  SpriteSource s;
  s.magic = magic;
  s.textures.push_back({"tex.png", 0});
  for (int f : frames) {
    SpritePart p;
    p.frame = static_cast<std::uint16_t>(f);
    p.left = 0, p.top = 0, p.right = 8, p.bottom = 8;
    p.x = -4, p.y = -8;
    s.parts.push_back(p);
  }
  s.patterns = std::move(patterns);
  return s;
}

// The first 32 bytes of a vertex: x, y, z, then rhw (screen vertices) or the normal (world ones).
struct DrawnVertex {
  float x, y, z, rhw;
  float more[4];
};
// One draw with the states the sprite draws set around it.
struct DrawnPrimitive {
  DWORD fvf;
  UINT primitives;
  std::vector<DrawnVertex> vertices;
  DWORD alpha_ref, alpha_func, alpha_test, z_write, fog;
  DWORD src_blend, dest_blend;
};

// The null backend, recording every draw and counting the changes of drawing state.
class DrawRecorder final : public d3d9::NullBackend {
 public:
  explicit DrawRecorder(std::vector<DrawnPrimitive>* out, std::size_t* changes = nullptr)
      : out_(out), changes_(changes) {}
  void StateChanging(std::uint32_t groups) override {
    if (changes_) ++*changes_;
    d3d9::NullBackend::StateChanging(groups);
  }
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    DrawnPrimitive d{state.fvf,
                     call.primitive_count,
                     {},
                     state.render[D3DRS_ALPHAREF],
                     state.render[D3DRS_ALPHAFUNC],
                     state.render[D3DRS_ALPHATESTENABLE],
                     state.render[D3DRS_ZWRITEENABLE],
                     state.render[D3DRS_FOGENABLE],
                     state.render[D3DRS_SRCBLEND],
                     state.render[D3DRS_DESTBLEND]};
    for (UINT i = 0; i < call.vertex_count; ++i) {
      DrawnVertex v{};
      std::memcpy(&v, call.vertices + static_cast<std::size_t>(i) * call.stride, std::min<UINT>(call.stride, sizeof v));
      d.vertices.push_back(v);
    }
    out_->push_back(std::move(d));
    return D3D_OK;
  }

 private:
  std::vector<DrawnPrimitive>* out_;
  std::size_t* changes_;
};

class SpriteEnv : public texture_test::TextureEnv {
 protected:
  void SetUp() override {
    texture_test::TextureEnv::SetUp();
    SetDebugLog(true);
    WritePicture("sprite/tex.png", 16, 16);
    sounds_ = DirectSound::Create(DirectSound::Output::kNone);
  }
  void TearDown() override {
    EXPECT_EQ(ISprite::Count(), 0u) << "a test left sprites alive";
    EXPECT_EQ(SpriteDataCount(), 0u) << "a test left sprite files loaded";
    DirectSound::Destroy();
    texture_test::TextureEnv::TearDown();
  }

  // Writes sprite\<name>.spr from a source.
  void WriteSprite(const std::string& name, const SpriteSource& source) {
    std::string error;
    const auto bytes = WriteSpriteFile(source, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    WriteFile("sprite/" + name + ".spr", bytes);
  }
  void WriteSound(const std::string& name) {
    WriteFile("sound/" + name + ".wav", sound_test::make_wave(sound_test::constant(441, 1000)));
  }

  DirectSound* sounds_ = nullptr;
};

// A recording device under a camera at the origin looking down +z (far plane 100, 64 × 64 pixels),
// inside a scene. Sprites the test keeps in `sprite_` go before the checks of the tear-down.
class Sprite3DEnv : public SpriteEnv {
 protected:
  bool UseNullDevice() const override { return false; }
  void SetUp() override {
    SpriteEnv::SetUp();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app_->CreateDevice(std::make_unique<DrawRecorder>(&draws_, &state_changes_), pp), D3D_OK);
    D3D_SetViewMatrix({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    D3D_SetProjectionMatrix(1.0f, 1.0f, 1.0f, 100.0f);
    D3DVIEWPORT9 viewport{0, 0, 64, 64, 0.0f, 1.0f};
    D3D_SetViewport(viewport);
    D3D_UpdateScreenMatrices();
    ASSERT_EQ(app_->device->BeginScene(), D3D_OK);
  }
  void TearDown() override {
    Release();
    app_->device->EndScene();
    SpriteEnv::TearDown();
  }
  // Lets go of what the test holds before the tear-down's checks.
  virtual void Release() {}

  std::vector<DrawnPrimitive> draws_;
  std::size_t state_changes_ = 0;
};

}  // namespace sprite_test
