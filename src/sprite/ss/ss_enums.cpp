/*
 * Turns the words of a project file into enumeration values. Each specialisation of SsEnumFromText
 * owns a constant table, built once, and passes it to Lookup with the value to give when nothing
 * matches. The attribute tags go another way: their names stand in an array whose index is the
 * tag's value. Nothing here reports an unknown word, so a caller sees just the fallback.
 */
#include "sprite/ss/ss_enums.h"

#include <utility>

namespace {

// Walks the table in order and returns the first match. The array is taken by reference so that
// its length N is deduced, and a new row needs no count. Whole texts are compared, so "Null" and
// an empty text both miss "null" and give the fallback.
template <class E, std::size_t N>
E Lookup(const std::pair<const char*, E> (&table)[N], std::string_view text, E fallback) {
  for (const auto& [name, value] : table)
    if (text == name) return value;
  return fallback;
}

}  // namespace

// The header declares the general template without a body, so a new enumeration needs its own
// specialisation, declared there and defined here.
template <>
SsPartKind SsEnumFromText<SsPartKind>(std::string_view text) {
  using E = SsPartKind;
  static const std::pair<const char*, E> kTable[] = {{"invalid", E::kInvalid},
                                                     {"null", E::kNull},
                                                     {"normal", E::kNormal},
                                                     {"text", E::kText},
                                                     {"instance", E::kInstance}};
  // The word "invalid" and an unknown word end in the same value.
  return Lookup(kTable, text, E::kInvalid);
}

template <>
SsSortMode SsEnumFromText<SsSortMode>(std::string_view text) {
  using E = SsSortMode;
  static const std::pair<const char*, E> kTable[] = {{"invalid", E::kInvalid}, {"prio", E::kPrio}, {"z", E::kZ}};
  return Lookup(kTable, text, E::kInvalid);
}

template <>
SsBoundsKind SsEnumFromText<SsBoundsKind>(std::string_view text) {
  using E = SsBoundsKind;
  // Rows that begin alike, such as "circle" and "circle_smin", may stand in any order, since a
  // match needs equal length.
  static const std::pair<const char*, E> kTable[] = {{"invalid", E::kInvalid},
                                                     {"none", E::kNone},
                                                     {"quad", E::kQuad},
                                                     {"aabb", E::kAabb},
                                                     {"circle", E::kCircle},
                                                     {"circle_smin", E::kCircleSmin},
                                                     {"circle_smax", E::kCircleSmax}};
  return Lookup(kTable, text, E::kInvalid);
}

template <>
SsInheritMode SsEnumFromText<SsInheritMode>(std::string_view text) {
  using E = SsInheritMode;
  static const std::pair<const char*, E> kTable[] = {
      {"invalid", E::kInvalid}, {"parent", E::kParent}, {"self", E::kSelf}};
  return Lookup(kTable, text, E::kInvalid);
}

template <>
SsAlphaBlend SsEnumFromText<SsAlphaBlend>(std::string_view text) {
  using E = SsAlphaBlend;
  static const std::pair<const char*, E> kTable[] = {
      {"invalid", E::kInvalid}, {"mix", E::kMix}, {"mul", E::kMul}, {"add", E::kAdd}, {"sub", E::kSub}};
  return Lookup(kTable, text, E::kInvalid);
}

template <>
SsInterpolation SsEnumFromText<SsInterpolation>(std::string_view text) {
  using E = SsInterpolation;
  static const std::pair<const char*, E> kTable[] = {
      {"invalid", E::kInvalid},          {"none", E::kNone},     {"linear", E::kLinear},
      {"hermite", E::kHermite},          {"bezier", E::kBezier}, {"acceleration", E::kAcceleration},
      {"deceleration", E::kDeceleration}};
  // Here the two cases differ: the word "invalid" gives kInvalid (-1), while an unknown or empty
  // text gives kNone (0).
  return Lookup(kTable, text, E::kNone);
}

template <>
SsWrapMode SsEnumFromText<SsWrapMode>(std::string_view text) {
  using E = SsWrapMode;
  static const std::pair<const char*, E> kTable[] = {
      {"invalid", E::kInvalid}, {"clamp", E::kClamp}, {"repeat", E::kRepeat}, {"mirror", E::kMirror}};
  return Lookup(kTable, text, E::kInvalid);
}

template <>
SsFilterMode SsEnumFromText<SsFilterMode>(std::string_view text) {
  using E = SsFilterMode;
  static const std::pair<const char*, E> kTable[] = {
      {"invalid", E::kInvalid}, {"nearest", E::kNearest}, {"linear", E::kLinear}};
  return Lookup(kTable, text, E::kInvalid);
}

template <>
SsAttributeTag SsEnumFromText<SsAttributeTag>(std::string_view text) {
  // The order must follow SsAttributeTag exactly, because the index is cast to the tag: "CELL" is
  // 0, "POSX" 1, "PRIO" 10 and "USER" 30. A new tag needs its name at the same position and a
  // higher kSsAttributeTagCount; raising the count alone leaves a null pointer at the end, which
  // the comparison below must not meet.
  static const char* const kNames[kSsAttributeTagCount] = {
      "CELL", "POSX", "POSY", "POSZ", "ROTX", "ROTY", "ROTZ", "SCLX", "SCLY", "ALPH", "PRIO",
      "FLPH", "FLPV", "HIDE", "VCOL", "VERT", "PVTX", "PVTY", "ANCX", "ANCY", "SIZX", "SIZY",
      "IFLH", "IFLV", "UVTX", "UVTY", "UVRZ", "UVSX", "UVSY", "BNDR", "USER"};
  for (int i = 0; i < kSsAttributeTagCount; ++i)
    if (text == kNames[i]) return static_cast<SsAttributeTag>(i);
  // No name stands for the invalid tag, so the text "invalid" arrives here like any unknown one.
  return SsAttributeTag::kInvalid;
}
