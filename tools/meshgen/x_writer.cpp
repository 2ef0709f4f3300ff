/*
 * Builds an X file in memory, as text or as binary tokens, and compresses it on request. The form
 * given to the constructor decides which of two bodies the writing calls append to. Each Open
 * needs its Close, and a run of array elements is finished with EndArray. Finish then puts the
 * header before the body and packs the body for the two zip forms.
 */
#include "x_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace meshgen {
namespace {

enum : std::uint16_t {
  kName = 1,
  kString = 2,
  kIntegerList = 6,
  kFloatList = 7,
  kOpenBrace = 10,
  kCloseBrace = 11,
  kSemicolon = 20,
};

void Le(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

XWriter::XWriter(XForm form) : form_(form), text_(form == XForm::kText || form == XForm::kTextZip) {}

void XWriter::Indent() { text_body_.append(static_cast<std::size_t>(depth_) * 1, ' '); }

void XWriter::Token(std::uint16_t t) { Le(binary_body_, t, 2); }
void XWriter::Dword(std::uint32_t v) { Le(binary_body_, v, 4); }
void XWriter::Name(std::uint16_t token, const std::string& s) {
  Token(token);
  Dword(static_cast<std::uint32_t>(s.size()));
  binary_body_.insert(binary_body_.end(), s.begin(), s.end());
}

void XWriter::Open(const std::string& type, const std::string& name) {
  if (text_) {
    Indent();
    text_body_ += type + (name.empty() ? "" : " " + name) + " {\n";
  } else {
    Name(kName, type);
    if (!name.empty()) Name(kName, name);
    Token(kOpenBrace);
  }
  ++depth_;
}

void XWriter::Close() {
  // The depth drops first so that the closing brace lines up with the line that opened the object.
  --depth_;
  if (text_) {
    Indent();
    text_body_ += "}\n";
  } else {
    Token(kCloseBrace);
  }
}

void XWriter::Reference(const std::string& name) {
  if (text_) {
    Indent();
    text_body_ += "{ " + name + " }\n";
  } else {
    Token(kOpenBrace);
    Name(kName, name);
    Token(kCloseBrace);
  }
}

// In text, element ends the line with a comma, as one item of an array. In binary the leading
// count delimits the values and element has no effect.
void XWriter::Dwords(const std::vector<std::uint32_t>& values, bool element) {
  if (text_) {
    Indent();
    for (std::uint32_t v : values) text_body_ += std::to_string(v) + ";";
    text_body_ += element ? ",\n" : "\n";
    return;
  }
  Token(kIntegerList);
  Dword(static_cast<std::uint32_t>(values.size()));
  for (std::uint32_t v : values) Dword(v);
}

void XWriter::Floats(const std::vector<float>& values, bool element) {
  if (text_) {
    Indent();
    char buf[32];
    for (float v : values) {
      // Six significant digits, so text rounds where binary keeps the exact bits: 0.1234567
      // becomes 0.123457.
      std::snprintf(buf, sizeof buf, "%.6g;", static_cast<double>(v));
      text_body_ += buf;
    }
    text_body_ += element ? ",\n" : "\n";
    return;
  }
  Token(kFloatList);
  Dword(static_cast<std::uint32_t>(values.size()));
  for (float v : values) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Dword(bits);
  }
}

void XWriter::String(const std::string& text) {
  if (text_) {
    Indent();
    text_body_ += "\"" + text + "\";\n";
    return;
  }
  Name(kString, text);
  Token(kSemicolon);
}

// Turns the comma after the last element into the closing semicolon, so a last line of "1;2;,"
// becomes "1;2;;". After an empty array there is no such comma and nothing changes; binary needs
// no end mark.
void XWriter::EndArray() {
  if (text_ && text_body_.size() >= 2 && text_body_.compare(text_body_.size() - 2, 2, ",\n") == 0)
    text_body_.replace(text_body_.size() - 2, 2, ";\n");
}

std::vector<std::uint8_t> XWriter::Finish() const {
  static const char* const kForms[] = {"txt ", "bin ", "tzip", "bzip"};
  // The form is the index into kForms, so the list must keep the order of XForm. These 16 bytes
  // stay uncompressed in all forms.
  const std::string header = std::string("xof 0303") + kForms[static_cast<int>(form_)] + "0032";
  std::vector<std::uint8_t> body =
      text_ ? std::vector<std::uint8_t>(text_body_.begin(), text_body_.end()) : binary_body_;
  if (form_ == XForm::kTextZip || form_ == XForm::kBinaryZip) body = CompressMszip(body);
  std::vector<std::uint8_t> out(header.begin(), header.end());
  if (form_ == XForm::kText) out.push_back('\n');
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The leading size is that of the whole unpacked file, header included. A body of 40000 bytes
// gives 40016, then chunks of 32768 and 7232 bytes.
std::vector<std::uint8_t> CompressMszip(const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> out;
  Le(out, static_cast<std::uint32_t>(body.size() + 16), 4);
  constexpr std::size_t kChunk = 32768;
  for (std::size_t at = 0; at < body.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, body.size() - at);
    z_stream z{};
    // Negative window bits give raw deflate data, without the zlib header and checksum.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Each chunk is a deflate stream of its own but may refer back to the 32768 bytes before it,
    // so a reader must supply those as its dictionary.
    if (at > 0) deflateSetDictionary(&z, body.data() + at - kChunk, static_cast<uInt>(kChunk));
    // Room for the worst case, so that a single deflate call can finish the chunk.
    std::vector<std::uint8_t> packed(deflateBound(&z, static_cast<uLong>(n)));
    z.next_in = const_cast<Bytef*>(body.data() + at);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    Le(out, static_cast<std::uint32_t>(n), 2);
    // The packed size counts the two bytes "CK" as well.
    Le(out, static_cast<std::uint32_t>(packed.size() + 2), 2);
    out.push_back('C');
    out.push_back('K');
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

}  // namespace meshgen
