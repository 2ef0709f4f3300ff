/*
 * Reads a material extension text into a list of entries, one for each texture or material opener.
 * CreateForMesh derives the text's path from the mesh's, and the base loader's Load then leads to
 * Parse. Parse takes the openers, BeginEntry adds an entry and reads its name, and ParseEntry
 * feeds the keywords after it to RunKeyword, which stores their values in that newest entry. A
 * handler that refuses a token returns false through Fail, which logs the message; that ends the
 * whole parse and leaves the entries read so far in the list, where FindEntry looks them up.
 */
#include "field/xfile_extend.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/files/file_access.h"

namespace {

// The messages of the material extension file (CP932); "%s" takes the offending token.
// ブレンドの指定が間違ってます。%s
constexpr const char* kBlendMessage =
    "\x83u\x83\x8C\x83\x93\x83h\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// レイヤーの指定が間違ってます。%s
constexpr const char* kLayerMessage =
    "\x83\x8C\x83\x43\x83\x84\x81["
    "\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// 名前の指定がありません。
constexpr const char* kNameMessage =
    "\x96\xBC\x91O\x82\xCC\x8Ew\x92\xE8\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// カリングの指定が間違ってます。%s
constexpr const char* kCullMessage =
    "\x83J\x83\x8A\x83\x93\x83O\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// 水面の指定が間違ってます。%s
constexpr const char* kWaterMessage =
    "\x90\x85\x96\xCA\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// Ｚバッファチェックの指定が間違ってます。%s
constexpr const char* kZEnableMessage =
    "\x82y\x83o\x83\x62\x83t\x83@\x83`"
    "\x83\x46\x83\x62\x83N\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// Ｚバッファ書き込みの指定が間違ってます。%s
constexpr const char* kZWriteMessage =
    "\x82y\x83o\x83\x62\x83t\x83@"
    "\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81"
    "\x42%s";
// 法線マップの指定が間違ってます。%s
constexpr const char* kNormalMapMessage =
    "\x96@\x90\xFC\x83}"
    "\x83\x62\x83v\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// キューブマップの指定が間違ってます。%s
constexpr const char* kCubeMapMessage =
    "\x83L\x83\x85\x81[\x83u\x83}"
    "\x83\x62\x83v\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// トランスの指定が間違ってます。%s
constexpr const char* kTransMessage =
    "\x83g\x83\x89\x83\x93\x83X\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// バンプの指定が間違ってます。%s
constexpr const char* kBumpMessage =
    "\x83o\x83\x93\x83v\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// スクロールの指定が間違ってます。%s
constexpr const char* kScrollMessage =
    "\x83X\x83N\x83\x8D\x81["
    "\x83\x8B\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// アニメーションの指定が間違ってます。%s
constexpr const char* kAnimeMessage =
    "\x83\x41\x83j\x83\x81\x81["
    "\x83V\x83\x87\x83\x93\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// 特殊な映り込み対象物の指定が間違ってます。%s
constexpr const char* kReflectCasterMessage =
    "\x93\xC1\x8E\xEA\x82\xC8\x89\x66\x82\xE8\x8D\x9E\x82\xDD\x91\xCE\x8F\xDB\x95\xA8\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A"
    "\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// マルチレイヤ－の指定が間違ってます。%s
constexpr const char* kMultiMessage =
    "\x83}\x83\x8B\x83`\x83\x8C\x83\x43\x83\x84\x81|"
    "\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// Ｚバイアスの指定が間違ってます。%s
constexpr const char* kZBiasMessage =
    "\x82y\x83o\x83\x43\x83\x41\x83X\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81"
    "\x42%s";
// トレースの指定が間違ってます。%s
constexpr const char* kTraceMessage =
    "\x83g\x83\x8C\x81[\x83X\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%s";
// キャスターの指定が間違ってます。%s
constexpr const char* kCasterMessage =
    "\x83L\x83\x83\x83X\x83^\x81[\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%"
    "s";
// レシーバーの指定が間違ってます。%s
constexpr const char* kReceiverMessage =
    "\x83\x8C\x83V\x81[\x83o\x81[\x82\xCC\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xDC\x82\xB7\x81\x42%"
    "s";

// The most frame slots "@anime" makes.
constexpr std::int32_t kMaxAnimeFrames = 1024;

void SetFlag(std::uint32_t& flags, std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

}  // namespace

CXFileExtend::CXFileExtend() : CTextLoader("CXFileExtend") {}

CXFileExtend::~CXFileExtend() = default;

// The caller owns the object returned. Load's result is not passed on: a text that stops at an
// error still gives an object, holding the entries up to and including the one being read. Null
// means that there was no mesh path or that no text was found.
CXFileExtend* CXFileExtend::CreateForMesh(const char* mesh_path) {
  if (!mesh_path) return nullptr;
  std::string path = mesh_path;
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  // Only a dot after the last separator starts an extension: field/mesh.x becomes field/mesh.txt,
  // while field.v2/mesh becomes field.v2/mesh.txt.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  path += ".txt";
  if (!LocateFileW(path)) return nullptr;
  auto* extension = new CXFileExtend;
  extension->Load(path);
  return extension;
}

// Each pass handles one whole entry: ParseEntry returns either at the end of the text or with the
// next opener pushed back, which NextToken in the loop header then delivers. A text without tokens
// is accepted and adds no entries.
bool CXFileExtend::Parse(const char* first) {
  for (const char* token = first; token; token = NextToken()) {
    const text_keyword_t keyword = FindTextKeyword(token);
    std::int32_t kind;
    if (keyword == text_keyword_t::texture) {
      kind = kMaterialEntryTexture;
    } else if (keyword == text_keyword_t::material) {
      kind = kMaterialEntryMaterial;
    } else {
      return Fail(kTextDataMessage);
    }
    if (!BeginEntry(kind) || !ParseEntry()) return false;
  }
  return true;
}

// The entry is added before its name is read, so a missing name leaves a nameless entry at the end
// of the list.
bool CXFileExtend::BeginEntry(std::int32_t kind) {
  SXFileMaterialEntry& entry = entries.emplace_back();
  entry.kind = kind;
  const char* name = NextToken();
  // This message has no %s, so the token that Fail passes along is not printed.
  if (!name) return Fail(kNameMessage);
  entry.name = name;
  return true;
}

bool CXFileExtend::ParseEntry() {
  while (const char* token = NextToken()) {
    const text_keyword_t keyword = FindTextKeyword(token);
    if (keyword == text_keyword_t::texture || keyword == text_keyword_t::material) {
      PushBack();
      return true;
    }
    if (!RunKeyword(keyword, entries.back())) return false;
  }
  return true;
}

// Both the kind and the name must match, and the first entry in file order wins, so a later
// duplicate is not reached. The pointer leads into entries and is good only while that entry stays
// in place.
const SXFileMaterialEntry* CXFileExtend::FindEntry(std::int32_t kind, std::string_view name) const {
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const SXFileMaterialEntry& e) {
    return e.kind == kind && EqualsIgnoringCase(e.name, name);
  });
  return it == entries.end() ? nullptr : &*it;
}

