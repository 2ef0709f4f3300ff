/*
 * Compiles the text form of a data-language document or a fixed-record table into bytes. lexer_t
 * cuts the source into tokens with one token of lookahead, and compiler_t descends through them
 * recursively, writing documents through vdl::writer_t and tables straight into a byte vector.
 * Numbers stay as written until the place where they are used is known, and only then are they
 * parsed and checked against the range of that type. A source that begins with "records" goes to
 * compile_table instead. Faults are thrown as compile_error with a line number, so there is no
 * partial result.
 */
#include "vdlc/vdl_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/little_endian.h"
#include "vdlc/table_text.h"
#include "vlib/vdl_writer.h"

namespace vdlc {
namespace {

// The kind has to be tested before the text: an empty text can be the end of the source or the
// string "".
struct token_t {
  enum kind_t { end, word, number, string, punct } kind = end;
  std::string text;  // the word, the number as written, the decoded string, or the punctuation
  int line = 1;
};

// Splits the source into words, numbers, quoted strings and the punctuation { } [ ] ( ) :.
// Commas are separators like blanks; '#' starts a comment to the end of the line.
class lexer_t {
 public:
  explicit lexer_t(std::string_view source) : s_(source) {}

  // Reads at most one token ahead. The reference points at the lexer's own slot, which a later
  // read overwrites.
  const token_t& peek() {
    if (!has_peek_) {
      peeked_ = read();
      has_peek_ = true;
    }
    return peeked_;
  }

  // Returns a copy, so the token stays valid while the parser reads on.
  token_t next() {
    peek();
    has_peek_ = false;
    return peeked_;
  }

  // The line of the token read last, which may be one that was only peeked at.
  int line() const { return line_; }

 private:
  token_t read() {
    skip_blanks();
    token_t t;
    // Taken after the blanks are skipped, so a token carries its own line and not that of the
    // token before it.
    t.line = line_;
    if (pos_ >= s_.size()) return t;
    const char c = s_[pos_];
    if (c == '"') {
      t.kind = token_t::string;
      t.text = read_string();
      return t;
    }
    if (std::string_view("{}[]():").find(c) != std::string_view::npos) {
      t.kind = token_t::punct;
      t.text = std::string(1, c);
      ++pos_;
      return t;
    }
    // Blanks, commas, comments, quotes and punctuation are dealt with by now, so the loop takes at
    // least one character. That makes t.text[0] valid and keeps the lexer moving.
    const std::size_t start = pos_;
    while (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_])) &&
           std::string_view("{}[]():,#\"").find(s_[pos_]) == std::string_view::npos) {
      ++pos_;
    }
    t.text = std::string(s_.substr(start, pos_ - start));
    const char first = t.text[0];
    // Judged by the first character alone: "-inf" and "1abc" are numbers and "inf" is a word.
    // Whether the text is a valid number is left to the parsing functions.
    t.kind = (std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+' || first == '.')
                 ? token_t::number
                 : token_t::word;
    return t;
  }

  void skip_blanks() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // Decodes a quoted string, with pos_ on the opening quote. A string cannot run over a line end,
  // so line_ needs no counting here.
  std::string read_string() {
    std::string out;
    ++pos_;  // opening quote
    for (;;) {
      if (pos_ >= s_.size() || s_[pos_] == '\n') throw compile_error(line_, "unterminated string");
      const char c = s_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) throw compile_error(line_, "unterminated string");
      const char e = s_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case '\\':
          out += '\\';
          break;
        case '"':
          out += '"';
          break;
        case 'x': {
          if (pos_ + 2 > s_.size()) throw compile_error(line_, "bad \\x escape");
          unsigned value = 0;
          const auto r = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 2, value, 16);
          // Both characters must be hex digits: \x41 gives 'A', while in \x4g the parse stops
          // after one digit and is refused.
          if (r.ec != std::errc() || r.ptr != s_.data() + pos_ + 2) throw compile_error(line_, "bad \\x escape");
          out += static_cast<char>(value);
          pos_ += 2;
          break;
        }
        default:
          throw compile_error(line_, std::string("unknown escape \\") + e);
      }
    }
  }

  // Only a view, so the source text must outlive the lexer.
  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
  token_t peeked_;
  bool has_peek_ = false;
};

