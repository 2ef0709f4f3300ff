/*
 * Resolves a requested face to a font file through fontconfig. FindFaceFile first tries the
 * families that SubstituteFamilies lists for the name and accepts one only if fontconfig really
 * returned that family; failing that, it takes the nearest match for the name itself. FileOf then
 * records the path, the index and whether bold or italic must be imitated. Results stay in a cache
 * for the life of the process, behind a mutex that is held during the whole lookup.
 */
#include "device/font/font_face_map.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "core/codepage.h"
#include "device/font/font_description.h"

namespace sorvane::font {
namespace {

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A surrogate pair becomes one code point before encoding: D842 DFB7 gives 0x10000 + (0x42 <<
    // 10) + 0x3B7 = 0x20BB7, which takes the four-byte form. The extra step of i skips the second
    // half.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The face name folded for matching: full-width ASCII to half-width, spaces dropped, ASCII lowered.
std::u16string Fold(const std::u16string& face) {
  std::u16string out;
  for (char16_t c : face) {
    // Width is folded before case, so full-width Ｐ (0xFF30) becomes 0x50 and is then lowered to p
    // like its half-width form.
    if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<char16_t>(c - 0xFF01 + 0x21);
    if (c == u' ' || c == 0x3000) continue;
    // The check keeps tolower within ASCII; Japanese characters pass through unchanged.
    if (c < 0x80) c = static_cast<char16_t>(std::tolower(static_cast<int>(c)));
    out += c;
  }
  return out;
}

bool Contains(const std::u16string& text, const std::u16string& part) {
  return text.find(part) != std::u16string::npos;
}

// Whether the folded name asks for the proportional variant ("ＭＳ Ｐゴシック", "BIZ UDPゴシック").
bool Proportional(const std::u16string& folded, const std::u16string& word) {
  // Looks at the one character before the first occurrence of the word. "ＭＳ Ｐゴシック" folds to
  // "mspゴシック", where p comes before the word; "msゴシック" has s there and is not proportional.
  const std::size_t at = folded.find(word);
  return at != std::u16string::npos && at > 0 && folded[at - 1] == u'p';
}

std::string FamilyOf(FcPattern* pattern) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) return {};
  return reinterpret_cast<const char*>(family);
}

bool SameFamily(FcPattern* pattern, const std::string& family) {
  // A font can carry several family names, such as an English and a Japanese one, so each is
  // compared until fontconfig has no more to give.
  for (int i = 0;; ++i) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, i, &name) != FcResultMatch) return false;
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
  }
}

// fontconfig's match for a family with the weight, slant and language; null when none.
FcPattern* Match(const std::string& family, int weight, bool italic, bool japanese) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Weights are reduced to two classes: 500 asks for regular, 600 and 700 ask for bold. FileOf
  // uses the same threshold of 600, and the two must agree.
  FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (japanese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // fontconfig needs both substitution steps done on the pattern before FcFontMatch. The pattern
  // is destroyed here, while the returned match belongs to the caller, who must destroy it.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  return match;
}

FaceFile FileOf(FcPattern* match, int weight, bool italic) {
  FaceFile file;
  FcChar8* path = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
    // The string belongs to the match, so it is copied before the caller destroys the pattern.
    file.path = reinterpret_cast<const char*>(path);
  }
  int index = 0;
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) file.index = index;
  file.family = FamilyOf(match);
  // Regular and roman stand in when the match reports no weight or slant, so a bold or italic
  // request is then imitated.
  int found_weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &found_weight);
  int found_slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_SLANT, 0, &found_slant);
  // fontconfig's own rules may already have marked a face without bold or italic for emboldening or
  // slanting (and then report the weight or slant asked for).
  FcBool embolden = FcFalse;
  FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
  FcMatrix* matrix = nullptr;
  const bool slanted =
      FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr && matrix->xy != 0;
  // A request for 700 answered by a regular face is thickened; one answered by a demibold or
  // heavier face is left as it is, unless fontconfig itself marked it for emboldening.
  file.synthetic_bold = weight >= 600 && (found_weight < FC_WEIGHT_DEMIBOLD || embolden == FcTrue);
  file.synthetic_italic = italic && (found_slant == FC_SLANT_ROMAN || slanted);
  return file;
}

}  // namespace

