// The members each model object reads from its element, in the order the files hold them.
#include <tinyxml2.h>

#include <cstdlib>

#include "sprite/ss/ss_model.h"
#include "sprite/ss/ss_xml_archiver.h"

namespace {

// An absent element leaves `out` at its default, which for these members is the kInvalid value.
template <class E>
void ReadEnum(ISsXmlArchiver& ar, const char* name, E& out) {
  std::string text;
  if (ar.ReadText(name, text)) out = SsEnumFromText<E>(text);
}

// The object an index holds under a key, or null.
template <class Index>
auto Indexed(const Index& index, const std::string& key) -> typename Index::mapped_type {
  auto it = index.find(key);
  return it == index.end() ? nullptr : it->second;
}

// The current values go in first because the archiver leaves them alone when the element is
// absent. An element with fewer than two numbers sets both to 0.
void ReadVector2(ISsXmlArchiver& ar, const char* name, SsVector2& out) {
  float v[2] = {out.x, out.y};
  ar.ReadVector2(name, v);
  out = {v[0], v[1]};
}

}  // namespace

void SsProjectSettings::Serialize(ISsXmlArchiver& ar) {
  ar.ReadText("animeBaseDirectory", animeBaseDirectory);
  ar.ReadText("cellMapBaseDirectory", cellMapBaseDirectory);
  ar.ReadText("imageBaseDirectory", imageBaseDirectory);
  ar.ReadText("exportBaseDirectory", exportBaseDirectory);
  // Unlike the texts around it, an absent flag is written as false rather than left alone.
  ar.ReadBool("queryExportBaseDirectory", queryExportBaseDirectory);
  ReadEnum(ar, "wrapMode", wrapMode);
}

// Used for a pack's settings and for each animation's own. Absent integers become 0, while absent
// vectors and sort mode keep what they had.
void SsAnimationSettings::Serialize(ISsXmlArchiver& ar) {
  ar.ReadInt("fps", fps);
  ar.ReadInt("frameCount", frameCount);
  ReadVector2(ar, "canvasSize", canvasSize);
  ReadVector2(ar, "pivot", pivot);
  ReadEnum(ar, "sortMode", sortMode);
}

// Serialize overwrites just the rates that the file names, so these defaults remain for every
// other tag.
SsPart::SsPart() {
  inheritRates.fill(1.0f);
  for (SsAttributeTag tag : {SsAttributeTag::kFlph, SsAttributeTag::kFlpv, SsAttributeTag::kHide, SsAttributeTag::kIflh,
                             SsAttributeTag::kIflv})
    inheritRates[static_cast<int>(tag)] = 0.0f;
}

void SsPart::Serialize(ISsXmlArchiver& ar) {
  ar.ReadText("name", name);
  ar.ReadInt("arrayIndex", arrayIndex);
  ar.ReadInt("parentIndex", parentIndex);
  ReadEnum(ar, "type", type);
  ReadEnum(ar, "boundsType", boundsType);
  ReadEnum(ar, "inheritType", inheritType);
  ReadEnum(ar, "alphaBlendType", alphaBlendType);
  ar.ReadInt("show", show);
  ar.ReadInt("locked", locked);
  // Each child of "ineheritRates" (so spelled in the files) is named for a tag and holds its rate;
  // a child of another name is passed over.
  const tinyxml2::XMLElement* rates = SsChildArchiver(ar, "ineheritRates").Element();
  // Without the rates element the loop does not run and the constructor's defaults stay.
  for (const tinyxml2::XMLElement* e = rates ? rates->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    const SsAttributeTag tag = SsEnumFromText<SsAttributeTag>(e->Name());
    // Has to be skipped before the tag serves as an array index below.
    if (tag == SsAttributeTag::kInvalid) continue;
    const char* text = e->GetText();
    // A named tag without text sets its rate to 0, not back to the default.
    inheritRates[static_cast<int>(tag)] = text ? static_cast<float>(std::atof(text)) : 0.0f;
  }
}

void SsModel::Serialize(ISsXmlArchiver& ar) { ReadSsList(ar, "partList", "value", partList); }

void SsKeyframe::Serialize(ISsXmlArchiver& ar) {
  ar.ReadAttributeInt("time", time);  // a keyframe without a time stands at frame 0
  std::string text;
  if (ar.ReadAttributeText("ipType", text)) ipType = SsEnumFromText<SsInterpolation>(text);
  // Needs ipType read first. Other kinds leave the curve at zeros, as does a curve text with fewer
  // than four numbers.
  if (ipType == SsInterpolation::kHermite || ipType == SsInterpolation::kBezier) {
    float v[4] = {0, 0, 0, 0};
    // "1 2 3 4" gives startTime 1, startValue 2, endTime 3 and endValue 4.
    if (ar.ReadVector4("curve", v)) curve = {v[0], v[1], v[2], v[3], 0.0f, 0.0f};
  }
  // Without a "value" element the keyframe gets an empty value, and the readers of values fall
  // back to their defaults.
  value = ReadSsValue(SsChildArchiver(ar, "value").Element());
}

