// The members the battle's documents share: ints and the name with their defaults, the "stratum"
// object holding the floor-identity record, and 16-bit values in the compact integer form.
#include <gtest/gtest.h>

#include "battle/system/document_access.h"
#include "battle/system/floor_entry.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace {

using namespace sorvane::battle;

// Closing the root comes before the parse, so a test must have put its members first. A failed
// parse marks the test failed through EXPECT_TRUE, yet the node is still returned, so the checks
// that follow run on it.
vdl::node_t parsed(vdl::writer_t& root) {
  vdl::node_t doc;
  EXPECT_TRUE(vdl::parse_blob(doc, root.close()));
  return doc;
}

TEST(DocumentAccess, MissingOrMistypedMembersReadAsTheDefault) {
  vdl::writer_t root;
  root.put_string("type");
  root.put_int(2);
  root.put_string("zero");
  root.put_int(0);
  root.put_string("text");
  root.put_string("12");
  root.put_string("list");
  // The nested writer is a temporary that is gone at the end of this statement, so the next put
  // goes to the root again.
  root.begin_array().put_int(4);
  root.put_string("name");
  root.put_int(5);
  const vdl::node_t doc = parsed(root);

  struct case_t {
    const char* key;
    std::int32_t want;
  };
  // "zero" shows that a stored 0 is told apart from an absent member. The string "12" is not
  // converted, and the array does not give its element 4.
  const case_t cases[] = {{"type", 2}, {"zero", 0}, {"missing", -7}, {"text", -7}, {"list", -7}};
  for (const case_t& c : cases) EXPECT_EQ(read_int(doc, c.key, -7), c.want) << c.key;
  EXPECT_EQ(read_type(doc, 9), 2);
  EXPECT_EQ(read_type(vdl::node_t::none(), 9), 9);
  EXPECT_EQ(read_name(doc, "fallback"), "fallback") << "a number is not a name";
}

TEST(DocumentAccess, TheStratumObjectCarriesTheFloorIdentityRecord) {
  // x = 12 and z = 65533 as unsigned 16-bit values: the restore takes z as -3.
  const stratum_source_t source{2, 2, 0, 12, 65533, "ruins\\Hall01"};
  vdl::writer_t root;
  {
    // The inner block ends the object's writer before parsed() closes the root around it.
    vdl::writer_t object = begin_stratum(root);
    save_stratum_source(object, source);
  }
  const vdl::node_t doc = parsed(root);
  const vdl::node_t* found = find_stratum(doc);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(read_name(*found, "fallback"), "ruins\\Hall01");
  const stratum_source_t back = read_stratum_source(*found);
  EXPECT_EQ(back.type, 2);
  EXPECT_EQ(back.x, 12);
  // Comparing the low 16 bits holds for either reading of z: 65533 - 65536 = -3.
  EXPECT_EQ(static_cast<std::int16_t>(back.z), -3);

  vdl::writer_t other;
  other.put_string("stratum");
  other.put_int(1);
  EXPECT_EQ(find_stratum(parsed(other)), nullptr) << "not an object";
}

TEST(DocumentAccess, SixteenBitValuesTakeTheCompactForm) {
  struct case_t {
    std::int16_t value;
    std::size_t payload;  // bytes after the tag
  };
  // 5 and -3 fit a signed byte, while 300 is above 127 and takes two.
  const case_t cases[] = {{0, 0}, {5, 1}, {-3, 1}, {300, 2}, {-32768, 2}, {32767, 2}};
  for (const case_t& c : cases) {
    vdl::writer_t root(vdl::writer_t::root_t::array);
    write_int16(root, c.value);
    const vdl::node_t doc = parsed(root);
    const vdl::value_t value = doc[0].value();
    // The span covers the tag as well, so 300 must measure 1 + 2 = 3 bytes.
    EXPECT_EQ(static_cast<std::size_t>(value.end() - value.begin()), 1 + c.payload) << c.value;
    EXPECT_EQ(value.get_int(99), c.value);
  }
}

}  // namespace
