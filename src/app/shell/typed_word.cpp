/*
 * Holds the typed characters in one function-local string, which appending trims at the front and
 * matching compares from the back.
 */
#include "app/shell/typed_word.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {
std::string& buffer() {
  static std::string b;
  return b;
}
}  // namespace

void AppendTypedChar(char c) {
  std::string& b = buffer();
  // At 79 characters the erase count is 79 - 79 + 1 = 1, so the push brings the size back to 79.
  if (b.size() >= static_cast<std::size_t>(kTypedWordCapacity)) b.erase(0, b.size() - kTypedWordCapacity + 1);
  b.push_back(c);
}

bool MatchTypedWord(const char* word, bool clear) {
  std::string& b = buffer();
  if (!word) {
    b.clear();
    return false;
  }
  std::size_t n = std::strlen(word);
  // An empty word passes both this test and the loop.
  if (n > b.size()) return false;
  const char* tail = b.data() + (b.size() - n);
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  if (clear) b.clear();
  return true;
}

bool CheckTypedWord(const char* word) { return MatchTypedWord(word, true); }

std::string TypedChars() { return buffer(); }
