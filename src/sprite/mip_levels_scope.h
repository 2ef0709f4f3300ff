// Holds the mip-level count of textures made from picture files at a value while a loader's
// textures load, and puts the previous value back.
#pragma once

#include "device/texture/texture_settings.h"

class MipLevelsScope {
 public:
  explicit MipLevelsScope(int levels) : saved_(TextureMipLevels) { TextureMipLevels = levels; }
  ~MipLevelsScope() { TextureMipLevels = saved_; }
  MipLevelsScope(const MipLevelsScope&) = delete;
  MipLevelsScope& operator=(const MipLevelsScope&) = delete;

 private:
  int saved_;
};
