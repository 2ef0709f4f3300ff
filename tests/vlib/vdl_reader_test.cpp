/*
 * Checks the reading side of the binary format, from single encoded values up to whole documents.
 * Single values are written as literal bytes, while larger documents come from the writer and are
 * parsed into a node tree that is then queried. The later tests feed truncated, corrupted and
 * deeply nested input and expect parse to return false and leave a node that is no container. They
 * reuse one node across parses, so a failed parse must also clear what an earlier one left there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

// The value gets the exact bounds of the vector, which lets a payload that is too short for its
// tag be noticed.
vdl::value_t value_of(const bytes_t& b) { return vdl::value_t(b.data(), b.data() + b.size()); }

// One- and two-byte values are real values: a stored 0, false or null must not read as absent.
TEST(VdlReader, ShortWellFormedValuesAreRead) {
  // The low half of a tag is the type and the high half gives the payload width: 0x04 is an int
  // without payload, so 0, while 0x14 takes one byte, here 7.
  const bytes_t zero = {0x04}, uzero = {0x05}, no = {0x02}, yes = {0x03}, null = {0x01}, small = {0x14, 0x07};
  EXPECT_EQ(vdl::as_int(value_of(zero)), 0);
  EXPECT_EQ(vdl::as_uint(value_of(uzero)), 0u);
  // The default differs from the stored value, so falling back to it by mistake would show.
  EXPECT_EQ(value_of(zero).get_int(99), 0);
  EXPECT_EQ(vdl::as_bool(value_of(no)), false);
  EXPECT_EQ(value_of(no).get_bool(true), false);
  EXPECT_EQ(vdl::as_bool(value_of(yes)), true);
  EXPECT_TRUE(value_of(null).is_null());
  EXPECT_EQ(vdl::as_int(value_of(small)), 7);
  EXPECT_DOUBLE_EQ(vdl::as_double(value_of(small)).value(), 7.0);

  // Absent means no value at all: every optional reader is empty and defaults apply.
  const vdl::value_t absent;
  EXPECT_FALSE(vdl::as_int(absent));
  EXPECT_FALSE(vdl::as_bool(absent));
  EXPECT_FALSE(vdl::as_binary(absent));
  EXPECT_EQ(absent.get_int(42), 42);
  EXPECT_EQ(absent.get_string().view(), "");
  // read_float leaves its target untouched when there is no value, so the preset 2.5 is the
  // default.
  float f = 2.5f;
  absent.read_float(f);
  EXPECT_EQ(f, 2.5f);
}

TEST(VdlReader, ConversionsBetweenTypes) {
  const bytes_t real = {0x46, 0, 0, 0, 0, 0, 0, 0x0C, 0xC0};  // -3.5
  const bytes_t huge = {0x46, 0, 0, 0, 0, 0, 0, 0xF0, 0x7F};  // +inf
  const bytes_t u32max = {0x35, 0xFF, 0xFF, 0xFF, 0xFF};
  const bytes_t i64 = {0x44, 1, 0, 0, 0, 1, 0, 0, 0};  // 2^32 + 1
  const bytes_t text = {0x17, 0x02, 'h', 'i'};
  // The fraction is dropped toward zero: -3.5 gives -3, not -4.
  EXPECT_EQ(vdl::as_int(value_of(real)), -3);
  // A double beyond the int range is clamped to the limit, unlike integers, which lose their high
  // bits.
  EXPECT_EQ(vdl::as_int(value_of(huge)), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(vdl::as_int(value_of(u32max)), -1);
  EXPECT_EQ(vdl::as_uint(value_of(u32max)), 0xFFFFFFFFu);
  EXPECT_EQ(vdl::as_int(value_of(i64)), 1);  // integers are cut to 32 bits
  EXPECT_EQ(value_of(i64).get_int64(), 0x100000001LL);
  EXPECT_EQ(vdl::as_bool(value_of(real)), true);
  EXPECT_FALSE(vdl::as_int(value_of(text)));
  EXPECT_EQ(value_of(text).get_int(-9), -9);
  EXPECT_EQ(value_of(text).get_string().view(), "hi");
  EXPECT_EQ(value_of(real).get_string().view(), "-3.5");
  EXPECT_EQ(value_of(u32max).get_string().view(), "4294967295");
  // A null is present but has no text, so the caller's default is returned.
  EXPECT_EQ(value_of(bytes_t{0x01}).get_string("dflt").view(), "dflt");
  EXPECT_FALSE(vdl::as_binary(value_of(text)));
  float f = 0.0f;
  value_of(real).read_float(f);
  EXPECT_EQ(f, -3.5f);
  // A value whose payload runs past its end is not read.
  const bytes_t cut = {0x34, 0x01, 0x02};
  EXPECT_FALSE(vdl::as_int(value_of(cut)));
}

TEST(VdlReader, StringTableReferencesResolveInKeysAndValues) {
  // Table of two strings, then {"hp": ref 1} with the key as ref 0.
  const bytes_t doc = {0x1C, 0x02, 0x17, 0x02, 'h', 'p', 0x17, 0x03, 'a', 'b', 'c', 0x09, 0x0B, 0x1B, 0x01, 0x80};
  vdl::node_t root;
  ASSERT_TRUE(vdl::parse(root, doc.data(), doc.size()));
  ASSERT_TRUE(root.is_object());
  EXPECT_EQ(root.members()[0].name, "hp");
  EXPECT_EQ(root["hp"].value().get_string().view(), "abc");
  const auto key = sorvane::basic_string_t<char>::from_cstr("hp");
  EXPECT_EQ(root.find(key), &root["hp"]);
  // A reference past the table breaks the document.
  bytes_t bad = doc;
  // Byte 14 is the index of the value reference; 5 lies outside a table of two strings.
  bad[14] = 0x05;
  EXPECT_FALSE(vdl::parse(root, bad.data(), bad.size()));
}

TEST(VdlReader, ArrayHelpers) {
  // The elements are 0: "x", 1: 10, 2: null, 3: the uint64 and 4: 2.5. The indices below refer to
  // this order.
  vdl::writer_t w(vdl::writer_t::root_t::array);
  w.put_string("x");
  w.put_int(10);
  w.put_tag(1);
  w.put_uint64(0x1234567890ULL);
  w.put_double(2.5);
  const bytes_t doc = w.close();
  vdl::node_t root = vdl::parse(doc.data(), doc.data() + doc.size());
  ASSERT_TRUE(root.is_array());

  EXPECT_EQ(vdl::find_number(root, 0)->get_int(), 10);  // skips the string
  // Element 2 is null, so the search moves on to element 3.
  EXPECT_EQ(vdl::find_number(root, 2)->get_uint64(), 0x1234567890ULL);
  EXPECT_DOUBLE_EQ(vdl::find_number(root, 99)->get_double(), 2.5);  // past the end: the last
  vdl::writer_t t(vdl::writer_t::root_t::array);
  t.put_int(1);
  t.put_string("tail");
  const bytes_t doc2 = t.close();
  vdl::node_t tail = vdl::parse(doc2.data(), doc2.data() + doc2.size());
  // Index 5 is past the end and falls back to the last element, which is a string, so nothing is
  // found.
  EXPECT_FALSE(vdl::find_number(tail, 5));  // the last is not numeric
  EXPECT_FALSE(vdl::find_number(tail, 1));

  std::uint64_t v = 7;
  EXPECT_TRUE(vdl::read_element_uint64(v, root, 3));
  EXPECT_EQ(v, 0x1234567890ULL);
  EXPECT_FALSE(vdl::read_element_uint64(v, root, 5));
  EXPECT_FALSE(vdl::read_element_uint64(v, root, 0));

  // Starts at the null. That read succeeds, clears the pointer and moves the cursor on, so the
  // second call, made with the same cursor variable, reaches the uint64.
  auto cursor = root.elements().begin() + 2;
  std::shared_ptr<std::uint64_t> p = std::make_shared<std::uint64_t>(1);
  EXPECT_TRUE(vdl::read_optional_uint64(p, cursor, root.elements().end()));  // null
  EXPECT_FALSE(p);
  EXPECT_TRUE(vdl::read_optional_uint64(p, cursor, root.elements().end()));
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, 0x1234567890ULL);
  cursor = root.elements().end();
  // At the end there is nothing to read: the call returns false and also drops the value the
  // pointer still held.
  EXPECT_FALSE(vdl::read_optional_uint64(p, cursor, root.elements().end()));
  EXPECT_FALSE(p);
}

bytes_t sample_document() {
  vdl::writer_t w;
  w.put_string("list");
  {
    // The inner block matters: the object and then the array are ended by their destructors,
    // before the next key is written to the root.
    auto a = w.begin_array();
    for (int i = 0; i < 20; ++i) a.put_int(i * 1000);
    auto o = a.begin_object();
    o.put_string("s");
    o.put_string("text value");
  }
  w.put_string("real");
  w.put_double(0.25);
  const std::uint8_t blob[] = {1, 2, 3};
  w.put_string("bin");
  w.put_binary(blob, 3);
  return w.close();
}

TEST(VdlParse, BrokenInputGivesANonContainerNodeAndNoException) {
  const bytes_t good = sample_document();
  vdl::node_t node;
  ASSERT_TRUE(vdl::parse(node, good.data(), good.size()));

  // The node still holds the good document here, so this also shows that a failed parse replaces
  // the old content with an empty scalar.
  EXPECT_FALSE(vdl::parse(node, nullptr, 0));
  EXPECT_TRUE(node.is_scalar());
  EXPECT_TRUE(node.value().empty());

  // Every truncation fails cleanly.
  for (std::size_t n = 0; n < good.size(); ++n) {
    // Each prefix is a vector of its own, so reading past n would not find the rest of the good
    // document.
    const bytes_t cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(vdl::parse(node, cut.data(), cut.size())) << "length " << n;
    EXPECT_FALSE(node.is_object() || node.is_array());
  }
  // Padding zeros after the root are accepted; other trailing bytes are not.
  bytes_t padded = good;
  padded.insert(padded.end(), 4, 0);
  EXPECT_TRUE(vdl::parse(node, padded.data(), padded.size()));
  padded.back() = 1;
  EXPECT_FALSE(vdl::parse(node, padded.data(), padded.size()));

  // Deep nesting is refused, not followed down the stack.
  bytes_t deep(100000, 0x08);
  EXPECT_FALSE(vdl::parse(node, deep.data(), deep.size()));

  // Random bytes and random corruptions of a good document.
  std::mt19937 rng(12345);
  // Even rounds use 0 to 63 random bytes, odd rounds overwrite up to three bytes of the good
  // document. Some of these may still parse, so the result itself is not asserted. The fixed seed
  // repeats the same inputs on each run.
  for (int round = 0; round < 3000; ++round) {
    bytes_t bytes;
    if (round % 2 == 0) {
      bytes.resize(rng() % 64);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    } else {
      bytes = good;
      for (int k = 0; k < 3; ++k) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
    }
    const bool ok = vdl::parse(node, bytes.data(), bytes.size());
    if (!ok) {
      EXPECT_FALSE(node.is_object() || node.is_array());
    }
    // Reading whatever did parse stays inside the bytes.
    for (const auto& m : node.members()) (void)m.node.value().get_string();
  }
}

// Containers nest up to 512 deep; children of every width land under their own parent, also when a
// broken parse before left its work unfinished.
TEST(VdlParse, NestingAndWideContainersKeepEachChildUnderItsParent) {
  for (const std::size_t depth : {std::size_t{1}, std::size_t{512}, std::size_t{513}}) {
    // Depth opening array tags followed by as many end markers; depth 1 gives 08 80, an empty
    // array.
    bytes_t nested(depth, 0x08);
    nested.insert(nested.end(), depth, 0x80);
    vdl::node_t node;
    EXPECT_EQ(vdl::parse(node, nested.data(), nested.size()), depth <= 512) << "depth " << depth;
    if (depth <= 512) {
      const vdl::node_t* inner = &node;
      // The root is level 1, so depth - 1 steps lead to the innermost array.
      for (std::size_t d = 1; d < depth; ++d) inner = &(*inner)[0];
      EXPECT_TRUE(inner->is_array());
      EXPECT_EQ(inner->size(), 0u);
    }
  }

  vdl::writer_t w(vdl::writer_t::root_t::array);
  for (int outer = 0; outer < 3; ++outer) {
    auto o = w.begin_object();
    o.put_string("before");
    o.put_int(outer);
    {
      auto wide = o.begin_keyed_array("wide");
      for (int i = 0; i < 5000 * (outer + 1); ++i) {
        // Children 999, 1999 and so on are objects, which puts 5, 10 and 15 nested containers
        // among the plain integers of the three wide arrays.
        if (i % 1000 == 999) {
          auto leaf = wide.begin_object();
          leaf.put_string("at");
          leaf.put_int(i);
        } else {
          wide.put_int(i);
        }
      }
    }
    o.put_string("after");
    o.put_int(-outer);
  }
  const bytes_t doc = w.close();
  // The missing 40 bytes cut the document inside the third object, when the root, that object and
  // possibly its array are still open. The good parse that follows must not pick up any of those
  // children.
  const bytes_t broken(doc.begin(), doc.end() - 40);
  vdl::node_t root;
  EXPECT_FALSE(vdl::parse(root, broken.data(), broken.size()));
  ASSERT_TRUE(vdl::parse(root, doc.data(), doc.size()));
  ASSERT_EQ(root.size(), 3u);
  for (int outer = 0; outer < 3; ++outer) {
    const vdl::node_t& o = root[static_cast<std::size_t>(outer)];
    ASSERT_EQ(o.size(), 3u);
    // The defaults -1 and 1 can't equal an expected value, since outer runs from 0 to 2, so a lost
    // member is noticed.
    EXPECT_EQ(o["before"].value().get_int(-1), outer);
    EXPECT_EQ(o["after"].value().get_int(1), -outer);
    const vdl::node_t& wide = o["wide"];
    ASSERT_EQ(wide.size(), static_cast<std::size_t>(5000 * (outer + 1)));
    for (std::size_t i = 0; i < wide.size(); ++i) {
      const int expected = static_cast<int>(i);
      if (i % 1000 == 999) {
        ASSERT_TRUE(wide[i].is_object()) << i;
        EXPECT_EQ(wide[i]["at"].value().get_int(-1), expected);
      } else {
        ASSERT_EQ(wide[i].value().get_int(-1), expected) << i;
      }
    }
  }
}

}  // namespace
