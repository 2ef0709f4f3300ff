// The enumerations of SpriteStudio project files and the texts they are written with. Each is read
// from its text by an exact, case-sensitive comparison; a text that matches none gives the
// enumeration's default (invalid, except for the interpolation, which falls back to none).
#pragma once

#include <string_view>

enum class SsPartKind : int { kInvalid = -1, kNull = 0, kNormal = 1, kText = 2, kInstance = 3 };
enum class SsSortMode : int { kInvalid = -1, kPrio = 0, kZ = 1 };
enum class SsBoundsKind : int {
  kInvalid = -1,
  kNone = 0,
  kQuad = 1,
  kAabb = 2,
  kCircle = 3,
  kCircleSmin = 4,
  kCircleSmax = 5,
};
enum class SsInheritMode : int { kInvalid = -1, kParent = 0, kSelf = 1 };
enum class SsAlphaBlend : int { kInvalid = -1, kMix = 0, kMul = 1, kAdd = 2, kSub = 3 };
enum class SsInterpolation : int {
  kInvalid = -1,
  kNone = 0,
  kLinear = 1,
  kHermite = 2,
  kBezier = 3,
  kAcceleration = 4,
  kDeceleration = 5,
};
enum class SsWrapMode : int { kInvalid = -1, kClamp = 0, kRepeat = 1, kMirror = 2 };
enum class SsFilterMode : int { kInvalid = -1, kNearest = 0, kLinear = 1 };

// The animated attributes of a part, also the index of a part's inherit rates.
enum class SsAttributeTag : int {
  kInvalid = -1,
  kCell = 0,  // cell reference
  kPosx,
  kPosy,
  kPosz,  // position
  kRotx,
  kRoty,
  kRotz,  // rotation in degrees
  kSclx,
  kScly,  // scale
  kAlph,  // opacity
  kPrio,  // drawing priority
  kFlph,
  kFlpv,  // flips
  kHide,  // hidden
  kVcol,  // vertex colour
  kVert,  // corner offsets
  kPvtx,
  kPvty,  // pivot offset
  kAncx,
  kAncy,  // anchor
  kSizx,
  kSizy,  // size
  kIflh,
  kIflv,  // image flips
  kUvtx,
  kUvty,  // texture offset
  kUvrz,  // texture rotation
  kUvsx,
  kUvsy,  // texture scale
  kBndr,  // bounding radius
  kUser,  // user data
};
constexpr int kSsAttributeTagCount = 31;

// The value an enumeration's text stands for (the default when it stands for none).
template <class E>
E SsEnumFromText(std::string_view text);
template <>
SsPartKind SsEnumFromText<SsPartKind>(std::string_view text);
template <>
SsSortMode SsEnumFromText<SsSortMode>(std::string_view text);
template <>
SsBoundsKind SsEnumFromText<SsBoundsKind>(std::string_view text);
template <>
SsInheritMode SsEnumFromText<SsInheritMode>(std::string_view text);
template <>
SsAlphaBlend SsEnumFromText<SsAlphaBlend>(std::string_view text);
template <>
SsInterpolation SsEnumFromText<SsInterpolation>(std::string_view text);
template <>
SsWrapMode SsEnumFromText<SsWrapMode>(std::string_view text);
template <>
SsFilterMode SsEnumFromText<SsFilterMode>(std::string_view text);
template <>
SsAttributeTag SsEnumFromText<SsAttributeTag>(std::string_view text);
