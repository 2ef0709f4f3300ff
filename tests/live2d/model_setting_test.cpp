// The model settings file: every query's answer for a key that is missing, null or of another type,
// the counts, the layout, and the sample character's settings.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework_test_support.h"
#include "live2d/settings/model_setting_json.h"

namespace {

// Feeds small JSON texts to a ModelSettingJson and compares what its queries answer. settings()
// builds the object from a pointer and a length, and the tests then ask by list index or by group
// name plus index. Between them they separate four cases a caller meets: a key that is missing,
// null, of another type, or present and usable. List counts are asserted before the entries are
// read by index, so a wrong count ends the test there.
class ModelSettingTest : public live2d_test::RuntimeTest {
 protected:
  static ModelSettingJson settings(const std::string& text) {
    return ModelSettingJson(text.data(), static_cast<int>(text.size()));
  }
};

// A missing key gives the field's default, but a value of the wrong type gives 0 instead, and the
// two differ for several fields. Entry 0 shows the defaults, entry 1 the wrong types, entry 2
// mostly usable values, and entry 3 a jump index given as a number.
TEST_F(ModelSettingTest, MotionEntriesAnswerTheirDefaultsWhenAKeyIsMissingNullOrOfAnotherType) {
  ModelSettingJson s = settings(R"({"motions": {"g": [
      {"file": "a.mtn"},
      {"file": "b.mtn", "fade_in": "x", "fade_out": "y", "jump_index": null, "end_delay": "z",
       "lip_offset": "o", "lip_weight": "w", "lip_scale": "a", "sound": 5, "memo": 2},
      {"file": "c.mtn", "fade_in": 120, "fade_out": 80, "jump_index": "2", "end_delay": 700,
       "lip_id": "PARAM_MOUTH_OPEN_Y", "lip_offset": 0.5, "lip_weight": 2, "lip_scale": 3,
       "sound": "voice\\a", "memo": "hello"},
      {"file": "d.mtn", "jump_index": 1}]}})");
  // One expected answer per motion of group "g"; index is the motion's place in that list.
  struct row_t {
    int index;
    int fade_in, fade_out, jump, delay;
    float lip_offset, lip_weight, lip_scale;
  };
  // Row 0 holds the defaults: fade-in 300, jump -1, lip offset -1 and lip scale 1. In row 1 the
  // text "x" makes fade-in 0, not 300, and "a" makes lip scale 0, not 1, while the null jump index
  // still gives -1. In row 2 the jump index is the text "2", which is not converted and so reads
  // as 0.
  const row_t rows[] = {
      {0, 300, 0, -1, 0, -1, 0, 1},
      {1, 0, 0, -1, 0, -1, 0, 0},
      {2, 120, 80, 0, 700, 0.5f, 2, 3},
      {3, 300, 0, 1, 0, -1, 0, 1},
  };
  for (const row_t& row : rows) {
    // Adds the row's index to a failure message, since the expectations below are the same lines
    // for each row.
    SCOPED_TRACE(row.index);
    EXPECT_EQ(s.motion_fade_in("g", row.index), row.fade_in);
    EXPECT_EQ(s.motion_fade_out("g", row.index), row.fade_out);
    EXPECT_EQ(s.motion_jump_index("g", row.index), row.jump);
    EXPECT_EQ(s.motion_end_delay("g", row.index), row.delay);
    EXPECT_FLOAT_EQ(s.motion_lip_offset("g", row.index), row.lip_offset);
    EXPECT_FLOAT_EQ(s.motion_lip_weight("g", row.index), row.lip_weight);
    EXPECT_FLOAT_EQ(s.motion_lip_scale("g", row.index), row.lip_scale);
  }
  // Agrees with the -1 in row 1. The text "2" of entry 2 does count as present, although its value
  // reads as 0.
  EXPECT_FALSE(s.has_motion_jump_index("g", 1)) << "null counts as missing";
  EXPECT_TRUE(s.has_motion_jump_index("g", 2));
  EXPECT_EQ(s.motion_sound("g", 0), "");
  EXPECT_EQ(s.motion_sound("g", 1), "5.000000") << "a number's text form";
  // The raw string keeps both backslashes, and JSON then reads the pair as one, so the answer
  // holds a single backslash.
  EXPECT_EQ(s.motion_sound("g", 2), "voice\\a");
  EXPECT_EQ(s.motion_memo("g", 0), "");
  EXPECT_EQ(s.motion_memo("g", 2), "hello");
  EXPECT_EQ(s.motion_lip_id("g", 0), "");
  EXPECT_EQ(s.motion_lip_id("g", 2), "PARAM_MOUTH_OPEN_Y");
  EXPECT_EQ(s.motion_file("g", 3), "d.mtn");
}

