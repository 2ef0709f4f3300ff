// The outlines of the slot cells' texts, drawn once into small textures: an outline is twelve
// passes of its text (a far ring at a third of its alpha, then a near ring), which a frame then
// draws as one quad. A plane stays until its text, font, colour or sub-pixel position changes (the
// least recently drawn planes make room for new ones) and is dropped before a device reset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/font/d3d_font.h"
#include "device/texture/d3d_texture.h"

namespace saveload {

class outline_planes_t {
 public:
  outline_planes_t();
  ~outline_planes_t();
  outline_planes_t(const outline_planes_t&) = delete;
  outline_planes_t& operator=(const outline_planes_t&) = delete;

  // Draws the outline of `text` with its top left at (x, y) as the twelve passes would; false when
  // no plane could be made or the position lies half a pixel off the grid (the caller then draws
  // the passes itself).
  bool Draw(D3DFont* font, const std::string& text, float x, float y, D3DCOLOR outline);
  void Clear() { planes_.clear(); }
  std::size_t Count() const { return planes_.size(); }

 private:
  struct plane_t {
    const D3DFont* font = nullptr;
    std::string text;
    D3DCOLOR colour = 0;
    float fx = 0, fy = 0;  // the sub-pixel part of the position
    std::shared_ptr<D3DTexture> texture;
    int width = 0, height = 0;
    unsigned used = 0;
  };
  plane_t* Make(D3DFont* font, const std::string& text, float fx, float fy, D3DCOLOR outline);
  static void OnDeviceReset(int phase, BOOL, void* user);

  std::vector<plane_t> planes_;
  unsigned stamp_ = 0;
};

// Where a text's passes start inside its plane: room for the rings and overhanging glyphs.
constexpr int kOutlineMargin = 4;
// The outline passes of a text at (x, y): the far ring at a third of the colour's alpha, then the
// near ring.
void DrawOutlinePasses(D3DFont* font, const std::string& text, float x, float y, D3DCOLOR outline);

}  // namespace saveload
