// What the program hands the Live2D runtime: its memory allocator (pages from the process heap)
// and its platform manager (files through the program's file layer, so models load from loose
// folders and archives alike; shared textures; the program log).
#pragma once

#include "live2d/framework/platform_manager.h"
#include "live2d/memory/ld_allocator.h"

class MyLive2DAllocator : public live2d::LDAllocator {
 public:
  void* allocate_page(std::size_t size, int type) override;
  void free_page(void* memory, int type) override;
};

class PlatformManager : public live2d::framework::IPlatformManager {
 public:
  unsigned char* load_bytes(const char* path, int* size) override;
  void release_bytes(unsigned char* bytes) override;
  live2d::ALive2DModel* load_model(const char* path) override;
  live2d::framework::L2DTextureDesc* load_texture(live2d::ALive2DModel* model, int number, const char* path) override;
  // Writes the text to the program log once.
  void log(const char* text) override;
};