// The layer and the lip settings follow their own defaults, and name and file answer a missing key
// differently from lip_id.
TEST_F(ModelSettingTest, ExpressionsAnswerTheirLayerAndLipSettings) {
  ModelSettingJson s = settings(R"({"expressions": [
      {"name": "smile", "file": "smile.exp.json", "parts_index": 1, "lip_id": "PARAM_MOUTH", "lip_scale": "a"},
      {"name": "angry", "lip_offset": 0.25, "lip_weight": 0.5, "parts_index": "x"},
      {"file": 3}]})");
  ASSERT_EQ(s.expression_count(), 3);
  EXPECT_EQ(s.expression_name(0), "smile");
  EXPECT_EQ(s.expression_file(0), "smile.exp.json");
  EXPECT_EQ(s.expression_layer(0), 1);
  // The text "x" gives -1 here, the same as a missing key. A motion's jump index differs: text
  // there gives 0.
  EXPECT_EQ(s.expression_layer(1), -1);
  EXPECT_EQ(s.expression_layer(2), -1);
  EXPECT_EQ(s.expression_lip_id(0), "PARAM_MOUTH");
  EXPECT_FLOAT_EQ(s.expression_lip_scale(0), 0) << "another type";
  EXPECT_FLOAT_EQ(s.expression_lip_scale(1), 1) << "missing";
  // Missing, so the default of -1 and not 0, as for a motion's lip offset.
  EXPECT_FLOAT_EQ(s.expression_lip_offset(0), -1);
  EXPECT_FLOAT_EQ(s.expression_lip_offset(1), 0.25f);
  EXPECT_FLOAT_EQ(s.expression_lip_weight(1), 0.5f);
  // The has_ queries look at whether the key is there, not at whether its value is usable:
  // expression 0 has a lip scale of "a", which reads as 0 but still counts.
  EXPECT_FALSE(s.has_expression_lip_id(1));
  EXPECT_TRUE(s.has_expression_lip_scale(0));
  // A missing name gives the text "NullValue", not an empty one, so a caller can't detect it by
  // testing for "".
  EXPECT_EQ(s.expression_name(2), "NullValue");
  EXPECT_EQ(s.expression_file(2), "3.000000");
}

// One document covers the top-level names and the lists, each with an entry that lacks something.
TEST_F(ModelSettingTest, InitialValuesHitAreasAndCountsReadTheirLists) {
  ModelSettingJson s = settings(R"({"name": 7, "model": "m.moc", "textures": ["a.png", null],
      "init_param": [{"val": 0.5}, {"id": "PARAM_ANGLE_X", "val": "x"}],
      "init_parts_visible": [{"id": "PARTS_A", "val": 1}],
      "hit_areas": [{"name": "head", "id": "M_FACE", "offset_x": 4, "scale_y": 2}],
      "physics": null, "pose": "p.json", "motions": {"empty": [], "one": [{}], "text": "abc"}})");
  EXPECT_EQ(s.model_name(), "7.000000");
  EXPECT_EQ(s.model_file(), "m.moc");
  ASSERT_EQ(s.texture_count(), 2);
  EXPECT_EQ(s.texture_file(0), "a.png");
  // The null entry is counted and keeps its place, so later indices don't shift; its name reads as
  // "NullValue".
  EXPECT_EQ(s.texture_file(1), "NullValue");
  ASSERT_EQ(s.init_param_count(), 2);
  EXPECT_EQ(s.init_param_id(0), "NullValue") << "an entry without an id sets the parameter \"NullValue\"";
  EXPECT_FLOAT_EQ(s.init_param_value(0), 0.5f);
  // The text "x" is not a number and gives 0.
  EXPECT_FLOAT_EQ(s.init_param_value(1), 0);
  EXPECT_EQ(s.init_parts_visible_count(), 1);
  EXPECT_EQ(s.init_parts_visible_id(0), "PARTS_A");
  EXPECT_FLOAT_EQ(s.init_parts_visible_value(0), 1);
  ASSERT_EQ(s.hit_area_count(), 1);
  EXPECT_EQ(s.hit_area_name(0), "head");
  EXPECT_EQ(s.hit_area_id(0), "M_FACE");
  EXPECT_FLOAT_EQ(s.hit_area_offset_x(0), 4);
  EXPECT_FLOAT_EQ(s.hit_area_offset_y(0), 0);
  EXPECT_FLOAT_EQ(s.hit_area_scale_x(0), 0) << "a missing scale collapses the area";
  EXPECT_FLOAT_EQ(s.hit_area_scale_y(0), 2);
  // A null file name gives "", unlike a null entry in the texture list.
  EXPECT_EQ(s.physics_file(), "");
  EXPECT_EQ(s.pose_file(), "p.json");
  EXPECT_EQ(s.motion_count("empty"), 0);
  // An absent group and an empty one both count 0, so only has_motion_group() tells them apart, as
  // checked below.
  EXPECT_EQ(s.motion_count("unnamed"), 0);
  EXPECT_EQ(s.motion_count("one"), 1);
  EXPECT_EQ(s.motion_count("text"), 0) << "a text has no size";
  EXPECT_TRUE(s.has_motion_group("empty"));
  EXPECT_FALSE(s.has_motion_group("unnamed"));
  // Two kinds of absence: no such group gives "", while an entry that exists without a "file" key
  // gives "NullValue".
  EXPECT_EQ(s.motion_file("unnamed", 0), "");
  EXPECT_EQ(s.motion_file("one", 0), "NullValue");
  EXPECT_EQ(s.expression_count(), 0);
}

