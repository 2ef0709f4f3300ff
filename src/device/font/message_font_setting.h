// The message font of the settings: the 60-byte font description stored as "MessageFont" in
// section "main", with the outline factor and the quality the page records copy beside it.
#pragma once

#include "platform/win_types.h"

struct MessageFontSetting {
  LOGFONTA desc{};
  float factor = 0.0f;
  int quality = 4;
};

// The setting as stored, or the program's default message font when it is missing or not exactly
// 60 bytes.
MessageFontSetting ReadMessageFontSetting();
// The program's default message font (the face, weight and character set used when the player
// chose none), with a height of the line pitch.
MessageFontSetting DefaultMessageFont();
