// Reading a SpriteStudio file's objects out of XML: the archiver interface through which each model
// object pulls its members by element name, its XML-reading implementation over one current
// element, keyframe values read into dynamic values, and lists of objects read item by item.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/any.h"

namespace tinyxml2 {
class XMLElement;
}

class ISsXmlArchiver {
 public:
  // 1 while reading; the interface itself answers 0.
  virtual int Kind() const { return 0; }
  virtual ~ISsXmlArchiver() = default;
  virtual bool ReadVector4(const char* name, float* out) = 0;
  virtual bool ReadVector2(const char* name, float* out) = 0;
  virtual bool ReadText(const char* name, std::string& out) = 0;
  virtual bool ReadTextList(const char* name, std::vector<std::string>& out) = 0;
  virtual bool ReadBool(const char* name, bool& out) = 0;
  virtual bool ReadFloat(const char* name, float& out) = 0;
  virtual bool ReadInt(const char* name, int& out) = 0;
  virtual bool ReadAttributeInt(const char* name, int& out) = 0;
  virtual bool ReadAttributeText(const char* name, std::string& out) = 0;
  // The element the archiver stands at (null when none); nested objects and lists start there.
  virtual const tinyxml2::XMLElement* Element() const { return nullptr; }
};

class SsXmlIArchiver final : public ISsXmlArchiver {
 public:
  explicit SsXmlIArchiver(const tinyxml2::XMLElement* element) : element_(element) {}

  int Kind() const override { return 1; }
  // The text of the child element split at each space: the first four (two) pieces read as
  // numbers when there are that many. With fewer than two, a two-number target becomes (0, 0).
  bool ReadVector4(const char* name, float* out) override;
  bool ReadVector2(const char* name, float* out) override;
  // The child element's text converted from UTF-8 (empty when it has none).
  bool ReadText(const char* name, std::string& out) override;
  // The texts of the named element's first "value" child and of each element after it.
  bool ReadTextList(const char* name, std::vector<std::string>& out) override;
  // True when the text reads as the whole number 1.
  bool ReadBool(const char* name, bool& out) override;
  // The text as a number (0 when the element is missing).
  bool ReadFloat(const char* name, float& out) override;
  bool ReadInt(const char* name, int& out) override;
  // The current element's XML attribute, as a number or as stored.
  bool ReadAttributeInt(const char* name, int& out) override;
  bool ReadAttributeText(const char* name, std::string& out) override;
  const tinyxml2::XMLElement* Element() const override { return element_; }

 private:
  const tinyxml2::XMLElement* element_;
};

// Element text (UTF-8) in the narrow code page.
std::string SsTextFromUtf8(const char* text);

// A keyframe value: an element with child elements gives a map from their names to their values
// (a later equal name replaces an earlier one), a text of digits, signs and points a real, another
// text a string; an element with neither stays empty.
any::CAny ReadSsValue(const tinyxml2::XMLElement* element);

// The child element `name` of the archiver's element as an archiver (null element when missing).
SsXmlIArchiver SsChildArchiver(const ISsXmlArchiver& ar, const char* name);

// The first item of a list (see ReadSsList) and the item after one.
const tinyxml2::XMLElement* SsFirstListItem(const tinyxml2::XMLElement* parent, const char* list, const char* item);
const tinyxml2::XMLElement* SsNextListItem(const tinyxml2::XMLElement* item);

// Reads the list element `list` of the archiver's element: its first child named `item` (the list
// element itself when `item` is empty) and every element after it, each into a new object.
template <class T>
void ReadSsList(const ISsXmlArchiver& ar, const char* list, const char* item, std::vector<std::unique_ptr<T>>& out) {
  const tinyxml2::XMLElement* first = SsFirstListItem(ar.Element(), list, item);
  for (const tinyxml2::XMLElement* e = first; e; e = SsNextListItem(e)) {
    auto object = std::make_unique<T>();
    SsXmlIArchiver child(e);
    object->Serialize(child);
    out.push_back(std::move(object));
  }
}
