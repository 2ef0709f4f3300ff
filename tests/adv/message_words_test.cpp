// Global words in page text and the speaker-name format taken from the name table.
#include <gtest/gtest.h>

#include <algorithm>

#include "adv/message/global_words.h"
#include "adv/message/speaker_name.h"
#include "adv/variables/script_variables.h"
#include "core/log.h"

namespace {

TEST(MessageWordsTest, GlobalWordsPrintTheResultAndCodeVariables) {
  SetVar("Result", -1);
  SetVar("Code", 7);
  EXPECT_EQ(GetGlobalWord(0), "-1");
  EXPECT_EQ(GetGlobalWord(1), "7");
  // Word 2 reads the same variable as word 0 but prints it unsigned, so the -1 set above comes out
  // as 2 to the 32nd minus 1.
  EXPECT_EQ(GetGlobalWord(2), "4294967295");
  SetVarF("Result", 1.5);
  EXPECT_EQ(GetGlobalWord(4), "1.5");
  // A digit after # picks the word, so #1 becomes 7, and the bare # at the end stands for word 0.
  EXPECT_EQ(ExpandGlobalWords("a#1b#"), "a7b" + GetGlobalWord(0));

  std::vector<std::string> lines;
  const int id = sorvane::AddLogListener([&](std::string_view line) { lines.emplace_back(line); });
  // An unknown number gives an empty word and a log line, not a failure.
  EXPECT_EQ(GetGlobalWord(9), "");
  sorvane::RemoveLogListener(id);
  EXPECT_NE(
      std::find_if(lines.begin(), lines.end(),
                   [](const std::string& l) { return l.find("GetGlobalWord: error. no(9)") != std::string::npos; }),
      lines.end());
  // The variables outlive the test, so they are emptied here.
  ScriptVariables().clear();
}

TEST(MessageWordsTest, MsgLengthStripsMarkup) { EXPECT_EQ(GetMsgLength("[FF0000]red[]{base/ruby}!"), "redbase!"); }

TEST(MessageWordsTest, SpeakerNameFormatMustHoldExactlyOneName) {
  struct Case {
    const char* format;
    const char* shown;
  } cases[] = {
      {"%s", "Ilse"},   {"[%s]", "[Ilse]"}, {"100%% %s", "100% Ilse"},
      {"%s%s", "Ilse"}, {"%d", "Ilse"},     {"no name", "Ilse"},
      {"%n%s", "Ilse"}, {"%", "Ilse"},      {"%s %x", "Ilse"},
  };
  // A format that is not exactly one %s, with %% allowed beside it, falls back to the bare name.
  for (const Case& c : cases) EXPECT_EQ(FormatSpeakerName(c.format, "Ilse"), c.shown) << c.format;
}

TEST(MessageWordsTest, SpeakerNameIsCutToTheBufferAtACharacterBoundary) {
  std::string name = "a";
  // The name grows to 401 bytes, well past the 255 that are kept.
  for (int i = 0; i < 200; ++i) name += "\x82\xa0";
  const std::string shown = FormatSpeakerName("%s", name);
  EXPECT_EQ(shown.size(), 255u);  // 'a' and 127 whole double-byte characters
  EXPECT_EQ(shown.substr(shown.size() - 2), "\x82\xa0");
}

}  // namespace
