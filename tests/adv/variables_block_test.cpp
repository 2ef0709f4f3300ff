// The "SCR " save block: writing, reading back, patching, and refusing broken blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adv/variables/script_var_block.h"
#include "core/log.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as the block's numbers are little-endian: 12 becomes 0C 00 00 00.
void AppendU32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A block made by hand: the header with `size` (the real size when 0) and the raw entry bytes.
Bytes Block(const Bytes& entries, std::uint32_t size = 0) {
  Bytes out = {'S', 'C', 'R', ' '};
  AppendU32(out, 1);
  // The stated size counts the 12 header bytes too. Because 0 stands for "use the real size", this
  // helper cannot make a block whose stated size is 0.
  AppendU32(out, size ? size : static_cast<std::uint32_t>(12 + entries.size()));
  out.insert(out.end(), entries.begin(), entries.end());
  return out;
}

// An entry is the name, a zero byte and two 32-bit halves, so "ok" takes 2 + 1 + 8 = 11 bytes.
// Negative values are given in two's complement: -1 is 0xFFFFFFFF.
Bytes Entry(const std::string& name, std::uint32_t first, std::uint32_t second) {
  Bytes out(name.begin(), name.end());
  out.push_back(0);
  AppendU32(out, first);
  AppendU32(out, second);
  return out;
}

Bytes Join(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

TEST(ScriptVarBlock, AnEmptyMapIsA12ByteBlock) {
  Bytes image = {0xAA};  // the block is appended after what the image holds
  WriteScriptVarBlock({}, image);
  EXPECT_EQ(image, (Bytes{0xAA, 'S', 'C', 'R', ' ', 1, 0, 0, 0, 12, 0, 0, 0}));
  // The map starts with an entry to show that loading replaces what it held and does not merge.
  ScriptVarMap map = {{"stale", {1, 1}}};
  EXPECT_TRUE(LoadScriptVars(map, std::span(image).subspan(1)));
  EXPECT_TRUE(map.empty());
}

TEST(ScriptVarBlock, WritesEntriesInNameOrderAndReadsThemBack) {
  const ScriptVarMap map = {{"b", {2, 0}}, {"a", {-1, 7}}, {"\x82\xa0name", {0, 0x3FF80000}}, {"", {5, 6}}};
  Bytes image;
  WriteScriptVarBlock(map, image);
  // Names are ordered as unsigned bytes: the empty name comes first and the one starting with 0x82
  // comes after "b".
  const Bytes expected = Block(Join(Join(Entry("", 5, 6), Entry("a", 0xFFFFFFFF, 7)),
                                    Join(Entry("b", 2, 0), Entry("\x82\xa0name", 0, 0x3FF80000))));
  EXPECT_EQ(image, expected);

  image.push_back(0x55);  // bytes after the block are not part of it
  ScriptVarMap read;
  ASSERT_TRUE(LoadScriptVars(read, image));
  EXPECT_EQ(read, map);
}

TEST(ScriptVarBlock, TheFirstOfTwoEqualNamesWins) {
  const Bytes block = Block(Join(Join(Entry("x", 1, 0), Entry("y", 3, 0)), Entry("x", 2, 0)));
  ScriptVarMap map;
  ASSERT_TRUE(LoadScriptVars(map, block));
  EXPECT_EQ(map, (ScriptVarMap{{"x", {1, 0}}, {"y", {3, 0}}}));
}

TEST(ScriptVarBlock, SaveVarAppendsTheScriptVariables) {
  ScriptVariables() = {{"k", {9, 0}}};
  Bytes image;
  EXPECT_TRUE(SaveVar(image));
  EXPECT_EQ(image, Block(Entry("k", 9, 0)));
  // The map behind SaveVar is shared by the whole program, so the entry must not stay for later
  // tests.
  ScriptVariables().clear();
}

TEST(ScriptVarBlock, BrokenBlocksAreRefusedAndLeaveTheMapEmpty) {
  int listener = 0;
  std::string log;
  listener = sorvane::AddLogListener([&](std::string_view text) { log.append(text); });
  const Bytes good = Block(Entry("ok", 1, 2));
  Bytes bad_magic = good;
  bad_magic[3] = 'X';
  Bytes unterminated = Block({'a', 'b', 'c'});
  // The good block is 12 + 11 = 23 bytes, so the stated size 24 reaches one byte past the data.
  // The "values cut off" entry has seven of its eight value bytes.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"shorter than the header", Bytes(good.begin(), good.begin() + 11)},
      {"no magic", bad_magic},
      {"size below the header", Block({}, 11)},
      {"size past the data", Block(Entry("ok", 1, 2), 12 + 11 + 1)},
      {"size far past the data", Block({}, 0xFFFFFFFF)},
      {"name without its zero byte", unterminated},
      {"values cut off", Block(Bytes{'a', 0, 1, 2, 3, 4, 5, 6, 7})},
      {"second entry cut off", Block(Join(Entry("ok", 1, 2), Bytes{'z', 0, 1}))},
  };
  for (const auto& c : cases) {
    // The map is filled beforehand so that a refusal has something to clear. In the last case a
    // whole entry precedes the broken one, and it must not remain either.
    ScriptVarMap map = {{"kept?", {1, 1}}};
    log.clear();
    EXPECT_FALSE(LoadScriptVars(map, c.bytes)) << c.what;
    EXPECT_TRUE(map.empty()) << c.what;
    EXPECT_NE(log.find("\"SCR \" block is refused"), std::string::npos) << c.what;
  }
  // The listener holds references to the local log text, so it has to be removed before the test
  // returns.
  sorvane::RemoveLogListener(listener);
}

TEST(ScriptVarBlock, UpdateOverwritesTheValuesOfListedEntriesOnly) {
  // Both entries named "a" are patched, while "c" is not added: the update works in place and
  // keeps the block's length.
  Bytes block = Block(Join(Join(Entry("a", 1, 1), Entry("b", 2, 2)), Entry("a", 3, 3)));
  const ScriptVarMap update = {{"a", {7, 8}}, {"c", {9, 9}}};
  ASSERT_TRUE(UpdateScriptVarBlock(block, update));
  EXPECT_EQ(block, Block(Join(Join(Entry("a", 7, 8), Entry("b", 2, 2)), Entry("a", 7, 8))));

  EXPECT_FALSE(UpdateScriptVarBlock(block, {}));
  // The first entry is whole and matches the update. Patching while walking would have changed it
  // before reaching the cut-off "b", so the block has to be checked to its end first.
  Bytes broken = Block(Join(Entry("a", 1, 1), Bytes{'b'}));
  const Bytes before = broken;
  EXPECT_FALSE(UpdateScriptVarBlock(broken, update));
  EXPECT_EQ(broken, before) << "a broken block is not written into";
}

}  // namespace
