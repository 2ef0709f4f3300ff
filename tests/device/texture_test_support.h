// Fixtures for the texture and plane tests: temporary game and user folders installed as the file
// roots, a D3DApplication over the null backend (or a given device), picture files written into the
// game folder, and a log recorder. Every test must leave the texture list empty.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/plane/plane_list.h"
#include "device/screenshot/image_writer.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "platform/d3d9/null_backend.h"

namespace texture_test {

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

// RGBA of one pixel as 0xAABBGGRR-free plain bytes.
struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

inline std::vector<std::uint8_t> MakePixels(int w, int h, const std::function<Rgba(int, int)>& at) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba p = at(x, y);
      std::uint8_t* o = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      o[0] = p.r, o[1] = p.g, o[2] = p.b, o[3] = p.a;
    }
  return rgba;
}

// A distinct opaque colour per pixel.
inline Rgba Pattern(int x, int y) {
  return Rgba{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), static_cast<std::uint8_t>(200 - x),
              255};
}

class TextureEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_tex_XXXXXX";
    base_ = mkdtemp(pattern);
    content_ = base_ / "game";
    user_ = base_ / "user";
    for (const auto& p : {content_, user_, base_ / "config"}) std::filesystem::create_directories(p);
    sorvane::files::SetFileRoots({content_, user_, base_ / "config"});
    ClearImageCache();
    SetImageCacheBypass(false);
    TextureLoadDivisor = 1;
    TextureMipLevels = 1;
    app_ = std::make_unique<D3DApplication>();
    if (UseNullDevice()) {
      D3DPRESENT_PARAMETERS pp{};
      pp.BackBufferWidth = pp.BackBufferHeight = 64;
      pp.BackBufferFormat = D3DFMT_X8R8G8B8;
      ASSERT_EQ(app_->CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    }
  }
  void TearDown() override {
    ClearFramePlanes();
    EXPECT_EQ(TextureCount(), 0u) << "a test left textures in the list";
    app_.reset();
    ClearImageCache();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }
  virtual bool UseNullDevice() const { return true; }

  // Writes a picture into the game folder; returns its absolute path.
  std::string WritePicture(const std::string& relative, int w, int h, const std::function<Rgba(int, int)>& at = Pattern,
                           bool alpha = true) {
    const auto pixels = MakePixels(w, h, at);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(EncodePicture(FormatForFileName(relative), pixels.data(), w, h, alpha, &bytes));
    return WriteFile(relative, bytes);
  }
  std::string WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const auto path = content_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // Level 0 of a texture as RGBA rows.
  std::vector<std::uint8_t> ReadTexture(IDirect3DTexture9* texture) {
    std::vector<std::uint8_t> rgba;
    EXPECT_EQ(app_->device->ReadPixelsRGBA(texture->Level(0), &rgba), D3D_OK);
    return rgba;
  }
  static Rgba PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  }

  std::filesystem::path base_, content_, user_;
  std::unique_ptr<D3DApplication> app_;
};

}  // namespace texture_test
