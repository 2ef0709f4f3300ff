// Material extension files: entries, every keyword's effect on the last entry, the messages of the
// refused ones, and the records' copies of their textures.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "field/material_extend.h"
#include "field_test_support.h"

namespace {

using fieldtest::MaterialReader;
namespace flag = material_flag;

// The one entry of "@texture t" followed by `keywords`.
struct ParsedExtend {
  // What the reader answered for the whole text; false once a keyword is refused.
  bool accepted;
  // A copy, since the reader ends with ParseEntry. It is filled for refused text too, with
  // whatever was set before the failure.
  SXFileMaterialEntry entry;
  std::u16string line;
};
ParsedExtend ParseEntry(const std::string& keywords) {
  // A new reader for each call, so no entry or message carries over from one case to the next.
  MaterialReader reader;
  const bool accepted = reader.ParseText("@texture t " + keywords);
  EXPECT_EQ(reader.entries.size(), 1u) << keywords;
  // The check above only reports and lets the function go on, so an empty list must be handled
  // here: back() on it would be undefined.
  return {accepted, reader.entries.empty() ? SXFileMaterialEntry() : reader.entries.back(), reader.Line()};
}

TEST(MaterialExtend, AnEntryStartsWithTheDefaults) {
  const ParsedExtend p = ParseEntry("");
  ASSERT_TRUE(p.accepted);
  const SXFileMaterialEntry& e = p.entry;
  EXPECT_EQ(e.kind, kMaterialEntryTexture);
  EXPECT_EQ(e.name, "t");
  EXPECT_EQ(e.blend, 1);
  EXPECT_EQ(e.layer, 0);
  // Three bits are on from the start. The cases below show 0x1 giving way to @trans, @poket or
  // @clip, 0x1000 cleared by "@caster 0" and 0x2000 by "@receiver 0".
  EXPECT_EQ(e.flags, 0x3001u);
  // None of the words tested for @zenable, @zwrite and @cull gives this number, so an entry that
  // lacks the keyword can be told from one that has it.
  EXPECT_EQ(e.depth_test, 0x7FFFFFFF);
  EXPECT_EQ(e.depth_write, 0x7FFFFFFF);
  EXPECT_EQ(e.culling, 0x7FFFFFFF);
  EXPECT_EQ(e.bump_map.value, 255);
  EXPECT_EQ(e.second_layer.values, (std::array<float, 2>{1.0f, 1.0f}));
  // A bare @trans leaves this strength and the level below as they are.
  EXPECT_FLOAT_EQ(e.trans_strength, 4.0f);
  EXPECT_FLOAT_EQ(e.trans_level, 0.4f);
  EXPECT_EQ(e.water, (std::array<float, 2>{0.06f, 0.02f}));
  EXPECT_TRUE(e.anime_frames.empty());
  EXPECT_EQ(e.cube_map.value, nullptr);
}

TEST(MaterialExtend, KeywordsSetTheFlagsOfTheLastEntry) {
  struct Case {
    const char* keywords;
    // The whole flag word, not just the keyword's own bit, so a keyword that disturbs another bit
    // fails. @trans, for example, takes 0x1 away and adds 0x8: 0x3001 becomes 0x3008. @reflect
    // only adds 0x20 and gives 0x3021.
    std::uint32_t flags;
  };
  // Repeated keywords differ in how they combine. "@reflect_caster 1" adds 0x200 and
  // "@reflect_caster 0" adds 0x400, and neither removes the other, so both give 0x600. @caster and
  // @trace rewrite their bits: a later nonzero value sets 0x1000 again, and "@trace 0 0 0" clears
  // all three. For @water, a second argument of 0 leaves kWaterBelow off, and a bare @water
  // afterwards turns it on.
  const Case cases[] = {
      {"@trans", 0x3008},
      {"@poket", 0x3002},
      {"@clip", 0x3004},
      {"@water", 0x3001 | flag::kWater | flag::kWaterBelow},
      {"@water 0.1 0", 0x3001 | flag::kWater},
      {"@water 0.1 0 @water", 0x3001 | flag::kWater | flag::kWaterBelow},
      {"@reflect", 0x3021},
      {"@reflect_caster 1", 0x3201},
      {"@reflect_caster 0", 0x3401},
      {"@reflect_caster 1 @reflect_caster 0", 0x3601},
      {"@bump b", 0x3081},
      {"@bumpmap b 3", 0x3081},
      {"@cubemap c", 0x3801},
      {"@normalmap n", 0x3101},
      {"@multi m", 0x3041},
      {"@caster 0", 0x2001},
      {"@caster 0 @caster 5", 0x3001},
      {"@receiver 0", 0x1001},
      {"@trace 1 0 1", 0xA3001},
      {"@trace 1 1 1 @trace 0 0 0", 0x3001},
      {"@effect_only", 0x7001},
      {"@normal_light", 0xB001},
      {"@fog_disable", 0x13001},
      {"@light_disable", 0x103001},
  };
  for (const Case& c : cases) {
    const ParsedExtend p = ParseEntry(c.keywords);
    EXPECT_TRUE(p.accepted) << c.keywords;
    EXPECT_EQ(p.entry.flags, c.flags) << c.keywords << std::hex << " got 0x" << p.entry.flags;
  }
}

TEST(MaterialExtend, KeywordsStoreTheirArguments) {
  ParsedExtend p = ParseEntry("@trans");
  EXPECT_FLOAT_EQ(p.entry.trans_strength, 4.0f);
  EXPECT_FLOAT_EQ(p.entry.trans_level, 0.4f);
  EXPECT_EQ(p.entry.trans_value, 0);

  p = ParseEntry("@trans 2 128 5");
  EXPECT_FLOAT_EQ(p.entry.trans_strength, 2.0f);
  // The level is written in the file as 0 to 255 and stored as a fraction: 128 / 255 = 0.501961.
  EXPECT_NEAR(p.entry.trans_level, 0.501961f, 1e-6f);
  EXPECT_EQ(p.entry.trans_value, 5);

  p = ParseEntry("@trans 2 @reflect");  // a directive ends the optional arguments
  EXPECT_FLOAT_EQ(p.entry.trans_strength, 2.0f);
  EXPECT_FLOAT_EQ(p.entry.trans_level, 0.4f);
  // @reflect is still obeyed after ending the arguments of @trans: 0x3008 with 0x20 added.
  EXPECT_EQ(p.entry.flags, 0x3028u);

  p = ParseEntry("@water 0.1");
  EXPECT_EQ(p.entry.water, (std::array<float, 2>{0.1f, 0.02f}));
  // The second value was left out and keeps its default of 0.02, which isn't 0, so the flag is
  // set.
  EXPECT_NE(p.entry.flags & flag::kWaterBelow, 0u);
  p = ParseEntry("@water 0.1 0.5");
  EXPECT_EQ(p.entry.water, (std::array<float, 2>{0.1f, 0.5f}));

  // The bias is held to 0..16 rather than refused: 20 becomes 16 and -3 becomes 0, while 2.5
  // passes unchanged.
  EXPECT_FLOAT_EQ(ParseEntry("@zbias 20").entry.depth_bias, 16.0f);
  EXPECT_FLOAT_EQ(ParseEntry("@zbias -3").entry.depth_bias, 0.0f);
  EXPECT_FLOAT_EQ(ParseEntry("@zbias 2.5").entry.depth_bias, 2.5f);

  p = ParseEntry("@scroll 1 0.5");
  EXPECT_EQ(p.entry.scroll_mode, 1);
  // Values left out of @scroll stay 0.
  EXPECT_EQ(p.entry.scroll, (std::array<float, 3>{0.5f, 0.0f, 0.0f}));
  p = ParseEntry("@scroll 2 1 2 3");
  EXPECT_EQ(p.entry.scroll, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));

