// The program's default font description, which balloons and menus copy and adjust (weight,
// height): "ＭＳ ゴシック", Japanese character set, antialiased. The font settings may replace it.
#pragma once

#include "platform/win_types.h"

namespace menu2 {

LOGFONTA& DefaultFontDescription();

}  // namespace menu2
