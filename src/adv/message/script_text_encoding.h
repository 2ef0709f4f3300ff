// Telling a script whose text is not in CP932, the code page of the content: a line that CP932
// does not decode, or one that reads as UTF-8 (a file saved as UTF-8 and not converted). Such a
// script shows garbled text; the log says so once per script.
#pragma once

#include <string>
#include <string_view>

enum class TextEncodingFault {
  none,
  utf8,       // every byte sequence is well-formed UTF-8, and some character takes more than one byte
  not_cp932,  // some byte sequence is no CP932 character
};

TextEncodingFault FindTextEncodingFault(std::string_view text);

// Checks a line of the named script's text: the first fault of each script is logged, once.
void CheckScriptTextEncoding(const std::string& script, std::string_view text);
