// Reading SpriteStudio files: the enumerations' texts, keyframes and their values, vectors, lists,
// inherit rates, files of the wrong kind, broken packs left out of a project, and the ".bpj"
// fallback of the project path.
#include <tinyxml2.h>

#include <cmath>

#include "sprite/ss/ss_xml_archiver.h"
#include "sprite/ss_test_support.h"

namespace ss_test {
namespace {

// Gives null when the text does not parse as an anime pack, so the tests check the result before
// they use it.
std::unique_ptr<SsAnimePack> ParsePack(const std::string& xml) { return ParseSsAnimePack(xml.data(), xml.size()); }

// The keyframes of the first attribute of the first part animation of a one-animation pack.
std::unique_ptr<SsAnimePack> PackWithKeys(const Texts& keys, const std::string& tag = "POSX") {
  return ParsePack(Pack("p", {Part("a", 0, -1)}, {Anime("A", {PartAnime("a", {Attr(tag, keys)}, false)})}));
}

// Nothing is checked on the way: the pack must be non-null and hold an animation, a part animation
// and an attribute. The reference points into the pack and dies with it.
const SsAttribute& FirstAttribute(const SsAnimePack& pack) { return *pack.animeList[0]->partAnimes[0]->attributes[0]; }

TEST(SsEnumText, MatchesTheExactTextOnly) {
  EXPECT_EQ(SsEnumFromText<SsInterpolation>("linear"), SsInterpolation::kLinear);
  // An unknown interpolation falls back to kNone, while the other enumerations tested here fall
  // back to kInvalid. For interpolation kInvalid comes only from its own text, as the next line
  // shows.
  EXPECT_EQ(SsEnumFromText<SsInterpolation>("Linear"), SsInterpolation::kNone);
  EXPECT_EQ(SsEnumFromText<SsInterpolation>("invalid"), SsInterpolation::kInvalid);
  EXPECT_EQ(SsEnumFromText<SsAlphaBlend>("add"), SsAlphaBlend::kAdd);
  EXPECT_EQ(SsEnumFromText<SsAlphaBlend>("Mix"), SsAlphaBlend::kInvalid);
  EXPECT_EQ(SsEnumFromText<SsBoundsKind>("circle_smax"), SsBoundsKind::kCircleSmax);
  EXPECT_EQ(SsEnumFromText<SsSortMode>("Z"), SsSortMode::kInvalid);
  EXPECT_EQ(SsEnumFromText<SsAttributeTag>("USER"), SsAttributeTag::kUser);
  EXPECT_EQ(SsEnumFromText<SsAttributeTag>("CELL"), SsAttributeTag::kCell);
  EXPECT_EQ(SsEnumFromText<SsAttributeTag>("posx"), SsAttributeTag::kInvalid);
}

// A curve is taken only when the interpolation is hermite or bezier and the text has exactly the
// four numbers it needs; otherwise its fields stay 0. The four keyframes go through these cases in
// turn: a full curve, a curve without ipType, a curve that is too short, and an ipType in the
// wrong case.
TEST(SsKeyframeReading, TimeInterpolationAndCurve) {
  auto pack = PackWithKeys({"<key ipType=\"hermite\"><curve>1 2 3 4</curve><value>5</value></key>",
                            "<key time=\"4\"><curve>1 2 3 4</curve><value>6</value></key>",
                            "<key time=\"8\" ipType=\"bezier\"><curve>1 2 3</curve><value>7</value></key>",
                            "<key time=\"9\" ipType=\"Linear\"><value>8</value></key>"});
  ASSERT_TRUE(pack);
  const auto& keys = FirstAttribute(*pack).key;
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0]->time, 0) << "a keyframe without a time stands at frame 0";
  EXPECT_EQ(keys[0]->ipType, SsInterpolation::kHermite);
  // The first of the four numbers becomes startTime and the last endValue.
  EXPECT_EQ(keys[0]->curve.startTime, 1.0f);
  EXPECT_EQ(keys[0]->curve.endValue, 4.0f);
  EXPECT_EQ(keys[1]->ipType, SsInterpolation::kNone) << "no ipType";
  EXPECT_EQ(keys[1]->curve.startTime, 0.0f) << "no curve without hermite or bezier";
  EXPECT_EQ(keys[2]->curve.startTime, 0.0f) << "three numbers are no curve";
  EXPECT_EQ(keys[3]->ipType, SsInterpolation::kNone);
}