// A missing token finds no value, just as a wrong word does, so both end in the message and out
// keeps its old value.
bool CXFileExtend::SetFromWord(std::int32_t* out, std::initializer_list<text_word_value_t> words, const char* message) {
  const std::optional<std::int32_t> value = FindWordValue(NextToken(), words);
  if (!value) return Fail(message);
  *out = *value;
  return true;
}

bool CXFileExtend::RunKeyword(text_keyword_t keyword, SXFileMaterialEntry& entry) {
  using K = text_keyword_t;
  namespace flag = material_flag;
  std::int32_t n = 0;
  float r = 0.0f;
  switch (keyword) {
    case K::blend: {
      const K word = FindTextKeyword(NextToken());
      // The blend words stand together in text_keyword_t, so the distance from blend_none is the
      // stored value: blend_copy gives 1 and blend_sub 14. Moving or inserting a word there
      // changes the stored numbers. A missing or unknown word is -1, below the range, and is
      // refused.
      if (word < K::blend_none || word > K::blend_sub) return Fail(kBlendMessage);
      entry.blend = static_cast<std::int32_t>(word) - static_cast<std::int32_t>(K::blend_none);
      return true;
    }
    case K::layer:
      // The cast makes a negative number huge, -1 becoming 4294967295, so one comparison keeps the
      // layer within 0 to 15. ReadInt has to come first, since n is 0 until it succeeds.
      if (!ReadInt(&n) || static_cast<std::uint32_t>(n) >= 16) return Fail(kLayerMessage);
      entry.layer = n;
      return true;
    case K::zenable:
      return SetFromWord(&entry.depth_test, {{K::word_true, 1}, {K::word_false, 0}, {K::word_usew, 2}},
                         kZEnableMessage);
    case K::zwrite:
      return SetFromWord(&entry.depth_write, {{K::word_true, 1}, {K::word_false, 0}, {K::word_only, 2}},
                         kZWriteMessage);
    case K::cull:
      return SetFromWord(
          &entry.culling,
          {{K::blend_none, 1}, {K::cull_cw, 2}, {K::cull_ccw, 3}, {K::cull_cw_ccw, 12}, {K::cull_ccw_cw, 13}},
          kCullMessage);
    case K::poket:
      // kPlain goes off for poket, clip and trans alike, but none of them clears another's bit, so
      // an entry that names several keeps several.
      entry.flags = (entry.flags & ~flag::kPlain) | flag::kPocket;
      return true;
    case K::clip:
      entry.flags = (entry.flags & ~flag::kPlain) | flag::kClip;
      return true;
    case K::trans:
      return ReadTrans(entry);
    case K::water:
      return ReadWater(entry);
    case K::reflect:
      entry.flags |= flag::kReflect;
      return true;
    case K::reflect_caster:
      if (!ReadInt(&n)) return Fail(kReflectCasterMessage);
      entry.flags |= n != 0 ? flag::kReflectionOnly : flag::kNotReflected;
      return true;
    case K::bump:
    case K::bumpmap: {
      entry.flags |= flag::kBump;
      const char* name = ReadName();
      if (!name) return Fail(kBumpMessage);
      entry.bump_map.name = name;
      // The text may end here or go on with a directive, and the entry then keeps the value it
      // had. A token of another kind is an error.
      const optional_t value = ReadOptionalInt(&n);
      if (value == optional_t::wrong) return Fail(kBumpMessage);
      if (value == optional_t::read) entry.bump_map.value = n;
      return true;
    }
    case K::cubemap: {
      entry.flags |= flag::kCubeMap;
      const char* name = ReadName();
      if (!name) return Fail(kCubeMapMessage);
      entry.cube_map.name = name;
      return true;
    }
    case K::normalmap: {
      entry.flags |= flag::kNormalMap;
      const char* name = ReadName();
      if (!name) return Fail(kNormalMapMessage);
      entry.normal_map.name = name;
      const optional_t value = ReadOptionalReal(&r);
      if (value == optional_t::wrong) return Fail(kNormalMapMessage);
      if (value == optional_t::read) entry.normal_map.value = r;
      return true;
    }
    case K::multi_layer: {
      entry.flags |= flag::kMulti;
      const char* name = ReadName();
      if (!name) return Fail(kMultiMessage);
      entry.second_layer.name = name;
      // The values fill from the front: two numbers set the first two and leave the rest as they
      // were.
      for (float& value : entry.second_layer.values) {
        const optional_t read = ReadOptionalReal(&r);
        if (read == optional_t::wrong) return Fail(kMultiMessage);
        if (read == optional_t::ended) break;
        value = r;
      }
      return true;
    }
    case K::scroll:
      return ReadScroll(entry);
    case K::anime:
      return ReadAnime(entry);
    case K::caster:
      if (!ReadInt(&n)) return Fail(kCasterMessage);
      SetFlag(entry.flags, flag::kCaster, n != 0);
      return true;
    case K::receiver:
      if (!ReadInt(&n)) return Fail(kReceiverMessage);
      SetFlag(entry.flags, flag::kReceiver, n != 0);
      return true;
    case K::zbias:
      if (!ReadReal(&r)) return Fail(kZBiasMessage);
      // Numbers out of range are limited, not refused: 20 is stored as 16 and -3 as 0.
      entry.depth_bias = std::clamp(r, 0.0f, 16.0f);
      return true;
    case K::trace:
      // All three numbers are required, in this order: 1 0 1 sets the first and third bits and
      // clears the second.
      for (const std::uint32_t bit : {flag::kTrace1, flag::kTrace2, flag::kTrace3}) {
        if (!ReadInt(&n)) return Fail(kTraceMessage);
        SetFlag(entry.flags, bit, n != 0);
      }
      return true;
    case K::effect_only:
      entry.flags |= flag::kEffectOnly;
      return true;
    case K::normal_light:
      entry.flags |= flag::kNormalLight;
      return true;
    case K::fog_disable:
      entry.flags |= flag::kFogDisable;
      return true;
    case K::light_disable:
      entry.flags |= flag::kLightDisable;
      return true;
    // Openers do not get here, because ParseEntry pushes them back first. Unknown words do, and so
    // do value words standing where a keyword belongs and the directives of the field definition
    // file.
    default:
      return Fail(kTextDataMessage);
  }
}