// Tells real notation from whole numbers. The prefix tests are needed because 'e' is also a hex
// digit: 1e3 is real, 0x1e is the integer 30.
bool is_real_text(const std::string& text) {
  return text.find_first_of(".eE") != std::string::npos && text.rfind("0x", 0) != 0 && text.rfind("-0x", 0) != 0;
}

__int128 parse_integer(const token_t& t) {
  const std::optional<__int128> value = read_integer_literal(t.text);
  if (!value) throw compile_error(t.line, "not an integer: " + t.text);
  return *value;
}

// The names for infinity and nan come first, because they contain no '.' or 'e' and would
// otherwise be parsed as integers.
double parse_real(const token_t& t) {
  if (t.text == "inf" || t.text == "+inf") return std::numeric_limits<double>::infinity();
  if (t.text == "-inf") return -std::numeric_limits<double>::infinity();
  if (t.text == "nan") return std::numeric_limits<double>::quiet_NaN();
  // Whole numbers take the integer path, so hex works for real values too: 0x10 gives 16.0.
  if (!is_real_text(t.text)) return static_cast<double>(parse_integer(t));
  char* end = nullptr;
  const double value = std::strtod(t.text.c_str(), &end);
  // strtod stops quietly at the first character it cannot use, so "1.5x" is caught only by this
  // test.
  if (end != t.text.c_str() + t.text.size()) throw compile_error(t.line, "not a number: " + t.text);
  return value;
}

// Both limits are included. The 128-bit type lets one function compare against the lowest signed
// and the highest unsigned 64-bit value without wrapping.
__int128 checked(const token_t& t, __int128 value, __int128 low, __int128 high) {
  if (value < low || value > high) throw compile_error(t.line, "out of range: " + t.text);
  return value;
}

constexpr __int128 int32_min = std::numeric_limits<std::int32_t>::min();
constexpr __int128 int32_max = std::numeric_limits<std::int32_t>::max();
constexpr __int128 uint32_max = std::numeric_limits<std::uint32_t>::max();
constexpr __int128 int64_min = std::numeric_limits<std::int64_t>::min();
constexpr __int128 int64_max = std::numeric_limits<std::int64_t>::max();
constexpr __int128 uint64_max = std::numeric_limits<std::uint64_t>::max();

// Recursive-descent parser over a single lexer. Each parsing method takes exactly the tokens of
// its own construct, closing bracket included, so its caller can go on with the next token.
class compiler_t {
 public:
  explicit compiler_t(std::string_view source) : lex_(source) {}

  std::vector<std::uint8_t> run() {
    const token_t head = lex_.next();
    std::vector<std::uint8_t> out;
    if (head.kind == token_t::word && head.text == "document") {
      out = document();
    } else if (head.kind == token_t::word && head.text == "fld") {
      out = fld();
    } else {
      throw compile_error(head.line, "expected \"document\" or \"fld\"");
    }
    const token_t rest = lex_.next();
    // Something left over, such as a second document, is an error and is not ignored.
    if (rest.kind != token_t::end) throw compile_error(rest.line, "unexpected text after the end: " + rest.text);
    return out;
  }

 private:
  void expect(const char* punct) {
    const token_t t = lex_.next();
    if (t.kind != token_t::punct || t.text != punct) {
      throw compile_error(t.line,
                          std::string("expected '") + punct + "'" + (t.text.empty() ? "" : " before " + t.text));
    }
  }