// The map belongs to the caller and is merged into, not replaced, so entries from before the call
// can survive it.
TEST_F(ModelSettingTest, TheLayoutFillsTheCallersMapOnlyWhenItIsAnObject) {
  std::map<std::string, float> layout{{"x", 5}, {"keep", 9}};
  EXPECT_FALSE(settings(R"({"name": "a"})").layout(layout));
  // A list is refused like a missing layout: false comes back and the map stays as it was, which
  // the next comparison proves for both calls.
  EXPECT_FALSE(settings(R"({"layout": [1, 2]})").layout(layout));
  EXPECT_EQ(layout, (std::map<std::string, float>{{"x", 5}, {"keep", 9}}));
  EXPECT_TRUE(settings(R"({"layout": {"width": 2, "x": "a", "y": 1.5}})").layout(layout));
  // "width" and "y" are added, "x" goes from 5 to 0 because its new value is text, and "keep"
  // stays because the layout doesn't name it.
  EXPECT_EQ(layout, (std::map<std::string, float>{{"keep", 9}, {"width", 2}, {"x", 0}, {"y", 1.5f}}));
}

TEST_F(ModelSettingTest, ADocumentThatCannotBeReadAnswersAsOneWithoutKeys) {
  // An empty text, a broken one, and two that are well-formed JSON but have no object at the top.
  for (const char* text : {"", "]", "[1, 2]", "\"text\""}) {
    SCOPED_TRACE(text);
    ModelSettingJson s = settings(text);
    EXPECT_EQ(s.model_name(), "");
    EXPECT_EQ(s.model_file(), "");
    EXPECT_EQ(s.texture_count(), 0);
    EXPECT_EQ(s.motion_count("idle"), 0);
    // Even without a document the default is 300 and not 0.
    EXPECT_EQ(s.motion_fade_in("idle", 0), 300);
    std::map<std::string, float> layout;
    EXPECT_FALSE(s.layout(layout));
  }
}

// Ties the queries to the shipped sample, so a change to that file's lists, names or order shows
// up here.
TEST_F(ModelSettingTest, TheSampleCharactersSettingsNameEveryPiece) {
  const std::string text = live2d_test::read_source_file("content/model/sample/sample.model.json");
  ModelSettingJson s = settings(text);
  EXPECT_EQ(s.model_name(), "sample");
  EXPECT_EQ(s.model_file(), "sample.moc");
  ASSERT_EQ(s.texture_count(), 2);
  EXPECT_EQ(s.texture_file(1), "sample_arms.png");
  EXPECT_EQ(s.physics_file(), "sample.physics.json");
  EXPECT_EQ(s.pose_file(), "sample.pose.json");
  ASSERT_EQ(s.hit_area_count(), 2);
  EXPECT_EQ(s.hit_area_name(0), "head");
  EXPECT_EQ(s.hit_area_name(1), "body");
  ASSERT_EQ(s.expression_count(), 2);
  EXPECT_LT(s.expression_name(0), s.expression_name(1)) << "listed in name order";
  // Each of the two expressions has a layer of its own.
  EXPECT_EQ(s.expression_layer(0), 0);
  EXPECT_EQ(s.expression_layer(1), 1);
  ASSERT_EQ(s.motion_count("idle"), 2);
  // The first idle motion names the second, index 1, as the one to follow, and has a delay above 0
  // at its end.
  EXPECT_EQ(s.motion_jump_index("idle", 0), 1);
  EXPECT_GT(s.motion_end_delay("idle", 0), 0);
  ASSERT_EQ(s.motion_count("tap"), 1);
  EXPECT_TRUE(s.has_motion_memo("tap", 0));
  std::map<std::string, float> layout;
  EXPECT_TRUE(s.layout(layout));
}

}  // namespace
