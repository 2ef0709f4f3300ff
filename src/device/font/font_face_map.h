// Face names as the content writes them (CP932: "ＭＳ ゴシック", "メイリオ", "Arial") mapped to the
// fonts installed here, found through fontconfig. The Japanese gothic faces become IPAGothic (fixed
// pitch) or IPAPGothic (proportional), the mincho faces IPAMincho or IPAPMincho, Arial becomes
// Liberation Sans or DejaVu Sans; any other face is fontconfig's best match for its name.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace sorvane::font {

struct FaceFile {
  std::string path;               // font file; empty when nothing at all was found
  int index = 0;                  // face index inside the file
  std::string family;             // the installed family chosen
  bool synthetic_bold = false;    // bold asked for, the face has none: thicken the outlines
  bool synthetic_italic = false;  // italic asked for, the face has none: slant the outlines
};

// The installed families tried for a face name, in order (UTF-8). Empty for names without a rule.
std::vector<std::string> SubstituteFamilies(const std::string& face_cp932);

// The font file for a description's face, weight, italic flag and character set (128 = Japanese).
FaceFile FindFaceFile(const LOGFONTA& logfont);
// Whether fontconfig knows a family of that name (UTF-8).
bool IsFamilyInstalled(const char* family_utf8);

}  // namespace sorvane::font
