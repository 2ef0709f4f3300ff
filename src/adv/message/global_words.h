// Global words: "#n" in scenario text stands for a script variable printed one of six ways
// (0 "Result" signed, 1 "Code" signed, 2 and 3 the same unsigned, 4 and 5 as floating-point).
#pragma once

#include <string>
#include <string_view>

// The text of word n; other numbers log "GetGlobalWord: error. no(%d)" and give "".
std::string GetGlobalWord(int n);
// The text with every "#" and its decimal digits (none meaning 0) replaced by that word.
std::string ExpandGlobalWords(std::string_view text);
// The text as shown: global words expanded, ruby replaced by its base, colour tags removed.
std::string GetMsgLength(std::string_view text);
// Ruby replaced by its base and, unless kept, colour tags removed (global words stay as they are).
std::string PlainText(std::string_view text, bool keep_colour_tags);
