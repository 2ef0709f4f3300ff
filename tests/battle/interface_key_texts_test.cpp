// The texts of the operation guide: key texts of the guide messages, joined key names, the guide
// line with its alternative and combined keys, and the pad-name table.
#include <map>
#include <string>

#include "battle/interface/key_texts.h"
#include "battle/interface/pad_names.h"
#include "battle/text/bt_text.h"
#include "data/data_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane;
using Interface::text_t;

// Keys named "A<action>" on the keyboard and "P<action>" on the pad, unless a test names them.
class test_keys_t final : public Interface::key_config_t {
 public:
  text_t key_text(int device, int action) override {
    if (auto named = names.find({device, action}); named != names.end()) return text_t::create(named->second);
    return text_t::create((device == 1 ? "A" : "P") + std::to_string(action));
  }
  std::uint32_t first_slot_word() override { return slot_word; }
  std::map<std::pair<int, int>, std::string> names;
  std::uint32_t slot_word = 0x1234;
};

class key_texts_test_t : public data_test::data_test_t {
 protected:
  key_texts_test_t() {
    battle::bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "0": {
        "346": ["guide", "guide 1", "guide 2", "guide 3"]
        "347": ["click", "click 1", "click 2", "click 3"]
        "349": ["drag", "drag 1", "arrows", "stick"]
        "360": "mouse only"
      }
      "5": { "1": "Esc" }
      "6": { "0": "Button 1", "1": "Pad A", "2": "([", "4": "Button 5", "6": " *<L>" }
      "7": { "0": "Pad A", "1": "Cross", "2": "never", "3": "unused", "6": "" }
    })"));
    Interface::key_config().Use(&keys);
  }
  ~key_texts_test_t() override {
    Interface::key_config().Use(nullptr);
    battle::bt_text_reset();
  }
  test_keys_t keys;
};

std::string text(const text_t& t) { return t.empty() ? "<null>" : t.str(); }

TEST_F(key_texts_test_t, GuideLines) {
  keys.names[{1, 7}] = "Home";
  keys.names[{1, 8}] = "Home";
  keys.names[{1, 12}] = "";
  struct case_t {
    int kind, mode;
    bool first_only;
    int message;
    const char* line;
  };
  const case_t cases[] = {
      {2, 2, false, 348, "A1 / A3 + A2"},                  // alternative in front, combined keys behind
      {3, 2, false, 348, "P1 / P3 + P2"},                  // the same keys on the pad
      {2, 1, false, 348, "A1 / A3 + click"},               // mode 1: the combined text of kind 0
      {2, 0, false, 348, "A3"},                            // mode 0: neither
      {0, 2, false, 348, "-"},                             // no text of kind 0
      {1, 0, false, 346, "guide 1"},                       // other kinds: the message's variant
      {2, 0, false, 346, "guide 2"},                       // messages without keys: the variant too
      {2, 0, false, 361, "-"},                             // no text at all
      {2, 0, false, 355, "Home"},                          // two actions on one key: once
      {2, 0, false, 354, "A11 / A13"},                     // an action without a key name is left out
      {2, 0, false, 353, "A6 / Esc"},                      // the menu key or Escape on the keyboard
      {3, 0, false, 353, "P6"},                            // only the menu button on the pad
      {2, 2, false, 351, "A4 + (A51 / A50 / A53 / A52)"},  // direction keys wrapped when combined
  };
  for (const case_t& c : cases)
    EXPECT_EQ(text(Interface::layout_lines(c.kind, c.mode, c.first_only, c.message)), c.line)
        << "kind " << c.kind << " mode " << c.mode << " message " << c.message;
}

TEST_F(key_texts_test_t, DirectionKeys) {
  // Four one-byte names make one word; an empty first slot takes the message's own text.
  for (int i = 0; i < 4; ++i) keys.names[{1, 50 + i}] = std::string(1, "^<v>"[i]);
  EXPECT_EQ(text(Interface::guide_key_text(349, 2, true)), "<^>v");
  keys.names[{1, 50}] = "Up";
  EXPECT_EQ(text(Interface::guide_key_text(349, 2, true)), "(< / Up / > / v)");
  EXPECT_EQ(text(Interface::guide_key_text(349, 2, false)), "< / Up / > / v");
  // A direction without a key keeps its place in the list.
  keys.names[{1, 51}] = "";
  EXPECT_EQ(text(Interface::guide_key_text(349, 2, true)), "( / Up / > / v)");
  keys.names[{1, 51}] = "<";
  EXPECT_EQ(text(Interface::guide_key_text(349, 3, true)), "stick");
  keys.slot_word = Interface::empty_key_slot;
  EXPECT_EQ(text(Interface::guide_key_text(349, 2, true)), "arrows");
}

