// The debug overlay's text on the device: the lines from the top-left corner of the game screen in
// a small font over a dark band, so that they read over any scene.
#pragma once

#include <string>
#include <vector>

class D3DFont;

class DebugText {
 public:
  static constexpr int kLeft = 8;
  static constexpr int kTop = 8;
  static constexpr int kRowHeight = 18;
  static constexpr int kWidth = 640;  // the band's least width

  static DebugText& Instance();

  // Draws the lines (the font is made on the first call).
  void Draw(const std::vector<std::string>& lines);
  // Lets the font go, before the device goes.
  void Release();

 private:
  D3DFont* Font();

  D3DFont* font_ = nullptr;
  bool tried_ = false;
};
