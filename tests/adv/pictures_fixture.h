// A game folder of small pictures for the tests of character pictures and picture commands: temporary
// file roots, pictures written as plain TGA files (named .png: pictures are known by their bytes),
// the null device, and the log collected.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/layers/layer_action.h"
#include "adv/layers/layer_commands.h"
#include "adv/layers/layer_list.h"
#include "adv/message/message_text_state.h"
#include "adv/page/page_record.h"
#include "adv/pictures/live2d_controls.h"
#include "app/archive/archive_set.h"
#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "platform/d3d9/null_backend.h"

namespace pictest {

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_pictures_XXXXXX";
    base_ = mkdtemp(pattern);
    content_ = base_ / "game";
    for (const char* sub : {"game/bmp/stand", "game/bmp/face", "game/bmp/visual", "game/sprite", "user", "config"})
      std::filesystem::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({content_, base_ / "user", base_ / "config"});
    sorvane::archive::Archives().Clear();
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log.append(text).append("\n"); });
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kVirtualWidth;
    pp.BackBufferHeight = kVirtualHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    SetClientSize(kVirtualWidth, kVirtualHeight);
    AccumulatedActionTime() = 0.0;
    LastLayerName().clear();
    // The windows and their fade, which the face follows, as a fresh game has them.
    ResetPageRecords();
    ResetMessageText();
  }
  void TearDown() override {
    RemoveLayers(nullptr);
    PendingLayerActions().clear();
    Live2DControls().clear();
    ResetPageRecords();
    PeriodicCapture() = periodic_capture_t{};
    app_.ReleaseDevice();
    sorvane::RemoveLogListener(listener_);
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }

  // A picture of w x h pixels of one colour (ARGB) at the game-relative path.
  void WritePicture(const std::string& relative, int w, int h, std::uint32_t argb = 0xFF808080u) {
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = static_cast<std::uint8_t>(w);
    bytes[13] = static_cast<std::uint8_t>(w >> 8);
    bytes[14] = static_cast<std::uint8_t>(h);
    bytes[15] = static_cast<std::uint8_t>(h >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;  // top-left origin, 8 alpha bits
    for (int i = 0; i < w * h; ++i)
      for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<std::uint8_t>(argb >> shift));
    const std::filesystem::path path = content_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }

  std::filesystem::path base_, content_;
  std::string log;
  D3DApplication app_;

 private:
  int listener_ = 0;
};

}  // namespace pictest
