// The model data file: its numbers, header and end mark, the versions' fields, back-references,
// interned IDs, clip lists, and damaged data failing cleanly without replacing a model's data.
#include <gtest/gtest.h>

#include "live2d/context/model_context.h"
#include "live2d/id/id.h"
#include "live2d/io/breader.h"
#include "live2d/live2d_test_support.h"
#include "live2d/memory/memory_param.h"
#include "live2d/memory/memory_system.h"
#include "live2d/model/base_data.h"
#include "live2d/model/draw_data.h"
#include "live2d/model/model_impl.h"
#include "live2d/model/pivot_manager.h"

namespace {

using live2d_test::RuntimeTest;
using Bytes = std::vector<std::uint8_t>;

live2d::DDTexture* mesh_of(live2d::ALive2DModel* model, int index) {
  // The cast gives null for draw data of another class, and the callers use the result directly,
  // so index must refer to a textured mesh.
  return dynamic_cast<live2d::DDTexture*>(model->draw_data(index));
}

TEST_F(RuntimeTest, NumbersTakeSevenBitsABytePastFourBytesIsAnError) {
  struct case_t {
    Bytes bytes;
    int value;
    int errors;
  };
  // A set high bit means another byte follows, and earlier bytes are the more significant: 0x81
  // 0x00 is (1 << 7) + 0 = 128, and four bytes reach at most 2^28 - 1 = 268435455. A fourth byte
  // that still asks for more gives 0 and an error. For a lone 0x81 the missing byte counts as 0,
  // so the value is 128 with one error.
  for (const case_t& c : {case_t{{0x7F}, 127, 0},
                          {{0x81, 0x00}, 128, 0},
                          {{0xFF, 0xFF, 0xFF, 0x7F}, 268435455, 0},
                          {{0x80, 0x80, 0x80, 0x80}, 0, 1},
                          {{0x81}, 128, 1}}) {
    live2d::BReader reader(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(reader.readNum(), c.value);
    // Errors at this level are collected in the buffer and not thrown, so the value and the error
    // count can be checked side by side.
    EXPECT_EQ(reader.buffer().error_count(), c.errors);
  }
  const Bytes bytes = {0x80, 0x80, 0x80, 0x80};
  live2d::BReader reader(bytes.data(), 4);
  reader.readNum();
  // The number in brackets is the cursor position, here 4 because all four bytes were consumed
  // before the error.
  EXPECT_STREQ(reader.buffer().errors()[0].c_str(), "[4] readNum error");
}

TEST_F(RuntimeTest, PrimitivesAreBigEndianAndBitsComeMostSignificantFirst) {
  // 3F 80 00 00 is the float 1, FF FF FF FE is -2 in two's complement, and A0 starts with the bits
  // 1, 0, 1. The five bits left in A0 are skipped before 0x12 is read.
  const Bytes bytes = {0x3F, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFE, 0xA0, 0x12};
  live2d::BReader reader(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(reader.read_float(), 1.0f);
  EXPECT_EQ(reader.read_int(), -2);
  EXPECT_TRUE(reader.read_bit());
  EXPECT_FALSE(reader.read_bit());
  EXPECT_TRUE(reader.read_bit());
  EXPECT_EQ(reader.readNum(), 0x12) << "a read after bits starts on the next byte";
  // Nothing is left, so the read returns 0, records an error and consumes nothing.
  EXPECT_EQ(reader.read_int(), 0) << "past the end";
  EXPECT_EQ(reader.buffer().position(), 10) << "the cursor stays";
  EXPECT_STREQ(reader.buffer().errors()[0].c_str(), "[10] range error");
}

TEST_F(RuntimeTest, ValueClassesStoreTheirMembersLastFirst) {
  // Tag 22 introduces a point, with y written ahead of x, and tag 10 a colour of a single integer.
  // The distinct values 2 and 1 would reveal a swapped order.
  l2dc::model_stream_t out;
  out.tag(22);
  out.int32(2);  // y
  out.int32(1);  // x
  out.tag(10);
  out.int32(0x11223344);
  live2d::MemoryParam* memory = live2d::memory::make_fixed_param("test", nullptr, 1024);
  live2d::BReader reader(out.bytes().data(), static_cast<int>(out.bytes().size()));
  // The object is allocated from memory, so it is never deleted on its own; it ends with
  // delete_fixed_param, and point and color must not be used after that.
  auto* point = dynamic_cast<live2d::LDPoint*>(reader.readObject(memory));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->x, 1);
  EXPECT_EQ(point->y, 2);
  auto* color = dynamic_cast<live2d::LDColor*>(reader.readObject(memory));
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->color, 0x11223344);
  live2d::memory::delete_fixed_param(memory);
}

TEST_F(RuntimeTest, UnsupportedTagsBadReferencesAndEmptyDimensionsEndTheRead) {
  struct case_t {
    Bytes bytes;
    const char* error;
  };
  // The case starting with 33 is a back-reference to index 0 while nothing has been loaded yet, so
  // even the lowest index is refused. Those starting with 23 are integer arrays with dimensions or
  // an element type the reader does not take.
  for (const case_t& c : {case_t{{5}, "not impl : readObject() of 2-9 ,18,19,20,24,28"},
                          {{40}, "not impl : readObject() NO DEF"},
                          {{33, 0, 0, 0, 0}, "illegal refNo @Breader"},
                          {{23, 0, 1}, "illegal dims @BReader#read_array_int()"},
                          {{23, 2, 3, 1, 1}, "not impl type @BReader#read_array_int()"},
                          {{23, 2, 3, 0}, "not impl type @BReader#read_array_int()"}}) {
    live2d::MemoryParam* memory = live2d::memory::make_fixed_param("test", nullptr, 1024);
    live2d::BReader reader(c.bytes.data(), static_cast<int>(c.bytes.size()));
    try {
      reader.readObject(memory);
      // Reached only if readObject returns normally, which would mean the bad data was accepted.
      ADD_FAILURE() << c.error;
    } catch (const live2d::model_data_error_t& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
    // Runs after the catch, so whatever the reader had allocated before it threw goes back with
    // the parameter.
    live2d::memory::delete_fixed_param(memory);
  }
}

TEST_F(RuntimeTest, EveryVersionReadsItsOwnFields) {
  // The list covers both sides of the format's steps: 7 and 8, where the end mark begins to count,
  // and 9 and 10, where the rotation gains its reflection and opacity fields.
  for (const int version : {0, 7, 8, 9, 10, 11}) {
    live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(live2d_test::small_model(version)));
    ASSERT_NE(model, nullptr) << version << log_;
    live2d::ModelContext& context = *model->model_context();
    ASSERT_EQ(context.base_data_count(), 2);
    // Index 1 is the rotation because its target, the grid, comes first in the update order.
    auto* rotation = dynamic_cast<live2d::BDAffine*>(context.getBaseData(1));
    ASSERT_NE(rotation, nullptr);
    // Before version 10 the file has no such fields, so the reflection stays false and the
    // opacities stay null, whatever the source model says.
    EXPECT_EQ(rotation->affines[2]->reflect_x, version >= 10) << version;
    EXPECT_EQ(rotation->opacities != nullptr, version >= 10) << version;
    // The checks from here on catch a slipped cursor: one field too many or too few for the
    // version would shift all the values read after it.
    EXPECT_FLOAT_EQ(rotation->affines[2]->rotation_deg, 30);
    EXPECT_EQ(mesh_of(model, 0)->point_count, 3);
    EXPECT_EQ(mesh_of(model, 1)->opacities->items[2], 0.5f);
    delete model;
  }
}

TEST_F(RuntimeTest, OptionFlagsGiveCompositionCullingAndAValue) {
  l2dc::model_t source = live2d_test::small_model(8);
  // The flags add up to 1 + 4 + 32 = 37: bit 0 announces the option value, the bits from 1 up hold
  // the composition, here 2, and 32 turns culling off.
  source.parts[0].meshes[0].options = 1 | (2 << 1) | 32;
  source.parts[0].meshes[0].option_value = 77;
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(source));
  ASSERT_NE(model, nullptr) << log_;
  EXPECT_EQ(mesh_of(model, 0)->option_value, 77);
  EXPECT_EQ(mesh_of(model, 0)->color_composition, 2);
  EXPECT_FALSE(mesh_of(model, 0)->culling);
  // Mesh 1 keeps the options of the small model and shows that the flags of one mesh do not carry
  // over to the other.
  EXPECT_TRUE(mesh_of(model, 1)->culling);
  delete model;
}

