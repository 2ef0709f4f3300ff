// The in-memory model of a SpriteStudio project: the project with its settings, its animation packs
// (model parts, animations, and per part and attribute the keyframes) and its cell maps (rectangles
// cut out of one picture). The file reader fills it; the shared project cache completes it with the
// name indexes, the resolved cross-references and the cell-map textures; the player reads it.
//
// Texts are CP932: element texts are converted from UTF-8 when read, XML attribute texts stay as
// stored. Each object owns what its lists hold.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/any.h"
#include "sprite/ss/ss_enums.h"

class D3DTexture;
class ISsXmlArchiver;

struct SsVector2 {
  float x = 0.0f, y = 0.0f;
};

struct SsProjectSettings {
  std::string animeBaseDirectory;
  std::string cellMapBaseDirectory;
  std::string imageBaseDirectory;
  std::string exportBaseDirectory;
  bool queryExportBaseDirectory = false;
  SsWrapMode wrapMode = SsWrapMode::kInvalid;

  void Serialize(ISsXmlArchiver& ar);
};

class SsAnimationSettings {
 public:
  virtual ~SsAnimationSettings() = default;
  void Serialize(ISsXmlArchiver& ar);

  int fps = 0;
  int frameCount = 0;
  SsSortMode sortMode = SsSortMode::kInvalid;
  SsVector2 canvasSize;
  SsVector2 pivot;
};

// One node of a pack's part hierarchy; the hierarchy is given by indices.
class SsPart {
 public:
  SsPart();
  virtual ~SsPart() = default;
  void Serialize(ISsXmlArchiver& ar);

  std::string name;
  int arrayIndex = 0;
  int parentIndex = 0;
  SsPartKind type = SsPartKind::kInvalid;
  SsBoundsKind boundsType = SsBoundsKind::kInvalid;
  SsInheritMode inheritType = SsInheritMode::kInvalid;
  SsAlphaBlend alphaBlendType = SsAlphaBlend::kInvalid;
  int show = 0;
  int locked = 0;
  // One rate per attribute tag: 1.0, except 0.0 for the flips, the image flips and HIDE.
  std::array<float, kSsAttributeTagCount> inheritRates{};
};

class SsModel {
 public:
  virtual ~SsModel() = default;
  void Serialize(ISsXmlArchiver& ar);

  std::vector<std::unique_ptr<SsPart>> partList;
};

// The curve of a hermite or bezier keyframe: the offsets of its two control points, then the key
// times of the two keyframes it runs between (filled when it is evaluated).
struct SsCurveParams {
  float startTime = 0.0f;
  float startValue = 0.0f;
  float endTime = 0.0f;
  float endValue = 0.0f;
  float startKeyTime = 0.0f;
  float endKeyTime = 0.0f;
};

class SsKeyframe {
 public:
  virtual ~SsKeyframe() = default;
  void Serialize(ISsXmlArchiver& ar);

  int time = 0;
  SsInterpolation ipType = SsInterpolation::kNone;
  SsCurveParams curve;
  any::CAny value;
};

// One animated attribute of one part: its keyframes in file order and an index by time (of equal
// times the later keyframe stays in the index).
class SsAttribute {
 public:
  virtual ~SsAttribute() = default;
  void Serialize(ISsXmlArchiver& ar);

  // The keyframe with the greatest time not above `frame`, or null.
  const SsKeyframe* AtOrBefore(int frame) const;
  // The keyframe with the smallest time above `frame`, or null.
  const SsKeyframe* After(int frame) const;
  // The keyframe of the smallest time, or null without keyframes.
  const SsKeyframe* First() const;

  SsAttributeTag tag = SsAttributeTag::kInvalid;
  std::vector<std::unique_ptr<SsKeyframe>> key;
  std::map<int, const SsKeyframe*> timeIndex;
};

class SsPartAnime {
 public:
  virtual ~SsPartAnime() = default;
  void Serialize(ISsXmlArchiver& ar);

  std::string partName;
  std::vector<std::unique_ptr<SsAttribute>> attributes;
  // Resolved by the project cache: the model part of the same name and the part animation of the
  // nearest animated ancestor.
  const SsPart* part = nullptr;
  const SsPartAnime* parent = nullptr;
};

class SsAnimation {
 public:
  virtual ~SsAnimation() = default;
  void Serialize(ISsXmlArchiver& ar);

  std::string name;
  // Set: the animation's own settings give the sort mode instead of the pack's. No file sets it.
  bool overrideSettings = false;
  SsAnimationSettings settings;
  std::vector<std::unique_ptr<SsPartAnime>> partAnimes;
};

class SsCell {
 public:
  virtual ~SsCell() = default;
  void Serialize(ISsXmlArchiver& ar);

  std::string name;
  SsVector2 pos;    // pixels, top left of the rectangle in the picture
  SsVector2 size;   // pixels
  SsVector2 pivot;  // from the cell's centre, in units of its size
  bool rotated = false;
};

class SsCellMap {
 public:
  virtual ~SsCellMap() = default;
  void Serialize(ISsXmlArchiver& ar);

  // The cell of a name key (the first of equal names), or null.
  const SsCell* FindCell(const std::string& name_key) const;

  std::string name;
  std::string imagePath;  // relative to the project's picture folder
  SsVector2 pixelSize;
  bool overrideTexSettings = false;
  SsWrapMode wrapMode = SsWrapMode::kInvalid;
  SsFilterMode filterMode = SsFilterMode::kInvalid;
  std::vector<std::unique_ptr<SsCell>> cells;

  // Filled by the project cache: the picture's texture, the factors that turn its pixel
  // coordinates into texture coordinates (0 without a texture), and the cells by name key.
  std::shared_ptr<D3DTexture> texture;
  float uFactor = 0.0f;
  float vFactor = 0.0f;
  std::unordered_map<std::string, const SsCell*> cellIndex;
};

class SsAnimePack {
 public:
  virtual ~SsAnimePack() = default;
  void Serialize(ISsXmlArchiver& ar);

  // The animation of a name key, or null.
  const SsAnimation* FindAnimation(const std::string& name_key) const;

  SsAnimationSettings settings;
  std::string name;
  SsModel Model;
  std::vector<std::string> cellmapNames;  // a cell keyframe's "mapId" indexes this list
  std::vector<std::unique_ptr<SsAnimation>> animeList;

  // Filled by the project cache: the cell map of each name of cellmapNames (null where none
  // matches) and the animations by name key.
  std::vector<const SsCellMap*> cellMaps;
  std::unordered_map<std::string, const SsAnimation*> animationIndex;
};

class SsProject {
 public:
  virtual ~SsProject() = default;
  void Serialize(ISsXmlArchiver& ar);

  // The path of anime pack (cell map) number i: the project folder, the base folder, the name;
  // empty past the end of the names.
  std::string AnimePackPath(std::size_t i) const;
  std::string CellMapPath(std::size_t i) const;
  // The pack of a name key, or null.
  const SsAnimePack* FindAnimePack(const std::string& name_key) const;

  SsProjectSettings settings;
  std::vector<std::string> cellmapNames;
  std::vector<std::string> animepackNames;
  std::vector<std::unique_ptr<SsAnimePack>> animeList;  // the packs that loaded, in name order
  std::vector<std::unique_ptr<SsCellMap>> cellList;     // the cell maps that loaded, likewise
  std::unordered_map<std::string, const SsAnimePack*> animePackIndex;
  // The project file's folder, up to and including its last separator (empty without one).
  std::string projectFolder;
};