// The three arguments are optional but go by position: each is asked for only after the one before
// it was read, so a level cannot be given without a strength. The bare keyword changes only the
// flags.
bool CXFileExtend::ReadTrans(SXFileMaterialEntry& entry) {
  entry.flags = (entry.flags & ~material_flag::kPlain) | material_flag::kTrans;
  float strength = 0.0f;
  optional_t read = ReadOptionalReal(&strength);
  if (read == optional_t::wrong) return Fail(kTransMessage);
  if (read == optional_t::ended) return true;
  entry.trans_strength = strength;
  std::int32_t level = 0;
  read = ReadOptionalInt(&level);
  if (read == optional_t::wrong) return Fail(kTransMessage);
  if (read == optional_t::ended) return true;
  // The level is written on a scale of 255 and stored as a fraction: 51 gives 0.2. It is not
  // limited, so 510 gives 2.0.
  entry.trans_level = static_cast<float>(level) / 255.0f;
  std::int32_t value = 0;
  read = ReadOptionalInt(&value);
  if (read == optional_t::wrong) return Fail(kTransMessage);
  if (read == optional_t::read) entry.trans_value = value;
  return true;
}

// Each water line starts afresh: without arguments it gives 0.06 and 0.02 with kWaterBelow set. A
// single 0.1 replaces the first value only, while 0.1 0 also stores 0 as the second and clears
// kWaterBelow.
bool CXFileExtend::ReadWater(SXFileMaterialEntry& entry) {
  entry.flags |= material_flag::kWater | material_flag::kWaterBelow;
  entry.water = {0.06f, 0.02f};
  for (std::size_t i = 0; i < entry.water.size(); ++i) {
    float value = 0.0f;
    const optional_t read = ReadOptionalReal(&value);
    if (read == optional_t::wrong) return Fail(kWaterMessage);
    if (read == optional_t::ended) break;
    entry.water[i] = value;
    // The second value says whether the water is also seen from below.
    if (i == 1) SetFlag(entry.flags, material_flag::kWaterBelow, value != 0.0f);
  }
  return true;
}