TEST_F(RuntimeTest, ClipTextsListTheirLaterNamesThenTheFirst) {
  l2dc::model_t source = live2d_test::small_model(11);
  source.parts[0].meshes[0].clip = "a,b,c";
  source.parts[0].meshes[1].clip = "M_A";
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(source));
  ASSERT_NE(model, nullptr) << log_;
  const auto* clips = mesh_of(model, 0)->clip_ids;
  ASSERT_NE(clips, nullptr);
  // Fatal on failure, since the three lookups that follow index the list directly.
  ASSERT_EQ(clips->size(), 3);
  EXPECT_STREQ((*clips)[0]->c_str(), "b");
  EXPECT_STREQ((*clips)[1]->c_str(), "c");
  EXPECT_STREQ((*clips)[2]->c_str(), "a");
  // A text without commas gives a list of that one name.
  ASSERT_EQ(mesh_of(model, 1)->clip_ids->size(), 1);
  // Comparing pointers is enough, because equal texts of one kind share a single ID object; the
  // clip's "M_A" is the very ID of mesh 0.
  EXPECT_EQ((*mesh_of(model, 1)->clip_ids)[0], mesh_of(model, 0)->draw_id) << "IDs are interned by text";
  EXPECT_EQ(live2d::DrawDataID::get_id("M_A"), mesh_of(model, 0)->draw_id);
  // Both sides are cast to the common base, as pointers to two different ID classes could not be
  // compared directly.
  EXPECT_NE(static_cast<live2d::ID*>(live2d::ParamID::get_id("M_A")),
            static_cast<live2d::ID*>(mesh_of(model, 0)->draw_id))
      << "each kind of ID has its own table";
  delete model;
}

