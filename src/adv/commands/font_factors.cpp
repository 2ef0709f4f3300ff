/*
 * Finds the factor of a font face by searching a fixed table for its exact name. CmdFont falls
 * back on it when the registry holds no usable factor for the face.
 */
#include "adv/commands/font_factors.h"

#include <cstring>

namespace {

// The name is matched byte for byte, so an entry must be written in the encoding callers pass.
struct FaceFactor {
  const char* face;  // CP932
  float factor;
};

// clang-format off
constexpr FaceFactor kFactors[] = {
    {"Cambria Math", 2.48f},
    {"Candara", 0.07f},
    {"Gabriola", 0.5f},
    {"Gadugi", -0.07f},
    {"Lucida Sans Unicode", 0.0f},
    {"Malgun Gothic", 0.16f},
    {"Microsoft Himalaya", -0.07f},
    {"Microsoft JhengHei", -0.07f},
    {"Microsoft New Tai Lue", 0.16f},
    {"Microsoft Sans Serif", 0.16f},
    {"Microsoft Tai Le", 0.16f},
    {"Microsoft YaHei", 0.16f},
    {"Microsoft YaHei UI", 0.21f},
    {"MS Reference Sans Serif", 0.16f},
    {"MV Boli", 0.0f},
    {"PMingLiU-ExtB", 0.0f},
    {"Sitka Banner", 0.38f},
    {"Sitka Display", 0.38f},
    {"Sitka Heading", 0.38f},
    {"Sitka Small", 0.43f},
    {"Sitka Subheading", 0.38f},
    {"Sitka Text", 0.38f},
    {"\x8c\xb9\x83\x6d\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e" " ExtraLight", 0.25f},
    {"\x8c\xb9\x83\x6d\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e" " Light", 0.2f},
    {"\x8c\xb9\x83\x6d\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e" " Normal", 0.2f},
    {"\x8c\xb9\x83\x6d\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e" " Regular", 0.2f},
    {"\x8c\xb9\x83\x6d\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e" " Medium", 0.25f},
    {"\x8c\xb9\x83\x6d\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e" " Bold", 0.3f},
    {"\x8c\xb9\x83\x6d\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e" " Heavy", 0.34f},
};
// clang-format on

}  // namespace

// Case counts: "Candara" gives 0.07, "candara" gives 0. A result of 0 does not prove that a face
// is unlisted, because "MV Boli" is listed with 0; a null name gives 0 too.
float FontFactorOfFace(const char* face) {
  if (!face) return 0.0f;
  for (const FaceFactor& f : kFactors)
    if (std::strcmp(f.face, face) == 0) return f.factor;
  return 0.0f;
}
