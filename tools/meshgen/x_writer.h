// Writes X files in the three forms the reader takes: text ("txt "), binary ("bin ") and
// MSZIP-compressed binary ("bzip") or text ("tzip"). Objects are written through an emitter:
// open an object, give its data as runs of whole numbers, floats and strings, close it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace meshgen {

enum class XForm { kText, kBinary, kTextZip, kBinaryZip };

class XWriter {
 public:
  explicit XWriter(XForm form);

  void Open(const std::string& type, const std::string& name = "");
  void Close();
  void Reference(const std::string& name);
  // A run of member values; in text each is followed by ";". With `element` the run is one element
  // of an array, followed by "," in text (the last one's "," becomes ";" at EndArray).
  void Dwords(const std::vector<std::uint32_t>& values, bool element = false);
  void Floats(const std::vector<float>& values, bool element = false);
  void String(const std::string& text);
  // Ends an array of elements.
  void EndArray();

  // The whole file: header, then the body (compressed for the zip forms).
  std::vector<std::uint8_t> Finish() const;

 private:
  void Token(std::uint16_t t);
  void Dword(std::uint32_t v);
  void Name(std::uint16_t token, const std::string& s);
  void Indent();

  XForm form_;
  bool text_;
  int depth_ = 0;
  std::string text_body_;
  std::vector<std::uint8_t> binary_body_;
};

// MSZIP-compresses a body: the inflated size of the whole file (header included), then chunks of at
// most 32 KB, each deflated with the previous chunk as dictionary.
std::vector<std::uint8_t> CompressMszip(const std::vector<std::uint8_t>& body);

}  // namespace meshgen
