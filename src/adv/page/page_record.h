// The two message windows: the lower one (index 0, its text texture named "MSG") and the upper one
// (index 1, "UpperMSG"). A record holds the window's frame and picture, its layout, the planes and
// the render texture that show its text, the face picture, the font and text colour, the display
// state, the text lines queued for the page and the speaker's name. Scenario commands write the
// record at CurrentPageRecord; code that treats both windows switches the index and puts it back
// (CurrentPageScope).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adv/page/sprite_handle.h"
#include "device/plane/d3d_plane.h"
#include "device/texture/d3d_texture.h"
#include "platform/win_types.h"

class MessageFont;

// Display states of a window.
enum MessageWindowState : std::int32_t {
  kWindowHidden = 0,
  kWindowToShowAgain = 1,  // hidden by the player or fading out; comes back with the next show
  kWindowShown = 2,
};

struct PageRecord {
  PageRecord();
  ~PageRecord();
  PageRecord(const PageRecord&) = delete;
  PageRecord& operator=(const PageRecord&) = delete;

  // Every field back to its default (presentation released, the font of the settings again, the
  // font height the base size times 1.1).
  void Clear();
  // Drops the fonts, the frame sprite, the window, face and text planes and the text texture.
  void ReleasePresentation();
  // Forgets the window's layout, made for a frame or a screen size that no longer holds: the frame
  // sprite, the window picture, the text texture and its planes go and the layout fields are 0, so
  // that the next frame load lays the window out again. The window position is the caller's.
  void ResetLayout();
  // The font description, size factor and quality of the message font setting.
  void CopySettingFont();

  std::string frameName;
  std::string frameVariant;  // window picture: empty = "MsgBack.png", "*..." = none
  std::unique_ptr<MessageSprite> frameSprite;
  std::int32_t frameX = 0, frameY = 0;
  std::int32_t markX = 0, markY = 0;  // enter cursor; markY 0 = the frame is not loaded yet
  std::int32_t nameX = 0;
  std::int32_t textTop = 0;  // row of the speaker name
  std::int32_t textLeft = 0;
  std::int32_t nameTop = 0;                 // row where the text lines start; 0 = layout not written
  std::int32_t windowX = -1, windowY = -1;  // both negative: the default position
  std::uint8_t nameAlign = 0;

  D3DPlaneRef windowPlane;
  D3DPlaneRef shadowPlane, maskPlane, wordPlane;
  D3DTextureRef textTexture;
  D3DPlaneRef facePlane;
  std::int32_t faceRight = 0;

  std::shared_ptr<MessageFont> font;
  std::shared_ptr<MessageFont> spareFont;
  std::shared_ptr<MessageFont> rubyFont;
  LOGFONTA fontDesc{};
  float fontFactor = 0.0f;
  std::int32_t fontQuality = 4;
  D3DCOLOR textColor = 0xFFFFFFFFu;
  std::uint8_t usesSettingFont = 1;

  std::int32_t state = kWindowHidden;
  std::vector<std::string> textLines;
  std::int32_t lineCount = -1;  // lines drawn on the page; -1 asks for a clear before the next
  std::string speakerName;      // "*" = no name to draw
};

constexpr int kPageRecordCount = 2;

std::array<PageRecord, kPageRecordCount>& PageRecords();
// 0 or 1: the record commands write.
extern std::int32_t CurrentPageRecord;
PageRecord& CurrentPage();
// The record that is not current.
PageRecord& OtherPage();

// Switches the current index for a scope and puts the old one back at its end.
class CurrentPageScope {
 public:
  explicit CurrentPageScope(int index) : saved_(CurrentPageRecord) { CurrentPageRecord = index & 1; }
  ~CurrentPageScope() { CurrentPageRecord = saved_; }
  CurrentPageScope(const CurrentPageScope&) = delete;
  CurrentPageScope& operator=(const CurrentPageScope&) = delete;

 private:
  std::int32_t saved_;
};

// Both records cleared and the current index back to 0 (the game reset's part).
void ResetPageRecords();
