// The fixture of the toolkit's logic tests: temporary game and user folders as the file roots, a
// D3DApplication over the null backend (optionally with a depth-stencil buffer), picture and data
// files written into the game folder, and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/files/file_roots.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/screenshot/image_writer.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "device/texture_test_support.h"
#include "platform/d3d9/null_backend.h"

namespace menu2_test {

// What the device looked like at one draw.
struct DrawRecord {
  DWORD min_filter, mag_filter, stencil_enable, stencil_ref, stencil_func, z_func, fvf;
  // Held without a reference, so it serves for comparing identities; follow it only while the
  // texture is known to be alive.
  IDirect3DBaseTexture9* texture;
  D3DPRIMITIVETYPE type;
  UINT primitives;
  std::vector<std::pair<float, float>> positions;  // x, y of each vertex used
  std::vector<DWORD> colors;                       // diffuse of each vertex (when present)
};

// The null backend, recording every draw, clear, state change and copy.
class RecordingBackend final : public d3d9::NullBackend {
 public:
  // The vector is borrowed and must outlive the backend, since each draw appends to it.
  explicit RecordingBackend(std::vector<DrawRecord>* out) : out_(out) {}
  const char* Name() const override { return "recording"; }
  void StateChanging(std::uint32_t groups) override { changes.push_back(groups); }
  HRESULT Clear(d3d9::DeviceState&, DWORD, const D3DRECT*, DWORD flags, D3DCOLOR, float, DWORD) override {
    clears.push_back(flags);
    return D3D_OK;
  }
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    DrawRecord r{state.sampler[0][D3DSAMP_MINFILTER],
                 state.sampler[0][D3DSAMP_MAGFILTER],
                 state.render[D3DRS_STENCILENABLE],
                 state.render[D3DRS_STENCILREF],
                 state.render[D3DRS_STENCILFUNC],
                 state.render[D3DRS_ZFUNC],
                 state.fvf,
                 state.textures[0].get(),
                 call.type,
                 call.primitive_count,
                 {},
                 {}};
    // The vertices are read from the start of the call's data, one stride apart. The index is
    // widened before the multiplication so that the offset is not computed in 32 bits.
    for (UINT i = 0; i < call.vertex_count; ++i) {
      const std::uint8_t* v = call.vertices + static_cast<std::size_t>(i) * call.stride;
      float xy[2];
      // Copied rather than cast because the vertex bytes carry no alignment promise; the first
      // eight are the x and y floats.
      std::memcpy(xy, v, 8);
      r.positions.emplace_back(xy[0], xy[1]);
      // Bit 0x40 is the diffuse flag of the vertex format. Without it colors stays empty; with it
      // colors has one entry for each position. Offset 16 fits a position of four floats with the
      // colour right behind it.
      if (state.fvf & 0x40) {
        DWORD c;
        std::memcpy(&c, v + 16, 4);
        r.colors.push_back(c);
      }
    }
    out_->push_back(std::move(r));
    // Drops the pending change marks once the draw is recorded, so the next draw sees only what
    // changed after this one.
    state.dirty = 0;
    return D3D_OK;
  }
  HRESULT StretchRect(IDirect3DSurface9&, const RECT&, IDirect3DSurface9&, const RECT&, D3DTEXTUREFILTERTYPE) override {
    // No pixels are copied. The count runs on until a test zeroes it, as the backdrop test does
    // before each frame.
    ++stretches;
    return D3D_OK;
  }

  std::vector<DWORD> clears;
  std::vector<std::uint32_t> changes;  // the state groups of every change, in order
  int stretches = 0;

 private:
  std::vector<DrawRecord>* out_;
};

using texture_test::LogRecorder;

// A derived fixture calls this SetUp before its own work and this TearDown after it, because the
// device and the file roots exist only between the two.
class Menu2Env : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X characters in place; each test thus gets a
    // folder of its own.
    char pattern[] = "/tmp/sorvane_menu2_XXXXXX";
    base_ = mkdtemp(pattern);
    content_ = base_ / "game";
    for (const auto& p : {content_, base_ / "user", base_ / "config"}) std::filesystem::create_directories(p);
    sorvane::files::SetFileRoots({content_, base_ / "user", base_ / "config"});
    ClearImageCache();
    TextureLoadDivisor = 1;
    TextureMipLevels = 1;
    app_ = std::make_unique<D3DApplication>();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.EnableAutoDepthStencil = TRUE;
    // Virtual dispatch reaches a derived fixture's format here because SetUp runs on the fully
    // constructed object.
    pp.AutoDepthStencilFormat = DepthFormat();
    auto backend = std::make_unique<RecordingBackend>(&draws_);
    // Taken before the move below hands ownership over; the object keeps its address, so the
    // pointer holds until app_ is reset.
    backend_ = backend.get();
    ASSERT_EQ(app_->CreateDevice(std::move(backend), pp), D3D_OK);
    d_ = app_->device;
  }
  void TearDown() override {
    // The device goes first, while the draw list and the folders still exist. Left to the
    // destructor, draws_ would die before app_, as it is declared later.
    app_.reset();
    ClearImageCache();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }
  virtual D3DFORMAT DepthFormat() const { return D3DFMT_D24S8; }

  // A picture of one colour (or a pattern) under the game folder, e.g. "bmp/frame3.png".
  void WritePicture(const std::string& relative, int w, int h, std::uint32_t argb = 0xFFFFFFFF) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      // Reorders packed ARGB into R, G, B, A bytes: 0x80FF4020 becomes FF 40 20 80.
      rgba[i] = static_cast<std::uint8_t>(argb >> 16);
      rgba[i + 1] = static_cast<std::uint8_t>(argb >> 8);
      rgba[i + 2] = static_cast<std::uint8_t>(argb);
      rgba[i + 3] = static_cast<std::uint8_t>(argb >> 24);
    }
    std::vector<std::uint8_t> bytes;
    // The extension in the name picks the encoding. A failure is reported without ending the test,
    // and the write below still runs.
    EXPECT_TRUE(EncodePicture(FormatForFileName(relative), rgba.data(), w, h, true, &bytes));
    WriteFile(relative, bytes);
  }
  void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const auto path = content_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file can be read as soon as
    // this returns. An existing file is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  DWORD Render(D3DRENDERSTATETYPE s) const {
    // The result code is ignored, so a query that leaves v untouched reads as 0, just like a state
    // whose value is 0.
    DWORD v = 0;
    d_->GetRenderState(s, &v);
    return v;
  }
  DWORD Sampler(D3DSAMPLERSTATETYPE s) const {
    DWORD v = 0;
    d_->GetSamplerState(0, s, &v);
    return v;
  }

  std::filesystem::path base_, content_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* d_ = nullptr;
  // Collects draws over the whole test; clear it before a frame that is to be examined alone.
  std::vector<DrawRecord> draws_;
  RecordingBackend* backend_ = nullptr;
};

}  // namespace menu2_test
