// What the Live2D framework's tests share: a platform manager double that serves files from memory
// (the sample character's files read from content/, its model data compiled from its source),
// binds textures that the test named in the texture list, and keeps the log lines.
#pragma once

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "live2d/framework/l2d_texture_desc.h"
#include "live2d/framework/platform_manager.h"
#include "live2d/model/alive2d_model.h"
#include "live2d_test_support.h"

namespace live2d_test {

class platform_double_t : public live2d::framework::IPlatformManager {
 public:
  platform_double_t() { live2d::framework::set_platform_manager(this); }
  ~platform_double_t() override { live2d::framework::set_platform_manager(nullptr); }
  platform_double_t(const platform_double_t&) = delete;
  platform_double_t& operator=(const platform_double_t&) = delete;

  unsigned char* load_bytes(const char* path, int* size) override {
    const auto found = files.find(path);
    if (found == files.end()) return nullptr;
    *size = static_cast<int>(found->second.size());
    auto* bytes = new unsigned char[found->second.size() + 1];
    std::memcpy(bytes, found->second.data(), found->second.size());
    ++buffers_out;
    return bytes;
  }
  void release_bytes(unsigned char* bytes) override {
    --buffers_out;
    delete[] bytes;
  }
  live2d::ALive2DModel* load_model(const char* path) override {
    int size = 0;
    unsigned char* bytes = load_bytes(path, &size);
    if (!bytes) return nullptr;
    live2d::ALive2DModel* model = live2d::Live2DModelD3D::loadModel(bytes, size);
    release_bytes(bytes);
    return model;
  }
  live2d::framework::L2DTextureDesc* load_texture(live2d::ALive2DModel* model, int number, const char* path) override {
    D3DTexture* texture = FindTexture(path);
    IDirect3DTexture9* d3d = texture ? texture->texture.get() : nullptr;
    if (auto* d3d_model = dynamic_cast<live2d::Live2DModelD3D*>(model)) d3d_model->setTexture(number, d3d);
    bound[number] = path;
    return new LAppTextureDesc(d3d);
  }
  void log(const char* text) override { lines.emplace_back(text); }

  void add_file(const std::string& path, const std::string& text) { files[path] = text; }

  std::map<std::string, std::string> files;
  std::map<int, std::string> bound;
  std::vector<std::string> lines;
  int buffers_out = 0;
};

inline std::string read_source_file(const std::string& relative) {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text of model data written from an l2dc model.
inline std::string model_bytes(const l2dc::model_t& model) {
  const std::vector<std::uint8_t> bytes = l2dc::write_model(model);
  return {bytes.begin(), bytes.end()};
}

// A shared texture record named `path` (without a Direct3D texture: the tests run without a
// device), found by the base model's texture loader as if loaded before. The caller releases it.
inline D3DTexture* named_texture(const char* path) {
  auto* texture = new D3DTexture();
  texture->shared = true;
  SetD3DObjectName(texture, path);
  return texture;
}

}  // namespace live2d_test
