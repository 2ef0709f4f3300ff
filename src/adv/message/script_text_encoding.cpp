/*
 * Sorts script text into UTF-8, not CP932 or no fault, and logs the first fault of each script.
 * The shown-text check supplies the running script's name, the fault finder classifies the bytes,
 * and a set that lasts for the whole run remembers which scripts were reported.
 */
#include "adv/message/script_text_encoding.h"

#include <set>

#include "adv/engine/script_engine.h"
#include "core/codepage.h"
#include "core/log.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    // The narrowed second byte rejects forms the lead byte alone lets through: E0 80 80 would be
    // an overlong U+0000, and ED A0 80 the surrogate U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first so that a sequence cut off at the end of the text is not read past.
  if (text.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return n;
}

bool ReadsAsUtf8(std::string_view text) {
  bool multibyte = false;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = Utf8SequenceLength(text.substr(i));
    if (n == 0) return false;
    multibyte = true;
    i += n;
  }
  // Pure ASCII gives false: it reads the same either way and proves nothing.
  return multibyte;
}

}  // namespace

TextEncodingFault FindTextEncodingFault(std::string_view text) {
  // Tested before the decode, because UTF-8 bytes can also pair up into CP932 characters and would
  // then show no fault.
  if (ReadsAsUtf8(text)) return TextEncodingFault::utf8;
  // CP932 cannot hold U+FFFD: any in the decoded text stands for bytes that did not decode.
  if (sorvane::multibyte_to_wide(text.data(), static_cast<std::ptrdiff_t>(text.size())).find(u'\uFFFD') !=
      sorvane::wide_string::npos)
    return TextEncodingFault::not_cp932;
  return TextEncodingFault::none;
}

void CheckScriptTextEncoding(const std::string& script, std::string_view function, std::string_view text) {
  static std::set<std::string, std::less<>> reported;
  if (reported.contains(script)) return;
  const TextEncodingFault fault = FindTextEncodingFault(text);
  if (fault == TextEncodingFault::none) return;
  reported.insert(script);
  DebugPrintf(
      "%s:%.*s: warning. The text of the script \"%s\" %s: its encoding looks wrong. Scripts are read as CP932 "
      "(convert the file, e.g. iconv -f UTF-8 -t CP932).",
      "script", static_cast<int>(function.size()), function.data(), script.c_str(),
      fault == TextEncodingFault::utf8 ? "reads as UTF-8" : "is not CP932");
}

void CheckShownScriptText(std::string_view function, const char* text) {
  if (text == nullptr || *text == '\0') return;
  const char* script = GetScriptNameAt(0);
  // Texts given while no script name is known share the empty name, and so one warning.
  CheckScriptTextEncoding(script != nullptr ? script : "", function, text);
}