  // Only peeks, so the bracket it finds still has to be taken by the caller.
  bool at(const char* punct) {
    const token_t& t = lex_.peek();
    return t.kind == token_t::punct && t.text == punct;
  }

  // ---- documents ----

  std::vector<std::uint8_t> document() {
    const token_t open = lex_.next();
    if (open.kind != token_t::punct || (open.text != "{" && open.text != "[")) {
      throw compile_error(open.line, "a document is an object { } or an array [ ]");
    }
    const bool is_object = open.text == "{";
    vdl::writer_t root(is_object ? vdl::writer_t::root_t::object : vdl::writer_t::root_t::array);
    if (is_object) {
      members(root);
    } else {
      elements(root);
    }
    return root.close();
  }

  // Starts after the '{' and takes the '}'. A member is written as its name and then its value, so
  // the order of these two calls matters. Names may be bare words or quoted; one that starts with
  // a digit is lexed as a number and needs quotes. The end of the source is not a '}', so it
  // enters the loop and is reported there.
  void members(vdl::writer_t& w) {
    while (!at("}")) {
      const token_t key = lex_.next();
      if (key.kind != token_t::word && key.kind != token_t::string) {
        throw compile_error(key.line, key.kind == token_t::end ? "missing '}'" : "expected a member name");
      }
      expect(":");
      w.put_string(key.text);
      value(w);
    }
    lex_.next();
  }

  void elements(vdl::writer_t& w) {
    while (!at("]")) {
      // Tested here so that an unclosed array is reported as such; value would only say that a
      // value is missing.
      if (lex_.peek().kind == token_t::end) throw compile_error(lex_.line(), "missing ']'");
      value(w);
    }
    lex_.next();
  }

  token_t argument() {
    expect("(");
    const token_t t = lex_.next();
    // Words are let through for the sake of inf and nan; any other word fails when the argument is
    // parsed.
    if (t.kind != token_t::number && t.kind != token_t::word) throw compile_error(t.line, "expected a number");
    expect(")");
    return t;
  }

  // Writes one value of any kind, calling itself through members and elements for nested ones. A
  // bare number's type follows its spelling: 5 is stored as an int64 and 5.0 as a double. A whole
  // number above the int64 range has to be written as uint64(...).
  void value(vdl::writer_t& w) {
    const token_t t = lex_.next();
    switch (t.kind) {
      case token_t::string:
        w.put_string(t.text);
        return;
      case token_t::number:
        if (is_real_text(t.text)) {
          w.put_double(parse_real(t));
        } else {
          w.put_int64(static_cast<std::int64_t>(checked(t, parse_integer(t), int64_min, int64_max)));
        }
        return;
      case token_t::punct:
        if (t.text == "{") {
          vdl::writer_t child = w.begin_object();
          members(child);
          return;
        }
        if (t.text == "[") {
          vdl::writer_t child = w.begin_array();
          elements(child);
          return;
        }
        // Any other punctuation falls through to the throw below the switch.
        break;
      case token_t::word:
        typed_value(w, t);
        return;
      case token_t::end:
        throw compile_error(t.line, "missing value");
    }
    throw compile_error(t.line, "unexpected '" + t.text + "'");
  }

