/*
 * Checks the texts shown for ids and seal kinds: a name from the battle texts where one exists,
 * otherwise the id in hex. The fixture installs a lookup that reads its own map, so a test fills
 * the map and then asks for names. The hex texts live in a shared ring of eight buffers, so a
 * returned pointer holds its text until eight further calls have been made.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <tuple>

#include "data/object_names.h"

namespace {

using namespace sorvane::data;

class ObjectNames : public ::testing::Test {
 protected:
  ObjectNames() {
    // A missing key gives nullopt, but an empty string is passed on as found, so the caller has to
    // deal with it.
    set_battle_text_lookup([this](int group, int entry, int element) -> std::optional<std::string> {
      auto it = texts_.find({group, entry, element});
      if (it == texts_.end()) return std::nullopt;
      return it->second;
    });
  }
  // The lookup captures this fixture, so leaving it installed would let a later call reach a
  // destroyed map.
  ~ObjectNames() override { set_battle_text_lookup(nullptr); }

  std::map<std::tuple<int, int, int>, std::string> texts_;
};

// Negative ids print as their unsigned 32-bit pattern, and short ones are padded to eight digits.
TEST_F(ObjectNames, HexTexts) {
  const struct {
    std::int32_t id;
    const char* text;
  } cases[] = {{0x21000060, "0x21000060"},
               {-1, "0xffffffff"},
               {0, "0x00000000"},
               {0x0ABCDEF, "0x00abcdef"},
               {INT32_MIN, "0x80000000"}};
  for (const auto& c : cases) EXPECT_STREQ(id_to_hex_text(c.id), c.text);
}

TEST_F(ObjectNames, HexRingKeepsEightTexts) {
  const char* first = id_to_hex_text(1);
  std::set<const char*> buffers{first};
  for (int i = 2; i <= 8; ++i) buffers.insert(id_to_hex_text(i));
  EXPECT_EQ(buffers.size(), 8u);
  EXPECT_STREQ(first, "0x00000001");    // still intact after seven more
  EXPECT_EQ(id_to_hex_text(9), first);  // the ninth call reuses the first buffer
  EXPECT_STREQ(first, "0x00000009");

  // Formatting under the ring's lock from several threads leaves every buffer a whole text.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) id_to_hex_text(-1);
    });
  // Joined before the check, because running threads could reuse the buffer while it is compared.
  for (auto& thread : threads) thread.join();
  EXPECT_STREQ(id_to_hex_text(0), "0x00000000");
}

TEST_F(ObjectNames, ObjectNamesFromTheBattleTexts) {
  texts_[{1, 0x01000005, 0}] = "Slime";
  // The key is the low part alone: 0x29000007 & 0xFFFFFF = 7.
  texts_[{1, 0x000007, 0}] = "Spring";
  texts_[{1, 0x21000001, 0}] = "";
  EXPECT_EQ(object_name_text(0x01000005), "Slime");
  EXPECT_EQ(object_name_text(0x29000007), "Spring");  // specials by their low 24 bits
  EXPECT_EQ(object_name_text(0x26000007), "Spring");
  EXPECT_EQ(object_name_text(0x2A000007), "Spring");
  EXPECT_EQ(object_name_text(0x27000007), "0x27000007");
  EXPECT_EQ(object_name_text(0x29000008), "0x29000008");  // the full id, not the low part
  EXPECT_EQ(object_name_text(0x21000001), "0x21000001");  // an empty text counts as none
}

// Kind 1 reads entry 300 and kind 9 entry 308, both at element 5; kind 25 reads entry 304 at
// element 10. Kinds -1, 0, 2 and 22 have fixed names, and a kind with no text falls back to hex.
TEST_F(ObjectNames, SealKindNames) {
  texts_[{0, 300, 5}] = "sealed weapon";
  texts_[{0, 304, 10}] = "protector 5";
  texts_[{0, 308, 5}] = "weapon 9";
  texts_[{0, 301, 10}] = "protector 19";
  texts_[{0, 312, 0}] = "curse";
  const struct {
    int kind;
    const char* name;
  } cases[] = {
      {-1, "seal"},        {0, "none"},          {1, "sealed weapon"}, {2, "weapon_not_use"}, {9, "weapon 9"},
      {3, "0x00000003"},   {10, "0x0000000a"},   {19, "0x00000013"},   {21, "0x00000015"},    {22, "protect_not_use"},
      {25, "protector 5"}, {39, "protector 19"}, {41, "curse"},        {-2, "0xfffffffe"}};
  for (const auto& c : cases) EXPECT_EQ(seal_kind_name(c.kind), c.name) << c.kind;
  // The map still holds the text for kind 1, but without a lookup it can't be reached.
  set_battle_text_lookup(nullptr);
  EXPECT_EQ(seal_kind_name(1), "0x00000001");
}

}  // namespace
