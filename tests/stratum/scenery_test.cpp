// The floor's scenery against a field that records what it was asked to load: the piece of each
// cell, background pieces of corridors, the rock bands and the water lattice, variant letters per
// mode and seed, the environment's fallback values, and floor paths that must stay confined.
#include "stratum/scenery.h"

#include <cmath>

#include <gtest/gtest.h>

#include "floor_view_support.h"
#include "stratum/stratum.h"
#include "stratum_test_support.h"

namespace sorvane::stratum {
namespace {

using ROGUE::CRogueMap;
using stratum_test::recording_field_t;

// Rooms (digits), corridors (.) and rock (#).
//   0123456789
// 0 ##########
// 1 #111..####
// 2 #111######
// 3 ##########
// 4 ##########
// 5 ######1#1#
// 6 ##########
constexpr const char* kPicture[] = {"##########", "#111..####", "#111######", "##########",
                                    "##########", "######1#1#", "##########"};

void build_picture(CRogueMap& map) { stratum_test::put_picture(map, kPicture); }

std::string piece(int n, char letter) {
  char name[32];
  std::snprintf(name, sizeof name, "art\\cave_%02d%c", n, letter);
  return name;
}

// Every piece with letter a, the environment and the water; background pieces on request.
void full_art_set(recording_field_t& field, bool backgrounds) {
  field.files.insert("art\\cave_env.txt");
  field.files.insert("art\\cave_water01a");
  for (int n = 0; n <= 14; ++n) field.files.insert(piece(n, 'a'));
  if (!backgrounds) return;
  for (const char* bg :
       {"01a", "01b", "01c", "02a", "02b", "02c", "03a", "03b", "03c", "03d", "04a", "04b", "04c", "04d", "05a"}) {
    field.files.insert(std::string("art\\cave_bg") + bg);
  }
}

class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override { data::reset_floor_tables(); }
  void TearDown() override { data::reset_floor_tables(); }

  bool load_picture(int mode = 0) {
    EXPECT_TRUE(floor.make_layout(nullptr, nullptr, build_picture));
    return floor.load(field, stratum_test::seed_for(1), mode, "art\\cave");
  }
  // The names of the models placed on a cell of the 10 x 7 picture.
  std::vector<std::string> at(int x, int y) const {
    std::vector<std::string> names;
    for (const auto& m : field.models) {
      if (m.name.find("water") != std::string::npos) continue;
      if (std::fabs(m.x - (x - 5) * 5.0f) < 0.01f && std::fabs(m.z + (y - 2.5f) * 5.0f) < 0.01f) {
        EXPECT_FLOAT_EQ(m.y, -0.05f);
        names.push_back(m.name);
      }
    }
    return names;
  }