  void typed_value(vdl::writer_t& w, const token_t& t) {
    const std::string& k = t.text;
    if (k == "null") return w.put_tag(1);
    if (k == "false") return w.put_tag(2);
    if (k == "true") return w.put_tag(3);
    if (k == "inf" || k == "nan") return w.put_double(parse_real(t));
    if (k == "bin") return w.put_binary(hex_bytes());
    // Checked before the argument is read, so a misspelt word is reported as unknown and not as a
    // missing '('.
    if (k != "int" && k != "uint" && k != "sint" && k != "int64" && k != "uint64" && k != "float" && k != "double") {
      throw compile_error(t.line, "unknown value " + k);
    }
    const token_t a = argument();
    if (k == "int") return w.put_int(static_cast<std::int32_t>(checked(a, parse_integer(a), int32_min, int32_max)));
    if (k == "uint") return w.put_uint(static_cast<std::uint32_t>(checked(a, parse_integer(a), 0, uint32_max)));
    if (k == "sint") {
      // A signed or unsigned 32-bit value stored as unsigned, width by the signed range.
      const __int128 v = checked(a, parse_integer(a), int32_min, uint32_max);
      // The cast through 64 bits keeps the low 32: -1 becomes 0xFFFFFFFF, the same value as
      // 4294967295.
      return w.put_uint_signed_range(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
    }
    if (k == "int64") return w.put_int64(static_cast<std::int64_t>(checked(a, parse_integer(a), int64_min, int64_max)));
    if (k == "uint64") return w.put_uint64(static_cast<std::uint64_t>(checked(a, parse_integer(a), 0, uint64_max)));
    if (k == "float") return w.put_float(static_cast<float>(parse_real(a)));
    return w.put_double(parse_real(a));
  }

  // Joins the tokens up to ')' before pairing the digits, so blanks, commas and line breaks may
  // stand anywhere, even inside a byte: (0 a ff) gives 0A FF. Empty brackets give no bytes.
  std::vector<std::uint8_t> hex_bytes() {
    expect("(");
    std::string digits;
    for (;;) {
      const token_t t = lex_.next();
      if (t.kind == token_t::punct && t.text == ")") break;
      // Both kinds are needed, since "0a" is lexed as a number and "ff" as a word.
      if (t.kind != token_t::number && t.kind != token_t::word) throw compile_error(t.line, "expected hex digits");
      digits += t.text;
    }
    if (digits.size() % 2 != 0) throw compile_error(lex_.line(), "odd number of hex digits");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      unsigned v = 0;
      const auto r = std::from_chars(digits.data() + i, digits.data() + i + 2, v, 16);
      // A pair must be two hex digits, which also rules out a 0x prefix: "0x" stops after the 0.
      if (r.ec != std::errc() || r.ptr != digits.data() + i + 2) throw compile_error(lex_.line(), "bad hex digits");
      bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
  }

  // ---- fixed-record tables ----

  std::vector<std::uint8_t> fld() {
    const token_t kind = lex_.next();
    if (kind.kind != token_t::word || (kind.text != "FLD0" && kind.text != "FLD1" && kind.text != "raw")) {
      throw compile_error(kind.line, "expected FLD0, FLD1 or raw");
    }
    const token_t size_token = lex_.next();
    if (size_token.kind != token_t::number) throw compile_error(size_token.line, "expected the record size");
    const auto record_size = static_cast<std::size_t>(checked(size_token, parse_integer(size_token), 1, 0xFFFFFF));

    std::vector<std::uint8_t> body;
    std::uint32_t count = 0;
    // Records run to the end of the source, and a table without any is accepted.
    while (lex_.peek().kind != token_t::end) {
      const token_t r = lex_.next();
      if (r.kind != token_t::word || r.text != "record") throw compile_error(r.line, "expected record");
      const std::size_t before = body.size();
      expect("{");
      while (!at("}")) field(body);
      lex_.next();
      // The fields must add up to the declared size exactly, since nothing is padded or aligned
      // automatically: a u32 and a text of 12 fill a record of 16.
      if (body.size() - before != record_size) {
        throw compile_error(r.line, "record has " + std::to_string(body.size() - before) + " bytes, not " +
                                        std::to_string(record_size));
      }
      ++count;
    }

    std::vector<std::uint8_t> out;
    if (kind.text != "raw") {
      // FLD0 has its four letters and the total size; FLD1 adds the record size and the count. raw
      // has no header at all.
      const std::size_t header = kind.text == "FLD0" ? 8 : 16;
      const std::size_t total = header + body.size();
      // The total, header included, is stored in 32 bits, so a larger one would be cut.
      if (total > 0xFFFFFFFFu) throw compile_error(lex_.line(), "table too large");
      out.insert(out.end(), kind.text.begin(), kind.text.end());
      sorvane::append_le(out, static_cast<std::uint32_t>(total));
      if (header == 16) {
        sorvane::append_le(out, static_cast<std::uint32_t>(record_size));
        sorvane::append_le(out, count);
      }
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  // Appends one field, written as a type followed by its value, or by a byte count for pad and
  // text.
  void field(std::vector<std::uint8_t>& out) {
    const token_t type = lex_.next();
    if (type.kind != token_t::word)
      throw compile_error(type.line, type.kind == token_t::end ? "missing '}'" : "expected a field type");
    const std::string& k = type.text;
    if (k == "pad" || k == "text") {
      const token_t n = lex_.next();
      if (n.kind != token_t::number) throw compile_error(n.line, "expected a byte count");
      const auto size = static_cast<std::size_t>(checked(n, parse_integer(n), 0, 0xFFFFFF));
      std::string text;
      if (k == "text") {
        const token_t s = lex_.next();
        if (s.kind != token_t::string) throw compile_error(s.line, "expected a quoted text");
        // A text may fill its field completely, in which case no zero byte follows it.
        if (s.text.size() > size) throw compile_error(s.line, "text longer than its field");
        text = s.text;
      }
      out.insert(out.end(), text.begin(), text.end());
      // For pad the text is empty, so all its bytes are zeros; a text "abc" of size 8 gets five.
      out.insert(out.end(), size - text.size(), 0);
      return;
    }
    const token_t v = lex_.next();
    if (v.kind != token_t::number && v.kind != token_t::word) throw compile_error(v.line, "expected a value");
    if (k == "f32") return sorvane::append_le(out, static_cast<float>(parse_real(v)));
    if (k == "f64") return sorvane::append_le(out, parse_real(v));
    struct int_field_t {
      const char* name;
      std::size_t width;
      __int128 low, high;
    };
    // Signed types take only their signed range here, so 255 is refused for an i8, unlike in a
    // records table.
    static const int_field_t ints[] = {
        {"u8", 1, 0, 0xFF},        {"i8", 1, -128, 127},
        {"u16", 2, 0, 0xFFFF},     {"i16", 2, -32768, 32767},
        {"u32", 4, 0, uint32_max}, {"i32", 4, int32_min, int32_max},
        {"u64", 8, 0, uint64_max}, {"i64", 8, int64_min, int64_max},
    };
    for (const auto& f : ints) {
      if (k == f.name) {
        const __int128 value = checked(v, parse_integer(v), f.low, f.high);
        // A negative value is carried as its two's complement and cut to the width: -2 as an i16
        // keeps 0xFFFE.
        sorvane::append_le_width(out, static_cast<std::uint64_t>(value), f.width);
        return;
      }
    }
    throw compile_error(type.line, "unknown field type " + k);
  }

  lexer_t lex_;
};

}  // namespace

// Takes an optional sign, then decimal or 0x digits, and nothing else: -0x10 gives -16, and 010 is
// ten, not octal. Shared with the table compiler; each caller applies its own range.
std::optional<__int128> read_integer_literal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // A bare "0x" is too short for this test, so it is parsed as decimal and refused at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t magnitude = 0;
  // Parsing into an unsigned type also refuses a second sign, and a magnitude above 64 bits comes
  // back as an error, not wrapped.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  // Widened before negating, so the whole unsigned range can be negated without overflow.
  const __int128 value = static_cast<__int128>(magnitude);
  return negative ? -value : value;
}

std::vector<std::uint8_t> compile(std::string_view source) {
  // Must be asked first: compiler_t knows only "document" and "fld" and would reject a records
  // source.
  if (is_table_source(source)) return compile_table(source);
  return compiler_t(source).run();
}

}  // namespace vdlc