TEST(SsKeyframeReading, ValuesBecomeRealsTextsOrMaps) {
  struct Case {
    const char* xml;
    int kind;
    float real;
    const char* text;
  };
  // A value is a real when it is an optional sign, digits and at most one point, so "+3." is 3. An
  // exponent, a letter or an inner space makes the whole text a string, and an empty value has no
  // kind at all.
  const Case cases[] = {{"12", any::CAny::KIND_REAL, 12.0f, ""}, {"-0.5", any::CAny::KIND_REAL, -0.5f, ""},
                        {"+3.", any::CAny::KIND_REAL, 3.0f, ""}, {"1e3", any::CAny::KIND_STRING, 0, "1e3"},
                        {"ab", any::CAny::KIND_STRING, 0, "ab"}, {"1 2", any::CAny::KIND_STRING, 0, "1 2"},
                        {"", any::CAny::KIND_NONE, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto pack = PackWithKeys({Key(0, c.xml)});
    ASSERT_TRUE(pack);
    const any::CAny& value = FirstAttribute(*pack).key[0]->value;
    ASSERT_EQ(value.kind(), c.kind);
    // The getters are dereferenced only under the matching kind, since each case fills just one of
    // real and text with a meaningful value.
    if (c.kind == any::CAny::KIND_REAL) {
      EXPECT_EQ(*value.get_real(), c.real);
    }
    if (c.kind == any::CAny::KIND_STRING) {
      EXPECT_EQ(*value.get_string(), c.text);
    }
  }
}

// Once a value has child elements its own text is dropped and the children become the members of a
// map, nested in the same way for the colour. Four children give three members because name occurs
// twice.
TEST(SsKeyframeReading, ChildrenMakeAMapAndBeatTheText) {
  auto pack =
      PackWithKeys({Key(0,
                        "ignored<mapId>1</mapId><name>arm</name><color><rgba>ff00ff00</rgba><rate>.5</rate></color>"
                        "<name>leg</name>")},
                   "CELL");
  ASSERT_TRUE(pack);
  const any::CAny& value = FirstAttribute(*pack).key[0]->value;
  ASSERT_TRUE(value.get_map());
  EXPECT_EQ(value.get_map()->size(), 3u);
  EXPECT_EQ(*value.member("mapId").get_real(), 1.0f);
  EXPECT_EQ(*value.member("name").get_string(), "leg") << "a later equal name replaces the earlier";
  EXPECT_EQ(*value.member("color").member("rgba").get_string(), "ff00ff00");
  EXPECT_EQ(*value.member("color").member("rate").get_real(), 0.5f);
}

// Read as numbers these colours would be damaged: a single-precision float turns 80808081 into
// 80808080 and 99999999 into 100000000, and 00000001 would lose its leading zeros. The rgba member
// must therefore stay a string even when it holds only digits.
TEST(SsKeyframeReading, AColourOfDigitsAloneKeepsEveryDigit) {
  for (const char* digits : {"80808081", "99999999", "00000001"}) {
    auto pack = PackWithKeys({Key(0, std::string("<color><rgba>") + digits + "</rgba><rate>1</rate></color>")}, "VCOL");
    ASSERT_TRUE(pack);
    const any::CAny& value = FirstAttribute(*pack).key[0]->value;
    ASSERT_NE(value.member("color").member("rgba").get_string(), nullptr) << digits;
    EXPECT_EQ(*value.member("color").member("rgba").get_string(), digits);
  }
}

// The key list keeps file order with both keys at time 5, while the time index holds one entry per
// time: 0, 5 and 9. Lookups go through the index, so time 6 finds key[2] and never key[1].
TEST(SsKeyframeReading, EqualTimesAreBothListedAndTheIndexKeepsTheLater) {
  auto pack = PackWithKeys({Key(0, "1"), Key(5, "2"), Key(5, "3"), Key(9, "4")});
  ASSERT_TRUE(pack);
  const SsAttribute& attribute = FirstAttribute(*pack);
  EXPECT_EQ(attribute.key.size(), 4u);
  EXPECT_EQ(attribute.timeIndex.size(), 3u);
  EXPECT_EQ(attribute.AtOrBefore(6), attribute.key[2].get());
  EXPECT_EQ(attribute.AtOrBefore(4), attribute.key[0].get());
  // After looks strictly later: asked for 5 it passes over the keys at 5 and gives the one at 9,
  // and from the last key on it gives null.
  EXPECT_EQ(attribute.After(5), attribute.key[3].get());
  EXPECT_EQ(attribute.After(9), nullptr);
  EXPECT_EQ(attribute.First(), attribute.key[0].get());
}

// AtOrBefore has no fallback to the first key, so a caller that plays frame 2 with a first key at
// 3 must be ready for null.
TEST(SsKeyframeReading, LookupBeforeTheFirstKeyFindsNone) {
  auto pack = PackWithKeys({Key(3, "1")});
  ASSERT_TRUE(pack);
  EXPECT_EQ(FirstAttribute(*pack).AtOrBefore(2), nullptr);
  EXPECT_EQ(FirstAttribute(*pack).After(2), FirstAttribute(*pack).key[0].get());
}

// The text is cut at each single space and the first two pieces become x and y. "7  8" gives "7",
// "" and "8", so y is read from the empty piece as 0; "1 2 3" gives (1, 2) and drops the third;
// the "x" in "2.5 x" is no number and reads as 0.
TEST(SsCellMapReading, VectorsSplitAtEverySpace) {
  const std::string xml = CellMap("m", "sub/a.png",
                                  {Cell("one", "5", "7  8", "<rotated>1</rotated>"), Cell("two", "1 2 3", "4 5"),
                                   Cell("three", "", "2.5 x"), "<cell><name>four</name><rotated>2</rotated></cell>"});
  auto map = ParseSsCellMap(xml.data(), xml.size());
  ASSERT_TRUE(map);
  EXPECT_EQ(map->imagePath, "sub/a.png");
  EXPECT_EQ(map->filterMode, SsFilterMode::kLinear);
  EXPECT_EQ(map->pixelSize.x, 64.0f);
  ASSERT_EQ(map->cells.size(), 4u);
  const SsCell& one = *map->cells[0];
  // With fewer than two pieces the vector is not filled at all, so even the 5 is lost.
  EXPECT_EQ(one.pos.x, 0.0f) << "a one-number pos reads as (0, 0)";
  EXPECT_EQ(one.pos.y, 0.0f);
  EXPECT_EQ(one.size.x, 7.0f) << "two spaces give an empty piece";
  EXPECT_EQ(one.size.y, 0.0f);
  EXPECT_TRUE(one.rotated);
  EXPECT_EQ(map->cells[1]->pos.y, 2.0f);
  EXPECT_EQ(map->cells[2]->size.x, 2.5f);
  EXPECT_EQ(map->cells[2]->size.y, 0.0f);
  EXPECT_FALSE(map->cells[3]->rotated) << "only 1 is true";
}

// ReadBool returns whether the element was found and gives the value through its argument, which
// it sets to false before looking. A missing element, or an archiver with no element to read from,
// therefore leaves false and not the caller's old value.
TEST(SsArchiverReading, ABoolIsClearedBeforeItIsRead) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse("<cell><rotated>1</rotated><flat>0</flat></cell>"), tinyxml2::XML_SUCCESS);
  // The archiver reads elements that belong to the document, so the document must outlive it.
  SsXmlIArchiver ar(document.RootElement());
  SsXmlIArchiver none(nullptr);
  struct Case {
    ISsXmlArchiver* archiver;
    const char* name;
    bool found, value;
  };
  const Case cases[] = {{&ar, "rotated", true, true},
                        {&ar, "flat", true, false},
                        {&ar, "missing", false, false},
                        {&none, "rotated", false, false}};
  for (const Case& c : cases) {
    // Starting from the opposite of the expected value makes an argument left untouched fail the
    // check.
    bool value = !c.value;
    EXPECT_EQ(c.archiver->ReadBool(c.name, value), c.found) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

// Rates are stored in an array indexed by attribute tag, and each child element of the list names
// its slot. FOO matches no tag, and reading goes on past it without rejecting the part.
TEST(SsPartReading, InheritRatesAreNamedByTheirTags) {
  auto pack = ParsePack(Pack("p",
                             {Part("a", 0, -1,
                                   "<ineheritRates><HIDE>1</HIDE><ALPH>0.25</ALPH><FOO>0.5</FOO>"
                                   "</ineheritRates>"),
                              Part("b", 1, 0, "", "add")},
                             {}));
  ASSERT_TRUE(pack);
  ASSERT_EQ(pack->Model.partList.size(), 2u);
  const SsPart& a = *pack->Model.partList[0];
  EXPECT_EQ(a.inheritRates[static_cast<int>(SsAttributeTag::kHide)], 1.0f);
  EXPECT_EQ(a.inheritRates[static_cast<int>(SsAttributeTag::kAlph)], 0.25f);
  EXPECT_EQ(a.parentIndex, -1);
  const SsPart& b = *pack->Model.partList[1];
  EXPECT_EQ(b.alphaBlendType, SsAlphaBlend::kAdd);
  EXPECT_EQ(b.type, SsPartKind::kNormal);
  EXPECT_EQ(b.show, 1);
  // Part b lists no rates and so shows the defaults for every tag: the four flips and HIDE are not
  // inherited, with a rate of 0, and all others are inherited in full.
  for (int tag = 0; tag < kSsAttributeTagCount; ++tag) {
    const auto t = static_cast<SsAttributeTag>(tag);
    const bool off = t == SsAttributeTag::kFlph || t == SsAttributeTag::kFlpv || t == SsAttributeTag::kHide ||
                     t == SsAttributeTag::kIflh || t == SsAttributeTag::kIflv;
    EXPECT_EQ(b.inheritRates[tag], off ? 0.0f : 1.0f) << "tag " << tag;
  }
}

TEST(SsFileReading, BrokenXmlOrAnotherRootGivesNull) {
  const std::string pack = Pack("p", {}, {});
  // Losing the last five characters damages the end of the document. The whole pack is then
  // refused; what was read before the break is not returned.
  const std::string broken = pack.substr(0, pack.size() - 5);
  EXPECT_FALSE(ParsePack(broken));
  EXPECT_TRUE(ParsePack(pack));
  const std::string map = CellMap("m", "a.png", {});
  // The map is well-formed XML, so only the name of the root element can tell the readers apart:
  // each accepts its own kind and returns null for the others.
  EXPECT_FALSE(ParseSsAnimePack(map.data(), map.size())) << "a cell map is no anime pack";
  EXPECT_FALSE(ParseSsProject(map.data(), map.size()));
  EXPECT_TRUE(ParseSsCellMap(map.data(), map.size()));
  // An empty buffer is one more parse failure and gives null.
  EXPECT_FALSE(ParseSsCellMap("", 0));
}

// The reader looks for the first value element and from there takes each following sibling,
// whatever its name. So x is skipped, while other counts as an entry, and the empty element at the
// end adds an empty string.
TEST(SsFileReading, TextListsTakeEveryElementFromTheFirstValue) {
  const std::string xml =
      "<SpriteStudioProject><cellmapNames><x>skipped</x><value>a</value><other>b</other>"
      "<value/></cellmapNames><settings><queryExportBaseDirectory>1</queryExportBaseDirectory>"
      "<wrapMode>mirror</wrapMode><imageBaseDirectory>img</imageBaseDirectory></settings>"
      "</SpriteStudioProject>";
  auto project = ParseSsProject(xml.data(), xml.size());
  ASSERT_TRUE(project);
  EXPECT_EQ(project->cellmapNames, (Texts{"a", "b", ""}));
  EXPECT_TRUE(project->animepackNames.empty());
  EXPECT_TRUE(project->settings.queryExportBaseDirectory);
  EXPECT_EQ(project->settings.wrapMode, SsWrapMode::kMirror);
  EXPECT_EQ(project->settings.imageBaseDirectory, "img");
  // An index past the end of the name list gives an empty path.
  EXPECT_EQ(project->AnimePackPath(0), "");
}

TEST(SsFileReading, ElementTextsAreConvertedToTheNarrowCodePage) {
  // "あ" in UTF-8 is 82 A0 in CP932; an XML attribute stays as stored.
  const std::string xml =
      Pack("\xE3\x81\x82", {}, {Anime("A", {PartAnime("a", {Attr("POSX", {Key(0, "1", "\xE3\x81\x82")})}, false)})});
  auto pack = ParsePack(xml);
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->name, "\x82\xA0");
  // The attribute's bytes match no interpolation name, so the reader falls back to kNone and the
  // keyframe itself is kept.
  EXPECT_EQ(FirstAttribute(*pack).key[0]->ipType, SsInterpolation::kNone);
}

