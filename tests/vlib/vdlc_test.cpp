/*
 * Checks vdlc::compile from three sides. Document text must match, byte for byte, what a
 * hand-driven vdl::writer_t produces, and then parse back. Record text is stored under a name,
 * loaded with vdl::load_fld_table and read at fixed offsets. Bad text must throw a compile_error
 * with an exact message.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/little_endian.h"
#include "test_support.h"
#include "vdlc/vdl_text.h"
#include "vlib/fld_table.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace {

TEST(Vdlc, DocumentTextCompilesToTheWritersBytes) {
  const char* source = R"(
document {              # the root object
  name: "Ari\x82\xa0"   # CP932 bytes through \x escapes
  level: 0
  "hp max": 1250.5
  flags: [true, false, null]
  seed: uint64(0x123456789)
  last: sint(-1)
  small: float(0.25)
  raw: bin(00ff 10)
  nested: { list: [1, -2, int64(-5000000000)], empty: {} }
}
)";
  const auto bytes = vdlc::compile(source);

  vdl::writer_t w;
  w.put_string("name");
  w.put_string("Ari\x82\xa0");
  w.put_string("level");
  w.put_int(0);
  w.put_string("hp max");
  w.put_double(1250.5);
  w.put_string("flags");
  {
    auto a = w.begin_array();
    // The source lists true, false, null, which must become tags 3, 2 and 1 in that order.
    a.put_tag(3);
    a.put_tag(2);
    a.put_tag(1);
  }
  w.put_string("seed");
  w.put_uint64(0x123456789ULL);
  w.put_string("last");
  // sint(-1) must give the same bytes as this unsigned bit pattern, which the read-back below sees
  // as -1 again.
  w.put_uint_signed_range(0xFFFFFFFFu);
  w.put_string("small");
  w.put_float(0.25f);
  w.put_string("raw");
  w.put_binary(std::vector<std::uint8_t>{0x00, 0xFF, 0x10});
  {
    auto nested = w.begin_keyed_object("nested");
    auto list = nested.begin_keyed_array("list");
    list.put_int64(1);
    list.put_int64(-2);
    list.put_int64(-5000000000LL);
    // The list shares its block with the next call, so it is closed by hand; the flags array above
    // ends with its own block.
    list.close();
    nested.begin_keyed_object("empty");
  }
  EXPECT_EQ(bytes, w.close());

  vdl::node_t root;
  ASSERT_TRUE(vdl::parse(root, bytes.data(), bytes.size()));
  EXPECT_EQ(root["nested"]["list"][2].value().get_int64(), -5000000000LL);
  EXPECT_EQ(root["last"].value().get_int(), -1);
}

TEST(Vdlc, FldTextLoadsAsATable) {
  const char* source = R"(
fld FLD1 10
record { u16 7  i32 -3  f32 1.5 }
record { u16 8  i32 40000  f32 -2 }
record { text 6 "abc"  u32 0xFFFFFFFF }
)";
  vlib_test::memory_files_t files;
  files.put("btDemo", vdlc::compile(source));
  // Records fill exactly 10 bytes: 2 + 4 + 4 for the first two, 6 + 4 for the third, hence the
  // reads at offsets 2 and 6.
  const vdl::fld_table_t table = vdl::load_fld_table("btDemo", true, 10);
  ASSERT_EQ(table.count(), 3u);
  EXPECT_EQ(sorvane::read_le<std::uint16_t>(table.record(1)), 8);
  EXPECT_EQ(sorvane::read_le<std::int32_t>(table.record(0) + 2), -3);
  EXPECT_EQ(sorvane::read_le<float>(table.record(1) + 6), -2.0f);
  // A string built from a bare pointer runs to the first zero byte, so the 6-byte field must be
  // zero right after its three letters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.record(2))), "abc");
  EXPECT_EQ(sorvane::read_le<std::uint32_t>(table.record(2) + 6), 0xFFFFFFFFu);

  files.put("btRaw", vdlc::compile("fld raw 2 record { i8 -1 u8 2 }"));
  EXPECT_EQ(vdl::load_fld_table("btRaw", false, 2).count(), 1u);
}

TEST(Vdlc, FaultsNameTheLine) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"document {\n a: 1\n b 2 }", "line 3: expected ':' before 2"},
      {"document [ int(3000000000) ]", "line 1: out of range: 3000000000"},
      {"document { a: \"open }", "line 1: unterminated string"},
      {"document { a: [1, 2 }", "line 1: unexpected '}'"},
      {"fld FLD1 4\nrecord { u16 1 }", "line 2: record has 2 bytes, not 4"},
      {"fld FLD0 4 record { text 2 \"abc\" pad 2 }", "line 1: text longer than its field"},
      {"table {}", "line 1: expected \"document\" or \"fld\""},
  };
  for (const auto& c : cases) {
    try {
      vdlc::compile(c.source);
      // Reached only when compile returns normally; without it, bad text that compiles would pass
      // unnoticed.
      ADD_FAILURE() << "no error for: " << c.source;
    } catch (const vdlc::compile_error& e) {
      EXPECT_STREQ(e.what(), c.message) << c.source;
    }
  }
}

}  // namespace