TEST_F(RuntimeTest, TheEndMarkDecidesFromVersionEightAndABadOneKeepsTheOldData) {
  const Bytes good = l2dc::write_model(live2d_test::small_model(11));
  live2d::Live2DModelD3D* model = live2d_test::load(good);
  ASSERT_NE(model, nullptr) << log_;
  live2d::ModelImpl* old_data = model->getModelImpl();
  Bytes bad = good;
  // Changing the last byte spoils the end mark and leaves everything before it readable, so the
  // load gets all the way through before it fails.
  bad.back() = 0x87;
  EXPECT_EQ(model->loadModel_exe(bad.data(), static_cast<int>(bad.size())), 2001);
  EXPECT_NE(log_.find("Load Model EOF Check Error @ALive2DModel#loadModel_exe()"), std::string::npos);
  // The new data takes the place of the old after the whole file has passed, so a failed reload
  // leaves the same object in use and the context still has its two meshes.
  EXPECT_EQ(model->getModelImpl(), old_data);
  EXPECT_EQ(model->model_context()->draw_data_count(), 2);
  delete model;
  EXPECT_EQ(live2d_test::load(bad), nullptr);
  EXPECT_EQ(live2d::getError(), 2001);
}

TEST_F(RuntimeTest, ATooNewVersionIsRefusedAndNoMagicReadsAsVersionZero) {
  Bytes newer = l2dc::write_model(live2d_test::small_model(11));
  // The header is the three letters of the magic followed by the version in byte 3; 12 is one
  // above the newest version accepted.
  newer[3] = 12;
  EXPECT_EQ(live2d_test::load(newer), nullptr);
  EXPECT_EQ(live2d::getError(), 2000);
  EXPECT_NE(log_.find("Illegal data version ( available : 11 < loaded :: 12 )"), std::string::npos);
  // A version 0 file is written without the magic. The reader warns and goes on with version 0
  // instead of refusing it.
  live2d::Live2DModelD3D* model = live2d_test::load(l2dc::write_model(live2d_test::small_model(0)));
  ASSERT_NE(model, nullptr) << log_;
  EXPECT_NE(log_.find("Warning: Invalid model data or too old version"), std::string::npos);
  delete model;
}