void SsAttribute::Serialize(ISsXmlArchiver& ar) {
  std::string text;
  if (ar.ReadAttributeText("tag", text)) tag = SsEnumFromText<SsAttributeTag>(text);
  ReadSsList(ar, "key", "", key);
  // Runs after the list is complete. The index holds plain pointers to keyframes owned by `key`,
  // so removing a keyframe or changing its time later means rebuilding the index.
  for (const auto& k : key) timeIndex[k->time] = k.get();
}

const SsKeyframe* SsAttribute::AtOrBefore(int frame) const {
  // upper_bound finds the first time above the frame, so the entry before it is the answer. With
  // keys at 0, 10 and 20, frame 10 gives the key at 10; frame -1 has none before it and gives
  // null.
  auto it = timeIndex.upper_bound(frame);
  return it == timeIndex.begin() ? nullptr : std::prev(it)->second;
}

const SsKeyframe* SsAttribute::After(int frame) const {
  // The same bound as in AtOrBefore, so for one frame the two calls give neighbouring keyframes.
  // With keys at 0, 10 and 20, frame 10 gives the key at 20 and frame 20 gives null.
  auto it = timeIndex.upper_bound(frame);
  return it == timeIndex.end() ? nullptr : it->second;
}

const SsKeyframe* SsAttribute::First() const { return timeIndex.empty() ? nullptr : timeIndex.begin()->second; }

// Only the name and the attributes come from the file; `part` and `parent` stay null until they
// are resolved.
void SsPartAnime::Serialize(ISsXmlArchiver& ar) {
  ar.ReadText("partName", partName);
  ReadSsList(ar, "attributes", "attribute", attributes);
}

void SsAnimation::Serialize(ISsXmlArchiver& ar) {
  ar.ReadText("name", name);
  // A named variable is needed because Serialize takes a non-const reference. When the element is
  // absent the child archiver holds null and its reads simply report failure.
  SsXmlIArchiver child = SsChildArchiver(ar, "settings");
  settings.Serialize(child);
  ReadSsList(ar, "partAnimes", "partAnime", partAnimes);
}

void SsCell::Serialize(ISsXmlArchiver& ar) {
  ar.ReadText("name", name);
  ReadVector2(ar, "pos", pos);
  ReadVector2(ar, "size", size);
  ReadVector2(ar, "pivot", pivot);
  ar.ReadBool("rotated", rotated);
}

void SsCellMap::Serialize(ISsXmlArchiver& ar) {
  ar.ReadText("name", name);
  ar.ReadText("imagePath", imagePath);
  ReadVector2(ar, "pixelSize", pixelSize);
  ar.ReadBool("overrideTexSettings", overrideTexSettings);
  ReadEnum(ar, "wrapMode", wrapMode);
  ReadEnum(ar, "filterMode", filterMode);
  ReadSsList(ar, "cells", "cell", cells);
}

// Reading a cell map fills `cells` but not this index, so the lookup gives null until the index is
// built. The pack and project lookups below depend on their indexes in the same way.
const SsCell* SsCellMap::FindCell(const std::string& name_key) const { return Indexed(cellIndex, name_key); }

void SsAnimePack::Serialize(ISsXmlArchiver& ar) {
  SsXmlIArchiver settings_ar = SsChildArchiver(ar, "settings");
  settings.Serialize(settings_ar);
  ar.ReadText("name", name);
  SsXmlIArchiver model_ar = SsChildArchiver(ar, "Model");
  Model.Serialize(model_ar);
  // The order of the names matters, as keyframes refer to cell maps by position in this list.
  ar.ReadTextList("cellmapNames", cellmapNames);
  ReadSsList(ar, "animeList", "anime", animeList);
}

const SsAnimation* SsAnimePack::FindAnimation(const std::string& name_key) const {
  return Indexed(animationIndex, name_key);
}

// Reads names only. The packs and cell maps behind them are loaded by LoadSsProject, which needs
// these settings and both lists filled first.
void SsProject::Serialize(ISsXmlArchiver& ar) {
  SsXmlIArchiver settings_ar = SsChildArchiver(ar, "settings");
  settings.Serialize(settings_ar);
  ar.ReadTextList("cellmapNames", cellmapNames);
  ar.ReadTextList("animepackNames", animepackNames);
}

const SsAnimePack* SsProject::FindAnimePack(const std::string& name_key) const {
  return Indexed(animePackIndex, name_key);
}