class SsProjectFileTest : public SsEnv {};

// Packs that fail to parse or are missing leave no gap in animeList, so its positions no longer
// follow the name list: of four names only one and three load, and three moves from place 3 to 1.
// One bad pack does not fail the project, nor does the missing cell map.
TEST_F(SsProjectFileTest, ABrokenPackIsLeftOutAndTheNumbersShift) {
  WriteText("articulated/one.ssae", Pack("one", {}, {}));
  WriteText("articulated/two.ssae", "<SpriteStudioAnimePack><name>two</name>");
  WriteText("articulated/three.ssae", Pack("three", {}, {}));
  WriteText("articulated/m.ssce", CellMap("m", "a.png", {}));
  WriteText("articulated/p.sspj",
            Project({"one.ssae", "two.ssae", "missing.ssae", "three.ssae"}, {"m.ssce", "x.ssce"}));
  auto project = LoadSsProject(MakeFilePath(15, "p"));
  ASSERT_TRUE(project);
  ASSERT_EQ(project->animeList.size(), 2u);
  EXPECT_EQ(project->animeList[0]->name, "one");
  EXPECT_EQ(project->animeList[1]->name, "three");
  EXPECT_EQ(project->cellList.size(), 1u);
  // AnimePackPath counts in the name list, where 1 is still two.ssae, although animeList[1] is
  // three. An index from one list must not be used in the other.
  EXPECT_NE(project->AnimePackPath(1).find("two.ssae"), std::string::npos);
  EXPECT_EQ(project->projectFolder, SsFolderOf(MakeFilePath(15, "p")));
}

