// CMenu: the scenario's own framed list of text items (message boxes, select menus, a few system
// menus). One global list holds every live menu in order of construction; at most one is active
// (it has the keys and the cursor bar). A menu tells its owner everything through one callback
// with numbered events; the frame updates the active menu and draws all of them
// (script_menu_frame.h).
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "adv/menus/menu_text_font.h"
#include "device/texture/d3d_texture.h"
#include "menu2/balloon/balloon.h"
#include "platform/win_types.h"

namespace menu2 {
class bokeh_t;
}

// Menu flags.
enum : std::uint32_t {
  kMenuDrawn = 0x1,
  kMenuMessage = 0x2,
  kMenuClosed = 0x4,
  kMenuSmooth = 0x8,
  kMenuNoArrows = 0x10,
  kMenuNoThumb = 0x20,
  kMenuWrap = 0x40,
  kMenuDecision = 0x80,
  kMenuNoEdges = 0x100,
  kMenuNoBackground = 0x200,
  kMenuFollow = 0x400,
  kMenuNoKeyWait = 0x800,
  kMenuKeyboard = 0x1000,
  kMenuKeyboardPull = 0x2000,
  kMenuScrollMode = 0x4000,
  kMenuInvisible = 0x8000,
  kMenuBlur = 0x20000,
  kMenuBlurInUse = 0x40000,
};

// Item flags.
enum : int {
  kItemNoBar = 0x2,
  kItemCentred = 0x4,
  kItemUnselectable = 0x8,
  kItemUndecidable = 0x10,
  kItemRight = 0x20,
};

// Owner events.
enum MenuEvent : int {
  kMenuSetup = 0,
  kMenuDecide = 1,
  kMenuCancel = 2,
  kMenuPointerOver = 3,
  kMenuPointerOverControl = 4,
  kMenuPageUp = 5,
  kMenuPageDown = 6,
  kMenuLeft = 7,
  kMenuRight = 8,
  kMenuUp = 9,
  kMenuDown = 10,
  kMenuUpArrow = 11,
  kMenuDownArrow = 12,
  kMenuWheel = 13,
  kMenuCurrentChanged = 14,
  kMenuBeforeDraw = 15,
  kMenuDrawItem = 16,
  kMenuPoll = 17,
  kMenuAfterDraw = 18,
  kMenuAllDrawn = 19,
  kMenuDestroy = 20,
  kMenuOtherActivated = 21,
  kMenuActivated = 22,
};

struct CMenuItem {
  int flags = 0;
  std::string text;
  bool hasText = false;
  D3DCOLOR colour = 0xFFFFFFFF;
  std::string help;
  bool hasHelp = false;
  int value = 0;
  RECT extent{0, 0, 0, 0};
};

// What an owner passes to AddItem: null text or help means none.
struct MenuItemDesc {
  int flags = 0;
  const char* text = nullptr;
  D3DCOLOR colour = 0xFFFFFFFF;
  const char* help = nullptr;
  int value = 0;
};

// The record handed with event 16.
struct MenuItemDraw {
  int index;
  RECT cell;
  const CMenuItem* item;
};

// The tallest a row or a whole menu may be, in pixels: far past any screen, far inside the int range.
inline constexpr int kMaxMenuExtent = 1 << 20;

class CMenu;
using MenuCallback = int (*)(CMenu* menu, int event, int param, void* user);
using texture_ref = std::shared_ptr<D3DTexture>;

// The frame metrics of "mainFrame.dat" the script menus read (their own copy).
struct MenuFrameMetrics {
  int edgeWidth = 0, edgeHeight = 0;
  int inset[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int thumb[2] = {0, 0};
  int upArrow[2] = {0, 0};
  int downArrow[2] = {0, 0};
};

class CMenu {
 public:
  static constexpr int kAuto = INT_MIN;