  stratum_test::memory_tables_t files;
  recording_field_t field;
  stratum_t floor;
};

using names = std::vector<std::string>;

TEST_F(SceneryTest, RockPiecesByTheirNeighbours) {
  full_art_set(field, false);
  EXPECT_TRUE(load_picture());
  EXPECT_EQ(at(5, 4), names{piece(1, 'a')});   // only the south-east diagonal is floor
  EXPECT_EQ(at(7, 4), names{piece(1, 'a')});   // south-west and south-east
  EXPECT_EQ(at(7, 5), names{piece(14, 'a')});  // floor east and west
  EXPECT_EQ(at(4, 2), names{piece(13, 'a')});  // floor north and west
  EXPECT_EQ(at(4, 1), names{piece(5, 'a')});   // a corridor without background pieces
  EXPECT_EQ(at(2, 2), names{piece(5, 'a')});
  EXPECT_EQ(at(2, 3), names{piece(8, 'a')});
  EXPECT_EQ(at(4, 3), names{piece(9, 'a')});                           // only the north-west diagonal
  EXPECT_TRUE(at(0, 1).size() == 1 && at(0, 1)[0] == piece(14, 'a'));  // the left band
  EXPECT_TRUE(field.defaults.empty());
}

TEST_F(SceneryTest, CorridorsTakeBackgroundPiecesAndTurnTheRockBesideThem) {
  full_art_set(field, true);
  EXPECT_TRUE(load_picture());
  EXPECT_EQ(at(4, 1), names{"art\\cave_bg01b"});  // running east from a room on its west
  EXPECT_EQ(at(5, 1), names{"art\\cave_bg05a"});  // a dead end
  EXPECT_EQ(at(4, 2), names{piece(6, 'a')});      // the corridor leaves north of it
  EXPECT_EQ(at(2, 2), names{piece(5, 'a')});      // rooms keep the floor piece

  // A background piece that cannot be loaded is replaced by 05 "a" without failing the floor.
  field.models.clear();
  field.broken.insert("art\\cave_bg01b");
  stratum_t again;
  ASSERT_TRUE(again.make_layout(nullptr, nullptr, build_picture));
  EXPECT_TRUE(again.load(field, stratum_test::seed_for(1), 0, "art\\cave"));
  EXPECT_EQ(at(4, 1), names{"art\\cave_bg05a"});
}

TEST_F(SceneryTest, BandsAndWaterAroundAnEightBySixFloor) {
  full_art_set(field, false);
  ASSERT_TRUE(floor.make_single_room_floor({4, 1}, nullptr, nullptr));  // 8 x 6 cells
  EXPECT_TRUE(floor.load(field, stratum_test::seed_for(2), 0, "art\\cave"));
  const std::size_t inner = 24;  // 6 x 4 inner cells
  EXPECT_EQ(field.count_of("art\\cave_") - field.count_of("art\\cave_water"), inner + 234);
  // 20 x 13 cells with the margins: 4 x 3 copies of the water, each 6 cells apart.
  ASSERT_EQ(field.count_of("art\\cave_water01a"), 12u);
  const auto& first_water = field.models[field.models.size() - 12];
  EXPECT_FLOAT_EQ(first_water.x, -50.0f);
  EXPECT_FLOAT_EQ(first_water.y, 0.0f);
  EXPECT_FLOAT_EQ(first_water.z, 27.5f);
  EXPECT_FLOAT_EQ(field.models.back().x, (18 - 10) * 5.0f);
  EXPECT_FLOAT_EQ(field.models.back().z, -(12 - 5.5f) * 5.0f);
  EXPECT_EQ(field.loads, static_cast<int>(inner + 234 + 1));  // the water mesh is read once

  // A field row with bit 2 of its flags takes the second margins {6, 7, 6, 1}.
  files.put_source("btField", "fld FLD1 32\nrecord { text 16 \"art\\\\cave\" f64 1.0 u32 0 u8 4 pad 3 }\n");
  data::reset_floor_tables();
  field.models.clear();
  stratum_t second;
  ASSERT_TRUE(second.make_single_room_floor({4, 1}, nullptr, nullptr));
  EXPECT_TRUE(second.load(field, stratum_test::seed_for(2), 0, "art\\cave"));
  EXPECT_EQ(second.implementation()->field.flags, 4u);
  EXPECT_EQ(field.count_of("art\\cave_") - field.count_of("art\\cave_water"), inner + 264);
}

TEST_F(SceneryTest, MissingFilesFallBackAndReportTheFloorIncomplete) {
  // No environment: the defaults with the three values; no rock pieces but 14.
  field.files = {piece(14, 'a'), piece(5, 'a')};
  EXPECT_FALSE(load_picture());
  EXPECT_EQ(field.defaults, (std::vector<float>{0.87266463f, 70.0f, 0.43633232f}));
  EXPECT_EQ(at(5, 4), names{piece(14, 'a')});
  EXPECT_EQ(field.count_of("art\\cave_water"), 0u);

  // A mesh that fails to load fails the floor; loading goes on.
  field = {};
  full_art_set(field, false);
  field.broken.insert(piece(1, 'a'));
  stratum_t broken;
  ASSERT_TRUE(broken.make_layout(nullptr, nullptr, build_picture));
  EXPECT_FALSE(broken.load(field, stratum_test::seed_for(1), 0, "art\\cave"));
  EXPECT_EQ(at(7, 5), names{piece(14, 'a')});

  // Without any piece file: the environment only.
  field = {};
  field.files = {"art\\cave_env.txt", "art\\cave_water01a"};
  stratum_t bare;
  ASSERT_TRUE(bare.make_layout(nullptr, nullptr, build_picture));
  EXPECT_TRUE(bare.load(field, stratum_test::seed_for(1), 0, "art\\cave"));
  EXPECT_TRUE(field.models.empty());
  EXPECT_EQ(field.loads, 0);
}

// The letters placed for piece 14 over a floor, in order.
std::string letters_of(recording_field_t& field, int mode, std::uint32_t seed) {
  field.models.clear();
  stratum_t floor;
  EXPECT_TRUE(floor.make_single_room_floor({4, 1}, nullptr, nullptr));
  floor.load(field, stratum_test::seed_for(seed), mode, "art\\cave");
  std::string letters;
  for (const auto& m : field.models) {
    if (m.name.starts_with("art\\cave_14")) letters += m.name.back();
  }
  return letters;
}

int repeats(const std::string& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += s[i] == s[i - 1];
  return n;
}

TEST_F(SceneryTest, VariantLettersPerModeAndSeed) {
  full_art_set(field, false);
  field.files.insert(piece(14, 'b'));
  field.files.insert(piece(14, 'd'));  // not after "b": two variants
  const std::string mode0 = letters_of(field, 0, 3);
  ASSERT_GT(mode0.size(), 234u);
  EXPECT_EQ(letters_of(field, 0, 3), mode0);
  EXPECT_NE(letters_of(field, 0, 4), mode0);
  EXPECT_EQ(mode0.find_first_not_of("ab"), std::string::npos);
  // Mode 1 draws again (up to three times) when the letter repeats the last one of the piece.
  const std::string mode1 = letters_of(field, 1, 3);
  EXPECT_LT(repeats(mode1) * 2, repeats(mode0));
  // Mode 2: "a" half of the time, otherwise "b" with two variants.
  const std::string mode2 = letters_of(field, 2, 3);
  const auto as = std::count(mode2.begin(), mode2.end(), 'a');
  EXPECT_GT(as, 80);
  EXPECT_LT(as, 180);

  // A piece with all twenty-six letters has twenty-six variants.
  for (char c = 'c'; c <= 'z'; ++c) field.files.insert(piece(14, c));
  field.files.insert(piece(14, 'c'));
  const std::string all = letters_of(field, 0, 5);
  EXPECT_NE(all.find('z'), std::string::npos);
  EXPECT_EQ(all.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  const std::string one_variant_mode2 = [&] {
    recording_field_t single;
    full_art_set(single, false);
    return letters_of(single, 2, 3);
  }();
  EXPECT_EQ(one_variant_mode2, std::string(one_variant_mode2.size(), 'a'));
}

TEST_F(SceneryTest, FloorPathsAreNormalisedAndConfined) {
  EXPECT_EQ(normalize_path("art\\cave"), "art\\cave");
  EXPECT_EQ(normalize_path("cave"), "cave\\cave");
  EXPECT_EQ(normalize_path("art\\\\cave"), "art\\cave");
  for (const char* bad :
       {"..\\cave", "art\\..\\..\\cave", "\\art\\cave", "/art/cave", "C:\\art\\cave", "art\\", "", "art/../cave"}) {
    EXPECT_FALSE(is_confined_floor_path(bad)) << bad;
  }
  for (const char* good : {"art\\cave", "cave", "a\\b\\c..d"}) EXPECT_TRUE(is_confined_floor_path(good)) << good;

  full_art_set(field, false);
  ASSERT_TRUE(floor.make_layout(nullptr, nullptr, build_picture));
  EXPECT_FALSE(floor.load(field, stratum_test::seed_for(1), 0, "..\\..\\art\\cave"));
  EXPECT_EQ(field.lookups, 0);
  EXPECT_TRUE(field.models.empty());
  EXPECT_TRUE(field.defaults.empty());
}

// Names whose last character is a CP932 double-byte one with 0x5C as its second byte (表, ソ, 能):
// that byte is part of the character, not a separator, so such a name is confined and keeps its
// whole last character; real separators and ".." around it are still what they are.
TEST_F(SceneryTest, ADoubleByteCharacterEndingInTheSeparatorByteIsPartOfTheName) {
  const std::string hyou = "\x95\x5C", so = "\x83\x5C", nou = "\x94\x5C";
  const struct {
    std::string path;
    bool confined;
    std::string normalized;  // for the confined ones
  } cases[] = {
      {"art\\" + hyou, true, "art\\" + hyou},
      {so, true, so + "\\" + so},
      {"art" + nou + "\\cave", true, "art" + nou + "\\cave"},
      {so + "\\\\" + hyou, true, so + "\\" + hyou},
      {hyou + "..", true, hyou + "..\\" + hyou + ".."},
      {"art\\\x95", true, "art\\\x95"},  // a lead byte cut off at the end stands alone
      {"art\\" + hyou + "\\", false, ""},
      {"art\\" + hyou + "/", false, ""},
      {hyou + "\\..", false, ""},
      {"..\\" + hyou, false, ""},
      {hyou + "\\..\\cave", false, ""},
      {"\\" + hyou, false, ""},
      {"C:" + hyou, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_confined_floor_path(c.path), c.confined);
    if (c.confined) {
      EXPECT_EQ(normalize_path(c.path), c.normalized);
    }
  }

  // The art set of such a name is found and dressed.
  const std::string art = "art\\" + hyou;
  field.files.insert(art + "_env.txt");
  for (int n = 0; n <= 14; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "_%02da", n);
    field.files.insert(art + name);
  }
  ASSERT_TRUE(floor.make_layout(nullptr, nullptr, build_picture));
  EXPECT_TRUE(floor.load(field, stratum_test::seed_for(1), 0, art));
  EXPECT_TRUE(field.defaults.empty());
  EXPECT_GT(field.count_of(art + "_14a"), 0u);
  EXPECT_EQ(field.count_of(art + "_"), field.models.size());
}

}  // namespace
}  // namespace sorvane::stratum