  p = ParseEntry("@anime 4 0.1");
  // Parsing only makes room for the frames: each of the four starts as an empty reference.
  EXPECT_EQ(p.entry.anime_frames.size(), 4u);
  for (const D3DTextureRef& frame : p.entry.anime_frames) EXPECT_EQ(frame, nullptr);
  EXPECT_FLOAT_EQ(p.entry.anime_interval, 0.1f);
  // The limits of the count: 0 is accepted and gives no frames, and 1024 still passes. The refused
  // cases further down have -1 and 2000.
  EXPECT_EQ(ParseEntry("@anime 0 0.1").entry.anime_frames.size(), 0u);
  EXPECT_EQ(ParseEntry("@anime 1024 0.1").entry.anime_frames.size(), 1024u);

  // Four texture keywords in a row: each must take its own name and numbers and stop at the next
  // directive. The first name is in double-byte characters and must come through byte for byte.
  p = ParseEntry("@bump \x83\x6F\x83\x93\x83\x76.bmp 40 @normalmap n.bmp 0.5 @multi m.bmp 2 3 @cubemap c.bmp");
  EXPECT_EQ(p.entry.bump_map.name, "\x83\x6F\x83\x93\x83\x76.bmp");
  EXPECT_EQ(p.entry.bump_map.value, 40);
  EXPECT_EQ(p.entry.normal_map.name, "n.bmp");
  EXPECT_FLOAT_EQ(p.entry.normal_map.value, 0.5f);
  EXPECT_EQ(p.entry.second_layer.name, "m.bmp");
  EXPECT_EQ(p.entry.second_layer.values, (std::array<float, 2>{2.0f, 3.0f}));
  EXPECT_EQ(p.entry.cube_map.name, "c.bmp");