TEST_F(key_texts_test_t, FirstOnlyKeepsTheFirstKeyButNotOfTheAlternative) {
  keys.names[{1, 3}] = "Space / Enter";
  keys.names[{1, 1}] = "Ctrl / Alt";
  EXPECT_EQ(text(Interface::layout_lines(2, 0, true, 348)), "Space");
  EXPECT_EQ(text(Interface::layout_lines(2, 2, true, 348)), "Ctrl / Alt / Space + A2");
  EXPECT_EQ(text(Interface::layout_lines(2, 2, false, 348)), "Ctrl / Alt / Space / Enter + A2");
}

TEST(join_key_names_test, SkipsNullsAndRepeats) {
  const text_t a = text_t::from_cstr("A"), b = text_t::from_cstr("B"), none;
  EXPECT_EQ(text(Interface::join_key_names(a, b, a, true)), "(A / B)");
  EXPECT_EQ(text(Interface::join_key_names(a, none, a, true)), "A");
  EXPECT_EQ(text(Interface::join_key_names(none, none, none, true)), "<null>");
  EXPECT_EQ(text(Interface::join_key_names(a, b, none, false)), "A / B");
}

TEST_F(key_texts_test_t, PadNamesApplyInIdOrderAndSkipAnInvalidPattern) {
  const Interface::pad_name_table_t table = Interface::build_pad_name_table();
  // Ids 0, 1 and 6 (an empty replacement is one); 2 is no valid pattern, 3 has no pattern and 4 no
  // replacement.
  EXPECT_EQ(table.size(), 3u);
  const std::string& logged = log();
  const std::string notice = "pad name pattern 6/2";
  ASSERT_NE(logged.find(notice), std::string::npos);
  EXPECT_EQ(logged.find(notice, logged.find(notice) + 1), std::string::npos);

  // Button 1 becomes Pad A, which the next pair turns into Cross.
  std::wstring line = L"Button 1 <L> / Button 5";
  Interface::apply_pad_names(line, table);
  EXPECT_EQ(line, L"Cross / Button 5");
}

// Patterns whose matching could backtrack without end are left out with one line each; a pattern
// that repeats only plain atoms stays; a text longer than any guide line is left as it is.
TEST_F(key_texts_test_t, PadNamePatternsThatCouldRunAwayAreLeftOut) {
  battle::bt_text_reset();
  put("btText", vdlc::compile(R"text(document {
    "6": { "0": ".**ton *\\d+$", "1": "(a+)+b", "2": "(x|y*)*z", "3": "a*b*c*d*e", "4": "Button *(\\d+)",
           "5": "[+*]+ ?x{2,}?" }
    "7": { "0": "r0", "1": "r1", "2": "r2", "3": "r3", "4": "Pad $1", "5": "r5" }
  })text"));
  const Interface::pad_name_table_t table = Interface::build_pad_name_table();
  EXPECT_EQ(table.size(), 2u);
  for (const char* id : {"6/0", "6/1", "6/2", "6/3"}) {
    const std::string notice = std::string("pad name pattern ") + id + " repeats a repeat";
    EXPECT_NE(log().find(notice), std::string::npos) << id << "\n" << log();
  }
  EXPECT_EQ(log().find("pattern 6/4"), std::string::npos);
  EXPECT_EQ(log().find("pattern 6/5"), std::string::npos);
  std::wstring line = L"Button 3 / Button  12";
  Interface::apply_pad_names(line, table);
  EXPECT_EQ(line, L"Pad 3 / Pad 12");
  std::wstring long_line(100000, L'o');
  long_line += L"Button 1";
  const std::wstring before = long_line;
  Interface::apply_pad_names(long_line, table);
  EXPECT_EQ(long_line, before);
}

}  // namespace
