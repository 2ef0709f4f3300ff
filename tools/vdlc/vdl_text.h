// The text form that vdlc compiles into data files: a data-language document or a fixed-record
// (FLD) table. The syntax is described in docs/formats.md.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vdlc {

// A fault in the source text; what() reads "line N: message".
class compile_error : public std::runtime_error {
 public:
  compile_error(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// An integer literal: decimal or 0x hexadecimal, with an optional sign, as a wide signed value
// (enough for every int64 and uint64); nothing when the text is not one.
std::optional<__int128> read_integer_literal(std::string_view text);

// Compiles a source beginning with "document" or "fld", or a record table beginning with "table"
// (vdlc/table_text.h), into the bytes of the data file.
std::vector<std::uint8_t> compile(std::string_view source);

}  // namespace vdlc