  // The words ignore case, and each keyword has its own list: "usew" belongs to @zenable and
  // "only" to @zwrite, and the refused cases show each failing with the other.
  p = ParseEntry("@layer 15 @zenable USEW @zwrite only @cull ccw_cw");
  EXPECT_EQ(p.entry.layer, 15);
  EXPECT_EQ(p.entry.depth_test, 2);
  EXPECT_EQ(p.entry.depth_write, 2);
  EXPECT_EQ(p.entry.culling, 13);
  EXPECT_EQ(ParseEntry("@zenable false").entry.depth_test, 0);
  EXPECT_EQ(ParseEntry("@zwrite True").entry.depth_write, 1);
  EXPECT_EQ(ParseEntry("@cull none").entry.culling, 1);
  EXPECT_EQ(ParseEntry("@cull cw_ccw").entry.culling, 12);
}

TEST(MaterialExtend, BlendWordsGiveTheirValues) {
  // A word's place in this array is its blend value, counted from 0: "copy" is 1, the default, and
  // "alpha" is 9. Moving a word changes what the loop expects, and the loop's 15 must match the
  // length.
  const char* words[] = {"none",   "copy",  "copya",  "copym",  "mask", "step", "multi", "anti",
                         "alpha0", "alpha", "alpha2", "alpha3", "add0", "add",  "sub"};
  for (int value = 0; value < 15; ++value)
    EXPECT_EQ(ParseEntry(std::string("@blend ") + words[value]).entry.blend, value) << words[value];
  EXPECT_EQ(ParseEntry("@BLEND Alpha").entry.blend, 9);
}

