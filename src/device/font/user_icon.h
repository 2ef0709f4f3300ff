// Icon sheets drawn inline by the icon markup "{N}": a picture divided into cells, counted left to
// right, top to bottom. The sheet loaded by LoadUserIcon is the one the text drawer takes icons from
// when neither the call nor the font names another. Pictures are loaded through a loader that the
// texture layer installs (SetUserIconTextureLoader).
#pragma once

#include <functional>
#include <memory>
#include <string>

class IDirect3DTexture9;

// A loaded sheet picture: the texture (a reference held by `owner`), its name, the picture's own size
// and the allocated texture size.
struct UserIconTexture {
  std::shared_ptr<void> owner;  // keeps the texture alive; releasing it releases the texture
  IDirect3DTexture9* texture = nullptr;
  std::string name;
  int image_width = 0, image_height = 0;
  int texture_width = 0, texture_height = 0;
};

struct D3DFont_UserIcon {
  UserIconTexture sheet;  // no texture: icons keep their place and nothing is drawn
  int cell_width = 16;
  int cell_height = 16;
  int count = 16;  // cells that may be drawn; 0 = every cell of the picture

  // Source rectangle of cell `index` in picture pixels; false when the sheet has no such cell.
  bool CellRect(unsigned index, float* left, float* top, float* right, float* bottom) const;
};

// path, cell width, cell height → the picture as a texture; false when it cannot be loaded.
using UserIconTextureLoader =
    std::function<bool(const std::string& path, int cell_width, int cell_height, UserIconTexture* out)>;
void SetUserIconTextureLoader(UserIconTextureLoader loader);

// A new sheet of the picture at `path` divided into cells of that size; empty when it cannot be
// loaded.
std::shared_ptr<D3DFont_UserIcon> MakeUserIconSheet(const std::string& path, int cell_width, int cell_height,
                                                    int count = 0);

// Loads the default sheet (under the font lock); true when a sheet is in place afterwards (a failed
// load keeps the sheet there was).
bool LoadUserIcon(const char* path, int div_x, int div_y, int size);
// Drops the default sheet; the three values read 16 again.
void ReleaseUserIcon();
// The default sheet's texture name (false and an empty name when none is loaded) and its values.
bool GetUserIconInfo(std::string* name, int* div_x, int* div_y, int* size);
// The default sheet (empty when none is loaded).
std::shared_ptr<D3DFont_UserIcon> DefaultUserIcon();
// The sheet shared under `key` (an icon cell size): made on first use from the default sheet's
// picture with cells of key × key pixels, kept while some holder has it.
std::shared_ptr<D3DFont_UserIcon> SharedUserIcon(int key);
