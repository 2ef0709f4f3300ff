/*
 * Reads typed members out of tinyxml2 elements for the model's Serialize methods. An archiver
 * points at one element; its reads find a direct child by name, convert its text from UTF-8, and
 * parse numbers, flags and vectors from that text. ReadSsValue instead turns a whole element tree
 * into a nested value, and the free functions at the end step down to child elements and through
 * lists. A null element is allowed and makes the reads fail. The elements belong to the document,
 * which has to outlive the archivers.
 */
#include "sprite/ss/ss_xml_archiver.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/codepage.h"

namespace {

// The text of an element: its first child node when that is a text node.
const char* ElementText(const tinyxml2::XMLElement* element) {
  const tinyxml2::XMLNode* first = element->FirstChild();
  return first && first->ToText() ? first->Value() : nullptr;
}

// Splits at every space; each space ends a piece, so the text after the last space is a piece too.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(' ', start);
    if (space == std::string::npos) {
      // Two spaces in a row give an empty piece, which atof later reads as 0: "1  2" splits into
      // "1", "" and "2". An empty text gives one empty piece.
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, space - start));
    start = space + 1;
  }
}

// Looks at the characters, not at their arrangement. "1e5", "10 5" and "1,2" hold others and stay
// texts.
bool IsNumberText(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
  return true;
}

any::CAny ValueFromText(const char* utf8) {
  std::string text = SsTextFromUtf8(utf8);
  // Numbers are kept as float, so integers above 16777216 may be rounded.
  if (IsNumberText(text)) return any::CAny(static_cast<float>(std::atof(text.c_str())));
  return any::CAny(std::move(text));
}

}  // namespace

std::string SsTextFromUtf8(const char* text) {
  if (!text || !*text) return {};
  return sorvane::wide_to_multibyte(sorvane::StringToWide(sorvane::CP_UTF8_PAGE, text));
}

bool SsXmlIArchiver::ReadVector4(const char* name, float* out) {
  std::string text;
  if (!ReadText(name, text)) return false;
  const std::vector<std::string> pieces = SplitAtSpaces(text);
  // Too few numbers leave `out` untouched, while ReadVector2 zeroes it in that case.
  if (pieces.size() < 4) return false;
  for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(std::atof(pieces[i].c_str()));
  return true;
}

bool SsXmlIArchiver::ReadVector2(const char* name, float* out) {
  std::string text;
  if (!ReadText(name, text)) return false;
  const std::vector<std::string> pieces = SplitAtSpaces(text);
  if (pieces.size() < 2) {
    out[0] = out[1] = 0.0f;
    return false;
  }
  for (int i = 0; i < 2; ++i) out[i] = static_cast<float>(std::atof(pieces[i].c_str()));
  return true;
}

bool SsXmlIArchiver::ReadText(const char* name, std::string& out) {
  if (!element_) return false;
  const tinyxml2::XMLElement* child = element_->FirstChildElement(name);
  if (!child) return false;
  // An element without text yields an empty string and still true, so callers can tell it from an
  // absent one, where `out` is unchanged.
  out = SsTextFromUtf8(ElementText(child));
  return true;
}

bool SsXmlIArchiver::ReadTextList(const char* name, std::vector<std::string>& out) {
  out.clear();
  if (!element_) return false;
  const tinyxml2::XMLElement* list = element_->FirstChildElement(name);
  if (!list) return false;
  // Starts at the first "value" child and then takes each following sibling element whatever its
  // name. One without text adds an empty string, so later entries keep their positions.
  for (const tinyxml2::XMLElement* e = list->FirstChildElement("value"); e; e = e->NextSiblingElement())
    out.push_back(SsTextFromUtf8(ElementText(e)));
  return true;
}

bool SsXmlIArchiver::ReadBool(const char* name, bool& out) {
  out = false;
  std::string text;
  if (!ReadText(name, text)) return false;
  // Just a leading number equal to 1 counts as true; 2 or a word gives false.
  out = std::atoi(text.c_str()) == 1;
  return true;
}

bool SsXmlIArchiver::ReadFloat(const char* name, float& out) {
  std::string text;
  const bool found = ReadText(name, text);
  out = found ? static_cast<float>(std::atof(text.c_str())) : 0.0f;
  return found;
}

bool SsXmlIArchiver::ReadInt(const char* name, int& out) {
  std::string text;
  const bool found = ReadText(name, text);
  // Absence overwrites `out` with 0, as in ReadFloat, so a default set beforehand does not
  // survive.
  out = found ? std::atoi(text.c_str()) : 0;
  return found;
}

bool SsXmlIArchiver::ReadAttributeInt(const char* name, int& out) {
  const char* text = element_ ? element_->Attribute(name) : nullptr;
  // An absent attribute leaves `out` as it was, in contrast to ReadInt.
  if (!text) return false;
  out = std::atoi(text);
  return true;
}

bool SsXmlIArchiver::ReadAttributeText(const char* name, std::string& out) {
  const char* text = element_ ? element_->Attribute(name) : nullptr;
  if (!text) return false;
  out = text;
  return true;
}

any::CAny ReadSsValue(const tinyxml2::XMLElement* element) {
  if (!element) return {};
  // Child elements are looked for before text, so an element with both becomes a map and its own
  // text is dropped. Of children with equal names the last one stays.
  if (const tinyxml2::XMLElement* child = element->FirstChildElement()) {
    any::CAny::map_t members;
    // Only elements carry a name: comments between them are passed over. A colour's "rgba" stays
    // its text: its digits are hexadecimal ones, which a real would take as decimal and round.
    for (const tinyxml2::XMLElement* e = child; e; e = e->NextSiblingElement()) {
      // Whitespace between elements makes no text node under tinyxml2's default settings, so an
      // indented nested element has no text here and is read by recursion into a map of its own.
      const char* text = ElementText(e);
      if (text && std::strcmp(e->Name(), "rgba") == 0)
        members[e->Name()] = any::CAny(SsTextFromUtf8(text));
      else
        members[e->Name()] = text ? ValueFromText(text) : ReadSsValue(e);
    }
    return any::CAny(std::move(members));
  }
  if (const char* text = ElementText(element)) return ValueFromText(text);
  return {};
}

// Absence passes through as a null element, so the caller can read from the result without a
// check.
SsXmlIArchiver SsChildArchiver(const ISsXmlArchiver& ar, const char* name) {
  const tinyxml2::XMLElement* element = ar.Element();
  return SsXmlIArchiver(element ? element->FirstChildElement(name) : nullptr);
}

const tinyxml2::XMLElement* SsFirstListItem(const tinyxml2::XMLElement* parent, const char* list, const char* item) {
  const tinyxml2::XMLElement* list_element = parent ? parent->FirstChildElement(list) : nullptr;
  // With an empty item name the list element is itself the first item, and its following siblings
  // are the rest.
  if (!list_element || !*item) return list_element;
  return list_element->FirstChildElement(item);
}

// The name is not compared, so each later sibling element counts as an item. `item` must not be
// null.
const tinyxml2::XMLElement* SsNextListItem(const tinyxml2::XMLElement* item) { return item->NextSiblingElement(); }