TEST(MaterialExtend, RefusedKeywordsPrintTheirMessageWithTheToken) {
  struct Case {
    const char* keywords;
    // The part after the common prefix, ending with the token that was refused, or with "null"
    // where the text ran out. In "@scroll 1 x" that is x and not the valid 1. A directive in place
    // of a name is refused as well, so "@bump @reflect" reports @reflect.
    std::u16string message;
  };
  const Case cases[] = {
      {"@layer 16", u"レイヤーの指定が間違ってます。16"},
      {"@layer -1", u"レイヤーの指定が間違ってます。-1"},
      {"@layer x", u"レイヤーの指定が間違ってます。x"},
      {"@layer", u"レイヤーの指定が間違ってます。null"},
      {"@scroll 3", u"スクロールの指定が間違ってます。3"},
      {"@scroll -1", u"スクロールの指定が間違ってます。-1"},
      {"@scroll 1 x", u"スクロールの指定が間違ってます。x"},
      {"@anime 4", u"アニメーションの指定が間違ってます。null"},
      {"@anime 2000 0.1", u"アニメーションの指定が間違ってます。2000"},
      {"@anime -1 0.1", u"アニメーションの指定が間違ってます。-1"},
      {"@blend cw", u"ブレンドの指定が間違ってます。cw"},
      {"@blend", u"ブレンドの指定が間違ってます。null"},
      {"@cull copy", u"カリングの指定が間違ってます。copy"},
      {"@zenable only", u"Ｚバッファチェックの指定が間違ってます。only"},
      {"@zwrite usew", u"Ｚバッファ書き込みの指定が間違ってます。usew"},
      {"@water x", u"水面の指定が間違ってます。x"},
      {"@trans x", u"トランスの指定が間違ってます。x"},
      {"@trans 1 .5", u"トランスの指定が間違ってます。.5"},
      {"@bump @reflect", u"バンプの指定が間違ってます。@reflect"},
      {"@bumpmap b x", u"バンプの指定が間違ってます。x"},
      {"@normalmap", u"法線マップの指定が間違ってます。null"},
      {"@cubemap @clip", u"キューブマップの指定が間違ってます。@clip"},
      {"@multi m 1 x", u"マルチレイヤ－の指定が間違ってます。x"},
      {"@reflect_caster x", u"特殊な映り込み対象物の指定が間違ってます。x"},
      {"@zbias x", u"Ｚバイアスの指定が間違ってます。x"},
      {"@trace 1 1", u"トレースの指定が間違ってます。null"},
      {"@caster", u"キャスターの指定が間違ってます。null"},
      {"@receiver y", u"レシーバーの指定が間違ってます。y"},
      {"@camera 1 2 3 4 5 6", u"拡張データの記述が間違ってます。@camera"},
      {"alpha", u"拡張データの記述が間違ってます。alpha"},
      {"@unknown", u"拡張データの記述が間違ってます。@unknown"},
  };
  for (const Case& c : cases) {
    const ParsedExtend p = ParseEntry(c.keywords);
    EXPECT_FALSE(p.accepted) << c.keywords;
    // The whole line is compared, prefix included. The text of each case is a single line, hence
    // line(1).
    EXPECT_EQ(p.line, u"CXFileExtend: error: file(*): line(1): " + c.message) << c.keywords;
  }
}

TEST(MaterialExtend, AFailureKeepsWhatWasSetBeforeIt) {
  const ParsedExtend trace = ParseEntry("@layer 3 @trace 1 1");
  EXPECT_FALSE(trace.accepted);
  EXPECT_EQ(trace.entry.layer, 3);
  // @trace sets its bits as it reads each argument: the first two are on although the third is
  // missing. Refused text therefore leaves a partly changed entry, and nothing is rolled back.
  EXPECT_EQ(trace.entry.flags, 0x3001u | flag::kTrace1 | flag::kTrace2);
  const ParsedExtend bump = ParseEntry("@bump");
  EXPECT_EQ(bump.entry.flags, 0x3081u);  // the flag comes before the arguments
}

TEST(MaterialExtend, EntriesOpenAndEndAtTheirKeywords) {
  MaterialReader reader;
  ASSERT_TRUE(
      reader.ParseText("// a mesh's materials\r\n"
                       "@TEXTURE wall.bmp @blend alpha\r\n"
                       "@Material \"stone floor\"  // spaces need quotes\r\n"
                       "  @layer 2\r\n"
                       "@texture @blend @layer 1\r\n"));
  // Stops the test here if the count is wrong, since the lines below index the entries.
  ASSERT_EQ(reader.entries.size(), 3u);
  EXPECT_EQ(reader.entries[0].kind, kMaterialEntryTexture);
  EXPECT_EQ(reader.entries[0].blend, 9);
  EXPECT_EQ(reader.entries[1].kind, kMaterialEntryMaterial);
  // The quotes hold the name together and aren't part of it.
  EXPECT_EQ(reader.entries[1].name, "stone floor");
  EXPECT_EQ(reader.entries[1].layer, 2);
  // "@texture" takes the next token as its name, whatever it is.
  EXPECT_EQ(reader.entries[2].name, "@blend");
  EXPECT_EQ(reader.entries[2].layer, 1);
  // Still the default: "@blend" was used up as the name, so it didn't act as a keyword and the
  // @layer after it was read as usual.
  EXPECT_EQ(reader.entries[2].blend, 1);
}

