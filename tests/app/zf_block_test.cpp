/*
 * Checks that packed data unpacks to the same bytes and that spoiled blocks are refused. Block
 * makes each good block through CompressBlock. The refusal test spoils one thing per case, using
 * PutU32 for the header's size fields, then runs the cases through one loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/archive/zf_block.h"
#include "file_test_support.h"

namespace {

std::vector<std::uint8_t> Block(const std::string& text, int level = -1) {
  std::size_t packed = 0;
  std::vector<std::uint8_t> block = CompressBlock(level, text.data(), text.size(), &packed);
  EXPECT_EQ(packed, block.size());
  return block;
}

// Writes v lowest byte first, so 1001 (0x3E9) becomes E9 03 00 00. The vector must already reach
// at + 4 bytes.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(ZfBlock, RoundTripsAtEveryLevel) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += static_cast<char>("save data "[i % 10] + i % 3);
  for (const std::string& input : {std::string(), std::string("a"), text}) {
    for (int level : {-1, 0, 1, 9}) {
      std::vector<std::uint8_t> block = Block(input, level);
      ASSERT_GE(block.size(), kZfHeaderSize);
      EXPECT_EQ(block[0], 'Z');
      EXPECT_EQ(block[1], 'F');
      EXPECT_EQ(block[2], 1);
      EXPECT_EQ(block[3], 0);
      // Starts at a wrong value, so a size left unwritten shows even for the empty input.
      std::size_t size = 99;
      auto out = UncompressBlock(block.data(), block.size(), &size);
      ASSERT_TRUE(out) << level;
      EXPECT_EQ(size, input.size());
      EXPECT_EQ(std::string(out->begin(), out->end()), input);
    }
  }
  EXPECT_TRUE(CompressBlock(10, "x", 1, nullptr).empty());
}

TEST(ZfBlock, RefusesBrokenBlocks) {
  const std::string text(1000, 'z');
  const std::vector<std::uint8_t> good = Block(text);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> block;
    std::size_t max = kZfMaxUnpackedSize;
  };
  std::vector<Case> cases;
  cases.push_back({"magic", good});
  cases.back().block[0] = 'z';
  cases.push_back({"version", good});
  cases.back().block[2] = 2;
  cases.push_back({"truncated stream", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
  // The size field at offset 8 ends with byte 11, so eleven bytes lose its last byte.
  cases.push_back({"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 11)});
  // The block itself is intact; its 1000 bytes exceed the limit by one.
  cases.push_back({"over the cap", good, 999});
  cases.push_back({"states more than the stream holds", good});
  PutU32(cases.back().block, 4, 1001);
  cases.push_back({"states less than the stream holds", good});
  PutU32(cases.back().block, 4, 999);
  cases.push_back({"impossible ratio", good});
  PutU32(cases.back().block, 4, 0xFFFFFFF0u);
  cases.push_back({"packed size past the end", good});
  // The whole block's length includes the header, so it is more than the bytes that follow the
  // header.
  PutU32(cases.back().block, 8, static_cast<std::uint32_t>(good.size()));
  for (const Case& c : cases) {
    apptest::LogRecorder log;
    std::size_t size = 99;
    EXPECT_FALSE(UncompressBlock(c.block.data(), c.block.size(), &size, c.max)) << c.what;
    EXPECT_EQ(size, 0u) << c.what;
    EXPECT_TRUE(log.Contains("UncompressBlock:")) << c.what;
  }
  EXPECT_FALSE(UncompressBlock(nullptr, 0, nullptr));
}

}  // namespace
