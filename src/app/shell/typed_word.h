// The characters last typed into the main window, for the cheat-word checks of the screens.
#pragma once

#include <string>

constexpr int kTypedWordCapacity = 79;

// Appends one typed character; when the buffer is full the oldest is dropped first.
void AppendTypedChar(char c);
// True when the buffer ends with word, ignoring case; a true answer empties the buffer. A null word
// empties it and answers false.
bool CheckTypedWord(const char* word);
// The same test; the buffer is emptied on a match only when clear is true.
bool MatchTypedWord(const char* word, bool clear);
// The characters typed, oldest first (for words that carry a number).
std::string TypedChars();