TEST(MaterialExtend, FilesThatOpenNoEntry) {
  // Empty text and text of comments alone are accepted, with no entry and no message.
  for (const std::string text : {"", "// nothing\n\n// at all"}) {
    MaterialReader reader;
    EXPECT_TRUE(reader.ParseText(text));
    EXPECT_TRUE(reader.entries.empty());
    EXPECT_TRUE(reader.lines.empty());
  }
  MaterialReader blend_first;
  // With no entry open there is nothing for @blend to change, so it gets the same message as an
  // unknown keyword.
  EXPECT_FALSE(blend_first.ParseText("@blend alpha"));
  EXPECT_EQ(blend_first.Line(), u"CXFileExtend: error: file(*): line(1): 拡張データの記述が間違ってます。@blend");
  MaterialReader no_name;
  EXPECT_FALSE(no_name.ParseText("@texture a\n@texture"));
  EXPECT_EQ(no_name.Line(), u"CXFileExtend: error: file(*): line(2): 名前の指定がありません。");
  // The second entry is already in the list when its name turns out to be missing, so a refused
  // file can leave an entry without a name.
  EXPECT_EQ(no_name.entries.size(), 2u);
}

TEST(MaterialExtend, FindEntryGivesTheFirstOfAKindIgnoringCase) {
  MaterialReader reader;
  ASSERT_TRUE(
      reader.ParseText("@material a.bmp @layer 1\n@texture A.BMP @layer 2\n@texture a.bmp @layer 3\n"
                       "@texture \x83\x41.bmp @layer 4\n"));
  const SXFileMaterialEntry* texture = reader.FindEntry(kMaterialEntryTexture, "a.Bmp");
  ASSERT_NE(texture, nullptr);
  // The layers tell the entries apart. Layer 1 has the same name but is a material, and layer 3
  // also matches but comes later, so 2 is the answer.
  EXPECT_EQ(texture->layer, 2);
  ASSERT_NE(reader.FindEntry(kMaterialEntryMaterial, "A.bmp"), nullptr);
  EXPECT_EQ(reader.FindEntry(kMaterialEntryMaterial, "A.bmp")->layer, 1);
  EXPECT_EQ(reader.FindEntry(kMaterialEntryMaterial, "b.bmp"), nullptr);
  // The trail byte of a double-byte name is no letter: ア (83 41) is not ャ (83 61).
  EXPECT_NE(reader.FindEntry(kMaterialEntryTexture, "\x83\x41.bmp"), nullptr);
  EXPECT_EQ(reader.FindEntry(kMaterialEntryTexture, "\x83\x61.bmp"), nullptr);
}

TEST(MaterialExtend, CopiesHoldTheirOwnTextureReferences) {
  D3DTexture* frame = new D3DTexture();
  SFieldMaterialExtend record;
  // Adopt takes over the reference that the new texture starts with instead of adding one, so the
  // count stays at 1 and the record now owns the texture.
  record.anime_frames.push_back(D3DTextureRef::Adopt(frame));
  record.anime_frames.emplace_back();
  record.bump_map.name = "bump.bmp";
  EXPECT_EQ(frame->RefCount(), 1u);
  {
    // The block ends the copy's life before the last check, which must find its reference given
    // back.
    SFieldMaterialExtend copy;
    // Assigns through the base type, so only the common part is copied. The frame is shared, not
    // duplicated: its count goes from 1 to 2, and the empty second frame is copied as empty.
    static_cast<SCommonMaterialExtend&>(copy) = record;
    EXPECT_EQ(frame->RefCount(), 2u);
    EXPECT_EQ(copy.bump_map.name, "bump.bmp");
    EXPECT_EQ(copy.anime_frames.size(), 2u);
    EXPECT_EQ(copy.draw_category, 1);
  }
  EXPECT_EQ(frame->RefCount(), 1u);
}

}  // namespace
