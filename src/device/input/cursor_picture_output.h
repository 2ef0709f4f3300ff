// The game's cursor in a window: the cursor table's pictures drawn on the drawing device as the
// last thing of the frame, the window system's pointer shown only while no picture is drawn, and
// pointer moves made on the system pointer.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "device/input/cursor_controller.h"
#include "device/texture/d3d_texture.h"

class PictureCursorOutput : public SystemCursorOutput {
 public:
  PictureCursorOutput() = default;
  PictureCursorOutput(const PictureCursorOutput&) = delete;
  PictureCursorOutput& operator=(const PictureCursorOutput&) = delete;
  ~PictureCursorOutput() override = default;

  // Loads the picture from the content folders the first time it is asked for. A missing or broken
  // picture, or a cell outside it, is logged once and answered false from then on.
  bool LoadPicture(const CursorPicture& picture) override;
  void DrawPicture(const CursorPicture& picture, float x, float y, float scale) override;

  // Lets go of the loaded pictures (before the device goes); later requests load them again.
  void ReleasePictures() {
    textures_.clear();
    cells_reported_.clear();
  }

 private:
  // By picture name; a null texture: the picture could not be loaded.
  std::map<std::string, D3DTextureRef> textures_;
  std::set<std::pair<int, std::string>> cells_reported_;  // types whose cell lies outside their picture
  bool draw_failed_ = false;                              // the last draw failed (and was logged)
};