bool CXFileExtend::ReadScroll(SXFileMaterialEntry& entry) {
  std::int32_t mode = 0;
  // Modes 0, 1 and 2 pass, and the cast turns negative numbers into ones far above 2. The mode is
  // required; the values after it may stop early, and the remaining places of entry.scroll then
  // stay as they were.
  if (!ReadInt(&mode) || static_cast<std::uint32_t>(mode) >= 3) return Fail(kScrollMessage);
  entry.scroll_mode = mode;
  for (float& value : entry.scroll) {
    float r = 0.0f;
    const optional_t read = ReadOptionalReal(&r);
    if (read == optional_t::wrong) return Fail(kScrollMessage);
    if (read == optional_t::ended) break;
    value = r;
  }
  return true;
}

bool CXFileExtend::ReadAnime(SXFileMaterialEntry& entry) {
  // A frame list needs a count of zero or more; past 1,024 frames the count is taken as a mistake
  // rather than allocated.
  std::int32_t count = 0;
  if (!ReadInt(&count) || count < 0 || count > kMaxAnimeFrames) return Fail(kAnimeMessage);
  float interval = 0.0f;
  if (!ReadReal(&interval)) return Fail(kAnimeMessage);
  // Both numbers are checked before the entry is touched. The old list is replaced by count
  // default-made references, so a count of 0 empties it; no texture is put into the slots here.
  entry.anime_frames.assign(static_cast<std::size_t>(count), D3DTextureRef());
  entry.anime_interval = interval;
  return true;
}