  CMenu();
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Sets the menu up (event 0); null when the callback refused it, which deletes it.
  static CMenu* Init(CMenu* menu, int y, int rowHeight, MenuCallback callback, void* user, std::uint32_t flags);
  void Setup(int y, int rowHeight, MenuCallback callback, void* user, std::uint32_t flags);
  int AddItem(const MenuItemDesc& desc);
  void SetFont(const LOGFONTA& desc);
  void SetFrameImages(const char* path);
  void Layout();
  void Activate();
  void Deactivate();
  int MoveCursor(int delta);
  // index < 0: the current item; throws std::out_of_range past the end.
  CMenuItem& GetItem(int index);
  bool GetItemRect(RECT* out, int index) const;
  int CallOwner(int event, int param);
  void ClearItems();
  bool Draw();

  int ItemCount() const { return static_cast<int>(items.size()); }
  bool Has(std::uint32_t f) const { return (flags & f) != 0; }

  texture_ref frames[5];
  D3DCOLOR frameColour = 0xFFFFFFFF;
  LOGFONTA fontDesc{};
  std::vector<CMenuItem> items;
  menu_font_ptr font;
  std::vector<menu_font_ptr> itemFonts;
  int shrinkToFit = 0;
  RECT upArrow{0, 0, 0, 0}, downArrow{0, 0, 0, 0}, thumb{0, 0, 0, 0};
  int current = 0;
  MenuCallback callback = nullptr;
  void* user = nullptr;
  int edgeWidth = 0, edgeHeight = 0, cornerWidth = 0, cornerHeight = 0;
  int layer = 0;
  int arrowOffsets[4] = {0, 0, 0, 0};  // up x, y, down x, y
  std::shared_ptr<menu2::bokeh_t> blur;
  std::uint32_t flags = 0;
  int reqX = kAuto, reqY = kAuto, reqWidth = kAuto, reqHeight = kAuto;
  int widest = 0;
  int totalHeight = 0;
  int rowHeight = 0;
  int mostLines = 1;
  int scroll = 0;
  RECT outer{0, 0, 0, 0};
  RECT itemArea{0, 0, 0, 0};
  int drawGroup = 0;
  double frameStep = 0.0;
  int wheelCount = 0;

 private:
  void DrawFrame(float s);
  void DrawControls(float s);
  void DrawItems();
};

// The global state of the script menus.
struct ScriptMenuGlobals {
  std::vector<CMenu*> list;
  CMenu* active = nullptr;
  balloon_ptr balloon;
  double hoverTime = 0.0;
  int hoverDelay = 500;
  int pressTarget = 0;  // 0 none, 1 up arrow, 2 down arrow, 3 thumb
  int dragAnchor = 0;
  int lastKey = 0;
  double repeatTimer = 0.0;
  bool keyReleaseWait = false;
  texture_ref defaultFrames[5];
  LOGFONTA defaultFont{};
  bool metricsRead = false;
  MenuFrameMetrics metrics;
  std::vector<CMenu*> hidden;  // the menus `HideShown` closed, in list order
};

ScriptMenuGlobals& ScriptMenus();

// The frame metrics from the 64 bytes of "mainFrame.dat"; a file of another size leaves all 0.
MenuFrameMetrics ParseMenuFrameMetrics(const std::uint8_t* bytes, std::size_t size);
// Loads the five numbered frame pictures of a path ("frame.png": frame0.png .. frame4.png) that exist.
void LoadNumberedFrames(texture_ref (&out)[5], const char* path);
// The name of frame picture i of a path: the number before the extension, or at the end.
std::string NumberedFrameName(const std::string& path, int i);
void SetMenuDefaultFrame(const char* path);
// Dismisses the help balloon: hover time 0, the delay back to the setting, the balloon gone.
void DismissMenuBalloon();

namespace script_menus {
bool IsListed(const CMenu* menu);
bool ActivateIfListed(CMenu* menu);
bool AreAllClosed();
void DestroyAll();
void Unlist(const CMenu* menu);
void ClearList();
// Every shown menu is closed and remembered (the backlog shows over them); `ShowHidden` opens again
// those still listed and activates the last of them.
void HideShown();
void ShowHidden();
}  // namespace script_menus
