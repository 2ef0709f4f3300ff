// The default font description.
#include "menu2/font/default_font.h"

#include "device/font/font_description.h"

namespace menu2 {

LOGFONTA& DefaultFontDescription() {
  static LOGFONTA desc = [] {
    LOGFONTA lf{};
    lf.lfWeight = 400;
    lf.lfCharSet = 128;
    lf.lfQuality = 4;
    sorvane::font::SetFaceName(&lf, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ ゴシック
    return lf;
  }();
  return desc;
}

}  // namespace menu2
