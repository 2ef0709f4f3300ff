/*
 * Pins down the exact bytes the writer produces, then checks that the parser reads them back.
 * Single puts are compared inside a root array that is stripped away again, and whole documents
 * are compared with their root tags. Nested writers end their container when they are destroyed,
 * so the scopes and temporaries in these tests decide where end markers fall. An end marker is not
 * written at once but merged into the next tag where there is one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;

// The bytes one put writes inside a root array: the document minus its opening tag 0x08 and its
// closing 0x80.
bytes_t encode_one(const std::function<void(vdl::writer_t&)>& put) {
  // An array root is used because its elements need no key, so one put makes a complete document.
  vdl::writer_t w(vdl::writer_t::root_t::array);
  put(w);
  bytes_t doc = w.close();
  EXPECT_GE(doc.size(), 2u);
  EXPECT_EQ(doc.front(), 0x08);
  EXPECT_EQ(doc.back(), 0x80);
  return bytes_t(doc.begin() + 1, doc.end() - 1);
}

struct encoding_case_t {
  const char* what;
  std::function<void(vdl::writer_t&)> put;
  bytes_t expected;
};

TEST(VdlWriter, EncodesEachValueWithTheExactWidth) {
  // Plain integers take the narrowest width that holds them: 127 fits one signed byte, 128 needs
  // two. put_uint_signed_range writes an unsigned tag but picks the width by signed limits, so 128
  // takes two bytes where a plain uint would take one, and 0 still gets a payload byte. 0x80000000
  // is above the int32 maximum, so put_int64 uses eight bytes.
  const encoding_case_t cases[] = {
      {"int 0 is a lone tag", [](auto& w) { w.put_int(0); }, {0x04}},
      {"int -1 one byte", [](auto& w) { w.put_int(-1); }, {0x14, 0xFF}},
      {"int 127 one byte", [](auto& w) { w.put_int(127); }, {0x14, 0x7F}},
      {"int 128 two bytes", [](auto& w) { w.put_int(128); }, {0x24, 0x80, 0x00}},
      {"int -32769 four bytes", [](auto& w) { w.put_int(-32769); }, {0x34, 0xFF, 0x7F, 0xFF, 0xFF}},
      {"uint 0 is a lone tag", [](auto& w) { w.put_uint(0); }, {0x05}},
      {"uint 255 one byte", [](auto& w) { w.put_uint(255); }, {0x15, 0xFF}},
      {"uint 65536 four bytes", [](auto& w) { w.put_uint(65536); }, {0x35, 0x00, 0x00, 0x01, 0x00}},
      {"signed range 0 one byte", [](auto& w) { w.put_uint_signed_range(0); }, {0x15, 0x00}},
      {"signed range 128 two bytes", [](auto& w) { w.put_uint_signed_range(128); }, {0x25, 0x80, 0x00}},
      {"signed range -1 four bytes",
       [](auto& w) { w.put_uint_signed_range(0xFFFFFFFFu); },
       {0x35, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"int64 sign-extended stays small", [](auto& w) { w.put_int64(-2); }, {0x14, 0xFE}},
      {"int64 with a high word",
       [](auto& w) { w.put_int64(0x100000000LL); },
       {0x44, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
      {"int64 low word negative, high word zero",
       [](auto& w) { w.put_int64(0x80000000LL); },
       {0x44, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}},
      {"uint64 with a high word",
       [](auto& w) { w.put_uint64(0x1'00000002ULL); },
       {0x45, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
      {"uint64 without a high word", [](auto& w) { w.put_uint64(300); }, {0x25, 0x2C, 0x01}},
      {"integral double as int", [](auto& w) { w.put_double(3.0); }, {0x14, 0x03}},
      {"integral float as int", [](auto& w) { w.put_float(-40.0f); }, {0x14, 0xD8}},
      {"zero double as lone int tag", [](auto& w) { w.put_double(0.0); }, {0x04}},
      {"fractional double as float64",
       [](auto& w) { w.put_double(0.5); },
       {0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F}},
      {"fractional float as float32", [](auto& w) { w.put_float(0.5f); }, {0x36, 0x00, 0x00, 0x00, 0x3F}},
      // −0 keeps its sign: an integer would read back as +0.
      {"negative zero double as float64",
       [](auto& w) { w.put_double(-0.0); },
       {0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {"negative zero float as float32", [](auto& w) { w.put_float(-0.0f); }, {0x36, 0x00, 0x00, 0x00, 0x80}},
      {"double of a float",
       [](auto& w) { w.put_double_of(0.5f); },
       {0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F}},
      {"null false true",
       [](auto& w) {
         // Tags 1, 2 and 3 are null, false and true; the tag alone is the value.
         w.put_tag(1);
         w.put_tag(2);
         w.put_tag(3);
       },
       {0x01, 0x02, 0x03}},
      {"empty string", [](auto& w) { w.put_string(""); }, {0x07}},
      {"string", [](auto& w) { w.put_string("ab"); }, {0x17, 0x02, 'a', 'b'}},
      {"binary",
       [](auto& w) {
         const std::uint8_t b[] = {9, 8, 7};
         w.put_binary(b, 3);
       },
       {0x1A, 0x03, 9, 8, 7}},
      {"end marker merged into the next tag",
       [](auto& w) {
         // The temporary array ends at the semicolon. Its pending end marker becomes the top bit
         // of the next tag: 0x14 | 0x80 = 0x94.
         w.begin_array().put_int(1);
         w.put_int(2);
       },
       {0x08, 0x14, 0x01, 0x94, 0x02}},
      {"two ends in a row: the first stands alone",
       [](auto& w) {
         {
           // The inner array ends at the next semicolon and the outer one at the closing brace. No
           // tag lies between the two ends, so the first is written as a bare 0x80 and the second
           // merges with tag 3 into 0x83.
           auto a = w.begin_array();
           a.begin_array();
         }
         w.put_tag(3);
       },
       {0x08, 0x08, 0x80, 0x83}},
      {"keyed array in an object",
       [](auto& w) {
         // The object outlives the temporary array and ends with the lambda. The root's own end
         // follows directly, so neither marker finds a tag to merge into and both stand alone.
         auto o = w.begin_object();
         o.begin_keyed_array("k").put_int(0);
       },
       {0x09, 0x17, 0x01, 'k', 0x08, 0x04, 0x80, 0x80}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_one(c.put), c.expected) << c.what;
  }
}

TEST(VdlWriter, CloseEndsTheRootAndFinishToAppends) {
  vdl::writer_t w;
  w.put_string("n");
  w.put_int(5);
  const bytes_t doc = w.close();
  // The outer parentheses keep the commas of the braced list from being taken as macro argument
  // separators.
  EXPECT_EQ(doc, (bytes_t{0x09, 0x17, 0x01, 'n', 0x14, 0x05, 0x80}));

  vdl::writer_t a;
  bytes_t out;
  a.finish_to(out);  // empty output: the bytes are moved in
  EXPECT_EQ(out, (bytes_t{0x09, 0x80}));
  vdl::writer_t b(vdl::writer_t::root_t::array);
  // The output already holds a document, so the second one must be added behind it without
  // disturbing the first.
  b.finish_to(out);
  EXPECT_EQ(out, (bytes_t{0x09, 0x80, 0x08, 0x80}));
}

TEST(VdlWriter, NestedDocumentRoundTripsThroughTheParser) {
  vdl::writer_t w;
  w.put_string("name");
  w.put_string("Aria");
  w.put_string("level");
  // In an object, keys and values are put alternately. This 0 is stored as a lone tag and is later
  // read with default 7, which would expose it being taken for absent.
  w.put_int(0);
  w.put_string("flags");
  {
    auto flags = w.begin_array();
    flags.put_tag(3);
    flags.put_tag(2);
    flags.put_tag(1);
    // Declared after flags, so it is destroyed first and the inner array ends before the outer
    // one.
    auto inner = flags.begin_array();
    inner.put_uint_signed_range(0xFFFFFFFFu);
    inner.put_int64(-5'000'000'000LL);
  }
  {
    auto stats = w.begin_keyed_object("stats");
    stats.put_string("hp");
    stats.put_double(12.25);
    stats.put_string("speed");
    stats.put_float(1.5f);
    // Nothing is put into this object; declaring it is enough to write the key and an empty
    // container, which ends before stats does.
    auto empty = stats.begin_keyed_object("empty");
  }
  w.put_string("blob");
  const std::uint8_t blob[] = {1, 2, 3, 4};
  w.put_binary(blob, sizeof blob);
  w.put_string("big");
  w.put_uint64(0xFFFFFFFFFFFFFFFFULL);
  const bytes_t doc = w.close();

  vdl::node_t root;
  ASSERT_TRUE(vdl::parse(root, doc.data(), doc.size()));
  ASSERT_TRUE(root.is_object());
  ASSERT_EQ(root.size(), 6u);
  const char* order[] = {"name", "level", "flags", "stats", "blob", "big"};
  // Members keep the order in which they were written.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(root.members()[i].name, order[i]);

  EXPECT_EQ(root["name"].value().get_string().view(), "Aria");
  EXPECT_EQ(root["level"].value().get_int(7), 0);
  const vdl::node_t& flags = root["flags"];
  ASSERT_TRUE(flags.is_array());
  ASSERT_EQ(flags.size(), 4u);
  EXPECT_EQ(vdl::as_bool(flags[0].value()), true);
  EXPECT_EQ(vdl::as_bool(flags[1].value()), false);
  EXPECT_TRUE(flags[2].value().is_null());
  // The four bytes FF FF FF FF read as -1 when signed and as 4294967295 when unsigned.
  EXPECT_EQ(vdl::as_int(flags[3][0].value()), -1);
  EXPECT_EQ(vdl::as_uint(flags[3][0].value()), 0xFFFFFFFFu);
  EXPECT_EQ(flags[3][1].value().get_int64(), -5'000'000'000LL);
  const vdl::node_t& stats = root["stats"];
  ASSERT_TRUE(stats.is_object());
  EXPECT_DOUBLE_EQ(stats["hp"].value().get_double(), 12.25);
  EXPECT_FLOAT_EQ(stats["speed"].value().get_float(), 1.5f);
  EXPECT_TRUE(stats["empty"].is_object());
  EXPECT_EQ(stats["empty"].size(), 0u);
  auto bin = vdl::as_binary(root["blob"].value());
  ASSERT_TRUE(bin.has_value());
  EXPECT_EQ(bytes_t(bin->begin, bin->end), bytes_t(blob, blob + 4));
  // Starts at 0 so that the check below proves the call stored the value.
  std::uint64_t big = 0;
  EXPECT_TRUE(vdl::read_member_uint64(big, root, "big"));
  EXPECT_EQ(big, 0xFFFFFFFFFFFFFFFFULL);

  // A copy is deep and keeps the shared bytes alive after the original is gone.
  vdl::node_t copy;
  {
    vdl::node_t original;
    ASSERT_TRUE(vdl::parse(original, doc.data(), doc.size()));
    // Only a subtree is copied, and the document it came from is destroyed at the end of this
    // block, before the copy is read.
    copy = original["stats"];
  }
  EXPECT_DOUBLE_EQ(copy["hp"].value().get_double(), 12.25);
}

}  // namespace