std::vector<std::string> SubstituteFamilies(const std::string& face_cp932) {
  const std::u16string folded =
      Fold(multibyte_to_wide(face_cp932.c_str(), static_cast<std::ptrdiff_t>(face_cp932.size())));
  const std::u16string gothic = u"ゴシック";
  const std::u16string mincho = u"明朝";
  // The Japanese words match anywhere in the folded name, while the Latin faces further down must
  // match whole: "Arial" has a rule, "Arial Black" has none and gets an empty list. The second
  // family in each gothic or mincho pair is the other pitch, used when the preferred one is not
  // installed.
  if (Contains(folded, gothic) || Contains(folded, u"gothic")) {
    const bool p = Proportional(folded, gothic) || Proportional(folded, u"gothic");
    return p ? std::vector<std::string>{"IPAPGothic", "IPAGothic"}
             : std::vector<std::string>{"IPAGothic", "IPAPGothic"};
  }
  if (Contains(folded, u"メイリオ") || Contains(folded, u"meiryo")) return {"IPAPGothic", "IPAGothic"};
  if (Contains(folded, mincho) || Contains(folded, u"mincho")) {
    const bool p = Proportional(folded, mincho) || Proportional(folded, u"mincho");
    return p ? std::vector<std::string>{"IPAPMincho", "IPAMincho"}
             : std::vector<std::string>{"IPAMincho", "IPAPMincho"};
  }
  if (folded == u"arial" || folded == u"microsoftsansserif" || folded == u"tahoma" || folded == u"verdana") {
    return {"Liberation Sans", "Arimo", "DejaVu Sans"};
  }
  if (folded == u"timesnewroman") return {"Liberation Serif", "DejaVu Serif"};
  if (folded == u"couriernew") return {"Liberation Mono", "DejaVu Sans Mono"};
  return {};
}

namespace {

void StartFontconfig() {
  static std::once_flag started;
  // Both public lookups come through here, possibly on different threads; call_once makes the
  // start and the exit handler happen a single time.
  std::call_once(started, [] {
    FcInit();
    std::atexit(FcFini);  // hands fontconfig's configuration back at exit
  });
}

}  // namespace

bool IsFamilyInstalled(const char* family_utf8) {
  StartFontconfig();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family_utf8));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  // FcFontList returns fonts that have the family, unlike FcFontMatch, which settles for the
  // nearest font. That makes an empty set a real "not installed".
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  const bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

FaceFile FindFaceFile(const LOGFONTA& logfont) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, int, bool, int>, FaceFile> cache;
  const std::string face = FaceName(logfont);
  const bool italic = logfont.lfItalic != 0;
  // The key holds just the LOGFONTA fields that affect the choice, so the same face at different
  // heights shares one entry.
  const auto key =
      std::make_tuple(face, static_cast<int>(logfont.lfWeight), italic, static_cast<int>(logfont.lfCharSet));
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  StartFontconfig();
  const bool japanese = logfont.lfCharSet == 128;
  FaceFile found;
  for (const std::string& family : SubstituteFamilies(face)) {
    FcPattern* match = Match(family, logfont.lfWeight, italic, japanese);
    if (match == nullptr) continue;
    // FcFontMatch may answer a missing family with some other font. Without this check the first
    // family would win even when absent, and the later ones would not be tried.
    const bool same = SameFamily(match, family);
    if (same) found = FileOf(match, logfont.lfWeight, italic);
    FcPatternDestroy(match);
    if (same) break;
  }
  // Here the nearest match is accepted whatever its family; an empty face name asks for
  // sans-serif.
  if (found.path.empty()) {
    const std::string name = Utf16ToUtf8(multibyte_to_wide(face.c_str(), static_cast<std::ptrdiff_t>(face.size())));
    if (FcPattern* match = Match(name.empty() ? std::string("sans-serif") : name, logfont.lfWeight, italic, japanese)) {
      found = FileOf(match, logfont.lfWeight, italic);
      FcPatternDestroy(match);
    }
  }
  // A failed lookup is cached too, so an empty path is not searched for again.
  cache.emplace(key, found);
  return found;
}

}  // namespace sorvane::font
