// Menu fonts.
#include "menu2/font/make_font.h"

#include <cmath>
#include <mutex>

#include "device/font/font_description.h"
#include "device/font/font_face_map.h"
#include "platform/window_dpi.h"

namespace menu2 {

namespace {

// Face names in CP932.
constexpr const char* kArial = "Arial";
constexpr const char* kMsGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
constexpr const char* kBizGothic = "BIZ UD\x83\x53\x83\x56\x83\x62\x83\x4e";               // BIZ UDゴシック
constexpr const char* kMeiryo = "\x83\x81\x83\x43\x83\x8a\x83\x49";                        // メイリオ
constexpr const char* kMsPMincho = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";         // ＭＳ Ｐ明朝

// Whether fontconfig knows a family of that name (the Japanese and the Latin name of the face).
bool FamilyInstalled(const char* utf8_a, const char* utf8_b) {
  return sorvane::font::IsFamilyInstalled(utf8_a) || sorvane::font::IsFamilyInstalled(utf8_b);
}

// Quality 4 is ANTIALIASED_QUALITY and 3 is NONANTIALIASED_QUALITY.
font_style_entry_t Entry(const char* face, BYTE charset, bool antialiased, bool bold, float outline, DWORD flags) {
  font_style_entry_t e;
  e.logfont.lfWeight = bold ? 700 : 400;
  e.logfont.lfCharSet = charset;
  e.logfont.lfQuality = antialiased ? 4 : 3;
  sorvane::font::SetFaceName(&e.logfont, face);
  e.outline = outline;
  e.flags = flags;
  return e;
}

// Each style has four entries: 0 and 1 antialiased, 2 and 3 not, the odd ones bold. BIZ UD Gothic
// takes the place of MS Gothic in the antialiased gothic entries when it is installed, which is
// asked once, at construction.
struct StyleSets {
  font_style_entry_t sets[4][4];
  StyleSets() {
    const bool biz = FamilyInstalled("BIZ UD\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf", "BIZ UDGothic");
    for (int i = 0; i < 4; ++i) {
      const bool aa = i < 2, bold = (i & 1) != 0;
      sets[0][i] = Entry(kArial, 0, aa, bold, 0.0f, 0);
      sets[1][i] = Entry(biz && aa ? kBizGothic : kMsGothic, 128, aa, bold, 0.0f, 0);
      sets[2][i] = Entry(kMeiryo, 128, aa, bold, 0.0f, 3);
      sets[3][i] = Entry(kMsPMincho, 128, aa, bold, 0.0f, 3);
    }
  }
};

StyleSets& Sets() {
  static StyleSets sets;
  return sets;
}

std::mutex& FontLock() {
  static std::mutex lock;
  return lock;
}

// Read once, under the font lock, by the first MakeFont.
int kept_dpi = 0;

}  // namespace

// The pointer leads into the live table, where SetGothicStyle overwrites the entries of style 1 in
// place. No lock is taken here, because MakeFont calls this while holding the font lock and the
// mutex is not recursive.
const font_style_entry_t* FontStyleEntry(int style, bool antialiased, bool bold) {
  if (style < 0 || style > 3) return nullptr;
  return &Sets().sets[style][(antialiased ? 0 : 2) + (bold ? 1 : 0)];
}

// Takes the font lock so that a MakeFont on another thread does not read a half replaced set.
// Fonts already made keep their old description.
void SetGothicStyle(const font_style_entry_t (&entries)[4]) {
  std::lock_guard<std::mutex> hold(FontLock());
  for (int i = 0; i < 4; ++i) Sets().sets[1][i] = entries[i];
}

// An unknown style gives a default constructed description. NaN stands for "no outline given",
// since 0 is a valid weight. Only style 2 passes on its entry's flags, and its default weight is
// 0.35 instead of the entry's.
D3DFontDesc MakeFontDescription(int height, int style, bool bold, float outline) {
  D3DFontDesc desc;
  const font_style_entry_t* entry = FontStyleEntry(style, true, bold);
  if (!entry) return desc;
  desc.logfont = entry->logfont;
  if (style == 2) {
    desc.flags = entry->flags;
    desc.factor = std::isnan(outline) ? 0.35f : outline;
  } else {
    desc.flags = 0;
    desc.factor = std::isnan(outline) ? entry->outline : outline;
  }
  desc.logfont.lfHeight = height;
  return desc;
}

std::shared_ptr<D3DFont> MakeFont(int height, int style, bool bold, float outline) {
  std::lock_guard<std::mutex> hold(FontLock());
  if (!FontStyleEntry(style, true, bold)) return {};
  const D3DFontDesc desc = MakeFontDescription(height, style, bold, outline);
  // Read before the font is created, so the value is kept even if creation then fails.
  if (kept_dpi == 0) kept_dpi = platform::WindowVerticalDpi();
  D3DFont* font = nullptr;
  if (FAILED(CreateD3DFont(&font, &desc, 0)) || !font) return {};
  // The font is reference counted, so the shared pointer's deleter gives back the creation
  // reference with Release.
  return std::shared_ptr<D3DFont>(font, [](D3DFont* f) { f->Release(); });
}

int MenuFontDpi() {
  std::lock_guard<std::mutex> hold(FontLock());
  return kept_dpi;
}

}  // namespace menu2
