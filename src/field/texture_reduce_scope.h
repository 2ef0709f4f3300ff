// The texture reduction a scene object loads under: while the scope lives, new textures shrink by 2
// to the power of the named setting ("CharReduce" for sprites, "FieldReduce" for meshes; at least
// 1), and the divisor is 1 again afterwards.
#pragma once

#include <algorithm>

#include "app/settings/main_settings.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/texture_settings.h"

namespace tolvenn {

class TextureReduceScope {
 public:
  explicit TextureReduceScope(const char* setting) {
    TextureReduceDivisor = std::max(1, Pow2(sorvane::settings::MainSettingValues().GetInt(setting)));
  }
  ~TextureReduceScope() { TextureReduceDivisor = 1; }
  TextureReduceScope(const TextureReduceScope&) = delete;
  TextureReduceScope& operator=(const TextureReduceScope&) = delete;
};

}  // namespace tolvenn
