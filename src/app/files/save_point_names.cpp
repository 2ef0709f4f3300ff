/*
 * Checks names and answers with the first fault found, as a phrase to follow the name in a
 * message, or with an empty string when the name passes. A script name must pass the label's
 * length and control byte tests as well as its own.
 */
#include "app/files/save_point_names.h"

#include <cstdio>

#include "core/codepage.h"

namespace {

std::string LengthFault(std::string_view text) {
  if (text.size() <= kSavePointNameLimit) return {};
  return "is " + std::to_string(text.size()) + " bytes long; a save holds at most " +
         std::to_string(kSavePointNameLimit);
}

std::string ControlByteFault(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes
    // without the cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", byte);
      return std::string("holds the control byte ") + hex;
    }
  }
  return {};
}

// A folder separator or drive colon outside the second bytes of double-byte characters.
bool HasSeparator(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A second byte can equal a backslash, as in 0x83 0x5C, so the pair is skipped whole.
    if (sorvane::is_cp932_lead_byte(b) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (b == '\\' || b == '/' || b == ':') return true;
  }
  return false;
}

}  // namespace

std::string SavePointLabelFault(std::string_view label) {
  std::string fault = LengthFault(label);
  return fault.empty() ? ControlByteFault(label) : fault;
}

std::string SavePointScriptFault(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name == "." || name == "..") return "is no file name";
  if (std::string fault = SavePointLabelFault(name); !fault.empty()) return fault;
  if (HasSeparator(name)) return "names a folder or a drive";
  return {};
}
