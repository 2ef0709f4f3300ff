/*
 * Holds the two page records and the index that picks the current one. Clearing a record runs in
 * layers: the presentation goes first, then the layout, then the texts, the position and the font
 * fields. The records come into being on the first call of PageRecords(), and their constructor
 * reads the message font setting at that moment.
 */
#include "adv/page/page_record.h"

#include "adv/message/message_font.h"
#include "app/shell/screen_geometry.h"
#include "device/font/message_font_setting.h"

std::int32_t CurrentPageRecord = 0;

PageRecord::PageRecord() { CopySettingFont(); }

PageRecord::~PageRecord() { ReleasePresentation(); }

void PageRecord::CopySettingFont() {
  const MessageFontSetting setting = ReadMessageFontSetting();
  fontDesc = setting.desc;
  fontFactor = setting.factor;
  fontQuality = setting.quality;
}

void PageRecord::ReleasePresentation() {
  font.reset();
  spareFont.reset();
  rubyFont.reset();
  frameSprite.reset();
  windowPlane.reset();
  facePlane.reset();
  textTexture.reset();
  shadowPlane.reset();
  maskPlane.reset();
  wordPlane.reset();
}

void PageRecord::ResetLayout() {
  frameSprite.reset();
  windowPlane.reset();
  textTexture.reset();
  shadowPlane.reset();
  maskPlane.reset();
  wordPlane.reset();
  markX = markY = nameX = textTop = textLeft = nameTop = 0;
}

void PageRecord::Clear() {
  // Also drops the fonts and the face plane, which ResetLayout() leaves alone.
  ReleasePresentation();
  ResetLayout();
  frameName.clear();
  frameVariant.clear();
  speakerName.clear();
  textLines.clear();
  frameX = frameY = 0;
  windowX = windowY = -1;
  nameAlign = 0;
  faceRight = 0;
  CopySettingFont();
  textColor = 0xFFFFFFFFu;
  usesSettingFont = 1;
  lineCount = -1;
  state = kWindowHidden;
  // Must follow CopySettingFont(), which overwrites the whole description and with it the height.
  // The cast cuts the fraction: a base size of 24 gives 26.4, stored as 26.
  fontDesc.lfHeight = static_cast<LONG>(GlobalTextSize * 1.1);
}

std::array<PageRecord, kPageRecordCount>& PageRecords() {
  // Never destroyed: at program end the device the records' textures belong to is gone already.
  static auto* records = new std::array<PageRecord, kPageRecordCount>();
  return *records;
}

// The mask keeps the array access within 0 and 1 whatever the index holds.
PageRecord& CurrentPage() { return PageRecords()[CurrentPageRecord & 1]; }
PageRecord& OtherPage() { return PageRecords()[(CurrentPageRecord & 1) ^ 1]; }

void ResetPageRecords() {
  for (PageRecord& r : PageRecords()) r.Clear();
  CurrentPageRecord = 0;
}
