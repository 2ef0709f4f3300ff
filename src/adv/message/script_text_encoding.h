// Telling a script whose text is not in CP932, the code page of the content: a text that CP932
// does not decode, or one that reads as UTF-8 (a file saved as UTF-8 and not converted). Such a
// script shows garbled text (its page lines, speaker names, options, message boxes, ...); the log
// says so once per script, at the first such text, whichever script function was given it.
#pragma once

#include <string>
#include <string_view>

enum class TextEncodingFault {
  none,
  utf8,       // every byte sequence is well-formed UTF-8, and some character takes more than one byte
  not_cp932,  // some byte sequence is no CP932 character
};

TextEncodingFault FindTextEncodingFault(std::string_view text);

// Checks a text the named script gave the script function `function` (e.g. "_name") to show: the
// first fault of each script is logged, once.
void CheckScriptTextEncoding(const std::string& script, std::string_view function, std::string_view text);
// The same for a text the running script gives now; a null text is none.
void CheckShownScriptText(std::string_view function, const char* text);
