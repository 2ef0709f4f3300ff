// The fixture of the toolkit's logic tests: temporary game and user folders as the file roots, a
// D3DApplication over the null backend (optionally with a depth-stencil buffer), picture and data
// files written into the game folder, and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/screenshot/image_writer.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "platform/d3d9/null_backend.h"

namespace menu2_test {

class LogRecorder {
 public:
  LogRecorder() : id_(sorvane::AddLogListener([this](std::string_view t) { text_ += t; })) {}
  ~LogRecorder() { sorvane::RemoveLogListener(id_); }
  bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int id_;
};

class Menu2Env : public ::testing::Test {
 protected:
  void SetUp() override {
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
    pp.AutoDepthStencilFormat = DepthFormat();
    ASSERT_EQ(app_->CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    d_ = app_->device;
  }
  void TearDown() override {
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
      rgba[i] = static_cast<std::uint8_t>(argb >> 16);
      rgba[i + 1] = static_cast<std::uint8_t>(argb >> 8);
      rgba[i + 2] = static_cast<std::uint8_t>(argb);
      rgba[i + 3] = static_cast<std::uint8_t>(argb >> 24);
    }
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(EncodePicture(FormatForFileName(relative), rgba.data(), w, h, true, &bytes));
    WriteFile(relative, bytes);
  }
  void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const auto path = content_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  DWORD Render(D3DRENDERSTATETYPE s) const {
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
};

}  // namespace menu2_test
