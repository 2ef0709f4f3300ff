// CBalloon: a framed speech or help balloon drawn from the picture "balloon", a 4 × 4 grid of cells
// (corners, edges and centre of a nine-part frame, and in the last column the tail, pointing down).
// It has an anchor it points at, an optional title, body lines, icon and owner callback. Every live
// balloon is in one list, drawn once per frame by DrawAll unless its owner draws it.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "device/font/d3d_font.h"
#include "device/texture/d3d_texture.h"

class CBalloon {
 public:
  // Owner callback: code 0 after creation (non-zero refuses it), 1 before drawing (non-zero skips
  // it), 2 after drawing (pointer to the text origin, two ints), 3 from the destructor.
  using Callback = int (*)(CBalloon* balloon, int code, void* pointer, void* user);

  static constexpr unsigned kDrawn = 0x1;
  static constexpr unsigned kOwnerDrawn = 0x4;
  static constexpr unsigned kNoFrame = 0x100;
  static constexpr unsigned kNoScreenClamp = 0x10000;
  static constexpr unsigned kTailUp = 0x1000000;
  static constexpr unsigned kTailDown = 0x2000000;
  static constexpr unsigned kCentred = 0x4000000;

  static CBalloon* Create(int x, int y, int width, int height, Callback callback, void* user, unsigned flags);
  static CBalloon* CreateText(int x, int y, const char* text);
  ~CBalloon();
  CBalloon(const CBalloon&) = delete;
  CBalloon& operator=(const CBalloon&) = delete;

  void SetSize(int width, int height);
  // Moves the rectangle (standing at the origin) to its place at the anchor.
  void Place();
  void Draw();
  static void DrawAll();
  // Clears the drawn-this-frame flag of every balloon (at the start of each frame).
  static void ClearDrawnFlags();
  static void DrawText(D3DFont* font, int x, int y, const char* text);
  static void DrawTitle(D3DFont* font, int x, int y, const char* text, D3DCOLOR colour);
  // Destroys every listed balloon.
  static void ClearList();
  static std::size_t Count();
  // The balloons alive now.
  static const std::list<CBalloon*>& Live();

  void SetTitle(const char* text) { title = text ? std::make_unique<std::string>(text) : nullptr; }
  void SetBody(const char* text) { body = text ? std::make_unique<std::string>(text) : nullptr; }
  // Cell sizes of the frame picture (a quarter of its texture size).
  int CellWidth() const;
  int CellHeight() const;

  D3DTextureRef frame;
  D3DTextureRef icon;
  CountedRef<D3DFont> font;
  double textVisibility = 0.0;
  int state = 0;
  int tailless = 0;
  int newlineOnly = 0;
  unsigned flags = 0;
  POINT anchor{0, 0};
  SIZE client{0, 0};
  RECT rect{0, 0, 0, 0};
  int lineAdvance = 0;
  std::unique_ptr<std::string> title;
  std::unique_ptr<std::string> body;
  D3DCOLOR color = 0xFFFFFFFF;
  Callback callback = nullptr;
  void* user = nullptr;

 private:
  CBalloon();
  void Unlink();
  bool LoadFrame();
  bool Setup(int x, int y, int width, int height, Callback cb, void* user_data, unsigned balloon_flags);
  bool SetupText(int x, int y, const char* text);
  void DrawFrame(const RECT& r);
  void DrawTexts(const RECT& r);
};

struct CBalloonDeleter {
  void operator()(CBalloon* balloon) const { delete balloon; }
};
using balloon_ptr = std::unique_ptr<CBalloon, CBalloonDeleter>;
