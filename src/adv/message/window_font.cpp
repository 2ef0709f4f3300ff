/*
 * Makes and keeps the font of the current page record, built from the font setting with the line
 * pitch as its height.
 */
#include "adv/message/window_font.h"

#include "adv/message/message_backend.h"
#include "adv/message/message_font.h"
#include "adv/message/message_sizes.h"
#include "adv/page/page_record.h"
#include "device/font/message_font_setting.h"

namespace {

// The font of the setting at the line pitch.
std::shared_ptr<MessageFont> MakeSettingFont() {
  MessageBackend* backend = GetMessageBackend();
  if (!backend) return nullptr;
  MessageFontSetting setting = ReadMessageFontSetting();
  setting.desc.lfHeight = CurrentMessageSizes().L;
  return backend->MakeFont(setting.desc, setting.factor, setting.quality);
}

}  // namespace

std::shared_ptr<MessageFont> EnsureMessageFont() {
  PageRecord& r = CurrentPage();
  // Made on first use and then kept, so a changed setting shows only after RecreateMessageFont.
  if (!r.font) r.font = MakeSettingFont();
  return r.font;
}

void RecreateMessageFont() {
  PageRecord& r = CurrentPage();
  if (std::shared_ptr<MessageFont> made = MakeSettingFont()) r.font = std::move(made);
  // The record's description is refreshed even if no new font could be made.
  if (!r.usesSettingFont) return;
  r.CopySettingFont();
  if (r.fontDesc.lfHeight == 0) r.fontDesc.lfHeight = CurrentMessageSizes().L;
}