// The extension is settled by what is on disk when the path is made canonical, so the .bpj is
// chosen only as long as no .sspj of that name exists. The result is upper-cased like any other
// canonical path.
TEST_F(SsProjectFileTest, ABpjStandsInForAMissingSspj) {
  WriteText("articulated/unit/only.bpj", Project({}, {"m.ssce"}));
  const std::string canonical = articulated::shared::CanonicalPath("unit\\only");
  EXPECT_TRUE(canonical.ends_with("/ARTICULATED/UNIT/ONLY.BPJ")) << canonical;
  auto project = articulated::shared::GetProject(canonical);
  ASSERT_TRUE(project);
  // m.ssce is never written here, but its name stays in the list, since the names come from the
  // project file and not from the maps that loaded.
  EXPECT_EQ(project->cellmapNames, (Texts{"m.ssce"}));
  WriteText("articulated/unit/only.sspj", Project({}, {"n.ssce"}));
  // The project loaded from the .bpj is still held, so this reads with LoadSsProject directly and
  // not through the cache; with both files present the names come from the .sspj.
  EXPECT_EQ(LoadSsProject(MakeFilePath(15, "unit\\only"))->cellmapNames, (Texts{"n.ssce"})) << "the .sspj comes first";
}

}  // namespace
}  // namespace ss_test
