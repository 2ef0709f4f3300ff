/*
 * Checks the little-endian helpers on plain byte vectors, first writing mixed fields and reading
 * them back by offset, then walking a short buffer with the bounds-checked reader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/little_endian.h"

namespace {

TEST(LittleEndian, FieldsAtOddOffsetsRoundTripInStoredByteOrder) {
  std::vector<std::uint8_t> bytes = {0xEE};  // puts every field after it at an odd offset
  sorvane::append_le<std::int16_t>(bytes, -2);
  sorvane::append_le<std::uint32_t>(bytes, 0x11223344u);
  sorvane::append_le<std::int64_t>(bytes, -0x0102030405060708ll);
  sorvane::append_le<float>(bytes, -1.5f);
  sorvane::append_le<double>(bytes, 0.1);
  // After the one-byte prefix the fields start at offsets 1, 3, 7, 15 and 19, which the reads
  // below rely on. -2 is stored as FE FF, low byte first.
  const std::vector<std::uint8_t> head = {0xEE, 0xFE, 0xFF, 0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7), head);
  EXPECT_EQ(sorvane::read_le<std::int16_t>(&bytes[1]), -2);
  EXPECT_EQ(sorvane::read_le<std::uint32_t>(&bytes[3]), 0x11223344u);
  EXPECT_EQ(sorvane::read_le<std::int64_t>(&bytes[7]), -0x0102030405060708ll);
  EXPECT_EQ(sorvane::read_le<float>(&bytes[15]), -1.5f);
  EXPECT_EQ(sorvane::read_le<double>(&bytes[19]), 0.1);
  sorvane::write_le<std::uint16_t>(&bytes[1], 0xABCD);
  EXPECT_EQ(bytes[1], 0xCD);
  EXPECT_EQ(bytes[2], 0xAB);
  // Three bytes from offset 3 are 44 33 22, giving 0x223344; the 0x11 that follows is not taken.
  EXPECT_EQ(sorvane::read_le_width(&bytes[3], 3), 0x223344u);
}

TEST(LittleEndian, ReaderNeverReadsPastTheEnd) {
  const std::vector<std::uint8_t> bytes = {1, 0, 2, 0, 0};
  sorvane::le_reader in(bytes);
  EXPECT_EQ(in.read<std::uint16_t>(), 1);
  EXPECT_FALSE(in.read<std::uint32_t>());  // three bytes left
  EXPECT_EQ(in.position(), 2u);            // a failed read takes nothing
  EXPECT_FALSE(in.bytes(4));
  // Both refused reads left the position at 2, so exactly three bytes can still be taken.
  auto rest = in.bytes(3);
  ASSERT_TRUE(rest);
  EXPECT_EQ((*rest)[0], 2);
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_FALSE(in.read<std::uint8_t>());
}

}  // namespace
