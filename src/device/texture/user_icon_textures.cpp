/*
 * Installs one captureless loader that fills a UserIconTexture from a grid texture, or returns
 * false and leaves the output as it was.
 */
#include "device/texture/user_icon_textures.h"

#include <memory>

#include "device/font/user_icon.h"
#include "device/texture/d3d_texture.h"

void InstallUserIconTextureLoader() {
  SetUserIconTextureLoader([](const std::string& path, int cell_width, int cell_height, UserIconTexture* out) {
    D3DTexture* texture = nullptr;
    if (!out || FAILED(LoadGridTexture(path.c_str(), cell_width, cell_height, &texture)) || !texture) return false;
    // The deleter casts back from void and calls Release once, when the last copy of owner goes.
    out->owner = std::shared_ptr<void>(texture, [](void* t) { static_cast<D3DTexture*>(t)->Release(); });
    out->texture = texture->texture;
    out->name = texture->name;
    out->image_width = texture->image_width;
    out->image_height = texture->image_height;
    out->texture_width = texture->width;
    out->texture_height = texture->height;
    return true;
  });
}