TEST_F(RuntimeTest, ABackReferenceReturnsAnEarlierObjectAndSharesItBetweenOwners) {
  // A model whose two meshes share one pivot manager: the second refers back to the first's.
  l2dc::model_stream_t out;
  out.header(11);
  // An object enters the table when its read is complete, so what it contains gets lower indices
  // than the object itself: the empty list is 0 and the set that owns it is 1.
  out.tag(l2dc::kTagModelImpl);
  out.tag(l2dc::kTagParamDefSet);
  out.list(0);  // table 0: the empty list; 1: the set
  out.list(1);
  out.tag(l2dc::kTagPartsData);
  out.byte(0x40);
  out.id(134, "P");  // 2
  out.list(0);       // 3
  // This list is numbered after its two meshes are done, which is why the first mesh's ID can take
  // index 4 right after the parts' first list.
  out.list(2);
  for (int m = 0; m < 2; ++m) {
    out.tag(l2dc::kTagTexture);
    out.id(50, m == 0 ? "M" : "N");
    out.id(51, "DST_BASE");
    if (m == 0) {
      out.tag(l2dc::kTagPivotManager);
      // A manager without axes has a single combination, so one draw order, one opacity and one
      // shape are enough for each mesh.
      out.list(0);
    } else {
      out.back_reference(7);  // M's entries: 4 ID, 5 target, 6 list, 7 manager
    }
    out.int32(500);
    out.int_array({500});
    out.float_array({1});
    out.null();
    out.int32(0);
    out.int32(0);
    out.int32(0);
    out.int_array({});
    out.list(1);
    out.float_array({});
    out.float_array({});
    out.int32(0);
  }
  out.int32(1);
  out.int32(1);
  out.end_mark();
  live2d::Live2DModelD3D* model = live2d_test::load(out.bytes());
  ASSERT_NE(model, nullptr) << log_;
  EXPECT_EQ(mesh_of(model, 0)->pivot_manager, mesh_of(model, 1)->pivot_manager);
  // Updating shows that two meshes can evaluate the same manager in one pass.
  model->update();
  delete model;  // the shared manager goes once, with the model's memory

  // Index 0 is the first object whose read completed: the parameter set's empty list.
  l2dc::model_stream_t first;
  // The outer list holds an empty list and a reference to it. The inner list completes first and
  // gets index 0; the outer one is still being read at that point and becomes index 1.
  first.list(2);
  first.list(0);
  first.back_reference(0);
  live2d::MemoryParam* memory = live2d::memory::make_fixed_param("test", nullptr, 1024);
  live2d::BReader reader(first.bytes().data(), static_cast<int>(first.bytes().size()));
  auto* outer = dynamic_cast<live2d::object_array_t*>(reader.readObject(memory));
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->items[1], outer->items[0]);
  EXPECT_EQ(reader.loaded_count(), 2) << "the back-reference adds nothing";
  live2d::memory::delete_fixed_param(memory);
}

TEST_F(RuntimeTest, EveryPrefixOfAValidFileFailsCleanly) {
  // Versions 0 and 7 come before the end mark counts, so a cut file has to fail there by reading
  // past its end; version 11 has the mark as well.
  for (const int version : {0, 7, 11}) {
    const Bytes whole = l2dc::write_model(live2d_test::small_model(version));
    // The whole length is left out, since the complete file is valid; length 0 tests an empty
    // buffer.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      const Bytes prefix(whole.begin(), whole.begin() + static_cast<long>(length));
      live2d::Live2DModelD3D* model = live2d_test::load(prefix);
      EXPECT_EQ(model, nullptr) << "version " << version << ", " << length << " of " << whole.size() << " bytes";
      // Does nothing for the expected null, and frees the model if a prefix loads after all.
      delete model;
    }
  }
}

// Lists nested as deep as the reader goes, each claiming every byte left after its count, the
// innermost holding nulls up to the end: a count fits the data when read, so only stopping at the
// first read past the end keeps the outer lists from reading on through nulls that are not there.
TEST_F(RuntimeTest, ListsThatClaimTheRestOfTheFileStopAtItsEnd) {
  constexpr int kDepth = 250;
  constexpr int kNulls = 20000;
  Bytes file = {'m', 'o', 'c', 11};
  for (int level = 0; level < kDepth; ++level) {
    // At level 0, 249 headers of four bytes and 20000 nulls remain: 20996, written as 0x81 0xA4
    // 0x04. The count takes three bytes at every level, which keeps each header at four bytes and
    // makes this sum exact.
    const int left = (kDepth - level - 1) * 4 + kNulls;  // each header: a tag and a three-byte count
    file.push_back(15);
    file.push_back(static_cast<std::uint8_t>(0x80 | ((left >> 14) & 0x7F)));
    file.push_back(static_cast<std::uint8_t>(0x80 | ((left >> 7) & 0x7F)));
    file.push_back(static_cast<std::uint8_t>(left & 0x7F));
  }
  // Each zero byte reads as a null item, so the innermost list is satisfied exactly at the end of
  // the file and the next outer one then runs out.
  file.resize(file.size() + kNulls, 0);
  const std::size_t before = allocator_.bytes;
  // The peak is set back to the current use, so memory held before the load does not count towards
  // the limit.
  allocator_.peak_bytes = before;
  EXPECT_EQ(live2d_test::load(file), nullptr);
  // The file is 21004 bytes, which puts the limit near 1.3 MB. If all 250 lists stored their 20000
  // or more claimed items as eight-byte pointers, about 40 MB would be needed.
  EXPECT_LT(allocator_.peak_bytes - before, 64 * file.size()) << "bytes held at most while reading";
  EXPECT_NE(log_.find("past the end"), std::string::npos) << log_;
  // The failed load is reported, and taking its error leaves none for the next load.
  EXPECT_NE(live2d::getError(), 0);
}

TEST_F(RuntimeTest, DataThatWouldMisleadTheContextIsRefused) {
  struct case_t {
    const char* what;
    void (*damage)(l2dc::model_t&);
  };
  // Each case breaks one rule that later code depends on without checking again: array lengths
  // match the pivot combinations, triangle indices stay below the point count (0 to 2 for three
  // points), and draw orders stay in a range small enough for lists with one slot per order.
  const case_t cases[] = {
      {"mesh points short", [](l2dc::model_t& m) { m.parts[0].meshes[0].shapes[1].pop_back(); }},
      {"index past the points", [](l2dc::model_t& m) { m.parts[0].meshes[0].triangles[2] = 3; }},
      {"draw orders short", [](l2dc::model_t& m) { m.parts[0].meshes[0].orders.pop_back(); }},
      {"draw order far out", [](l2dc::model_t& m) { m.parts[0].meshes[0].orders[0] = 2000000000; }},
      {"pivots not ascending",
       [](l2dc::model_t& m) {
         // Two equal neighbours leave a gap of zero, and the gap is the divisor when a pivot
         // weight is worked out.
         m.parts[0].meshes[0].axes[0].pivots = {0, 0, 1};
       }},
      {"grid of no rows", [](l2dc::model_t& m) { m.parts[0].deformers[0].rows = 0; }},
      {"affines short", [](l2dc::model_t& m) { m.parts[0].deformers[1].affines.pop_back(); }},
      {"too many combinations",
       [](l2dc::model_t& m) {
         // Eleven axes of three pivots give 3^11 = 177147 combinations, more than the 16-bit
         // entries of the pivot table can number.
         for (int i = 0; i < 11; ++i) m.parts[0].deformers[1].axes.push_back({"A" + std::to_string(i), {0, 1, 2}});
       }},
  };
  for (const case_t& c : cases) {
    // A fresh model for each case, so that the damage of one does not hide behind that of another.
    l2dc::model_t source = live2d_test::small_model(11);
    c.damage(source);
    EXPECT_EQ(live2d_test::load(l2dc::write_model(source)), nullptr) << c.what;
  }
}

}  // namespace
