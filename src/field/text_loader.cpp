/*
 * Cuts a CP932 text into zero-terminated tokens and hands them one at a time to a derived reader's
 * Parse. Load fetches the file and passes its bytes to ParseBuffer, which keeps two copies: Scan
 * writes terminators into working_, while reference_ stays as read so that line ends can still be
 * found for comments and error lines. Both copies share the same offsets, so a token's place in
 * one is its place in the other. Tokens point into working_, which is released when Parse returns,
 * so a reader must copy any text it wants to keep.
 */
#include "field/text_loader.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "app/files/file_access.h"
#include "core/codepage.h"
#include "core/log.h"
#include "core/printf.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the longest start of `text` that is at most `limit` bytes and does not split a
// double-byte character.
std::size_t WholeCharacters(std::string_view text, std::size_t limit) {
  // With a limit of 4095, a double-byte character starting at offset 4094 would end at 4096, so
  // the cut falls at 4094. A lead byte that ends the text counts as one byte.
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t step =
        sorvane::is_cp932_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

// The character after `p`: two bytes for a lead byte, unless the second is the terminating zero.
char* NextCharacter(char* p) {
  return sorvane::is_cp932_lead_byte(static_cast<unsigned char>(*p)) && p[1] != 0 ? p + 2 : p + 1;
}

}  // namespace

CTextLoader::CTextLoader(std::string name) : name_(std::move(name)) {}

CTextLoader::~CTextLoader() = default;

void CTextLoader::Print(const char* text) { DebugPrintf("%s", text); }

const char* CTextLoader::GetDelimiters() const { return ", \t\r\n"; }

bool CTextLoader::IsComment(const char* token) const { return token[0] == '/' && token[1] == '/'; }

bool CTextLoader::IsDirective(const char* token) const { return token[0] == '@'; }

bool CTextLoader::IsNumberStart(const char* token) const {
  return IsDigit(token[0]) || token[0] == '+' || token[0] == '-';
}

bool CTextLoader::IsRealStart(const char* token) const { return IsNumberStart(token) || token[0] == '.'; }

bool CTextLoader::Load(const std::string& path) {
  // File names are byte strings throughout the file layer, so the narrow path serves as the wide one.
  std::size_t size = 0;
  const FileBuffer file = LoadFileW(path, &size);
  if (!file || size == 0) return false;
  path_ = path;
  return ParseBuffer(file.chars(), size);
}

bool CTextLoader::ParseBuffer(const char* text, std::size_t size) {
  size_ = size;
  reference_.assign(size + 2, '\0');
  if (size > 0) std::memcpy(reference_.data(), text, size);
  working_ = reference_;
  // Parse may have stopped with a token still pushed back, so a new text starts without one.
  pushed_back_ = false;
  current_ = Scan(working_.data());
  SkipComments();
  const bool accepted = Parse(current_);
  working_.clear();
  working_.shrink_to_fit();
  current_ = nullptr;
  position_ = nullptr;
  return accepted;
}

const char* CTextLoader::NextToken() {
  if (pushed_back_) {
    pushed_back_ = false;
    return current_;
  }
  if (working_.empty()) return nullptr;
  current_ = Scan(nullptr);
  SkipComments();
  return current_;
}

char* CTextLoader::Scan(char* start) {
  if (start) position_ = start;
  if (!position_ || *position_ == 0) {
    position_ = nullptr;
    return nullptr;
  }
  const char* delimiters = GetDelimiters();
  const auto is_delimiter = [delimiters](char c) { return c != 0 && std::strchr(delimiters, c) != nullptr; };
  char* p = position_;
  while (is_delimiter(*p)) ++p;
  if (*p == 0) {
    position_ = nullptr;
    return nullptr;
  }
  char* token;
  // The opening quote is stepped over, so the token starts behind it and may hold commas, blanks
  // and line ends. A pair of quotes with nothing between gives an empty token, not null, and an
  // unclosed quote runs to the next zero byte.
  if (*p == '"') {
    token = ++p;
    while (*p != 0 && *p != '"') p = NextCharacter(p);
  } else {
    token = p;
    while (*p != 0 && !is_delimiter(*p)) ++p;
  }
  // The text ends in two zero bytes, so the byte after a terminator at the very end is still inside it.
  *p = 0;
  position_ = p + 1;
  return token;
}

// A comment is skipped by line and not by token, since Scan has cut off only its first word. With
// "a // b", CR, LF, "c", the comment token is at offset 2, the next line starts at offset 8, and
// Scan resumes there.
void CTextLoader::SkipComments() {
  while (current_ && IsComment(current_)) {
    const std::size_t next = NextLineStart(static_cast<std::size_t>(current_ - working_.data()));
    if (next >= size_) {
      current_ = nullptr;
      position_ = nullptr;
      return;
    }
    current_ = Scan(working_.data() + next);
  }
}

int CTextLoader::LineOf(std::size_t offset) const {
  int line = 1;
  // A CR LF pair counts once, at the LF, and a lone CR counts as a line end too. Looking one byte
  // ahead stays inside the buffer because of the two zero bytes behind the text.
  for (std::size_t i = 0; i < offset && i < size_; ++i) {
    if (reference_[i] == '\n' || (reference_[i] == '\r' && reference_[i + 1] != '\n')) ++line;
  }
  return line;
}

std::size_t CTextLoader::NextLineStart(std::size_t offset) const {
  for (std::size_t i = offset; i < size_; ++i) {
    if (reference_[i] == '\n') return i + 1;
    if (reference_[i] == '\r') return reference_[i + 1] == '\n' ? i + 2 : i + 1;
  }
  return size_;
}

void CTextLoader::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = sorvane::vformat(format, args);
  va_end(args);
  message.resize(WholeCharacters(message, kMaxErrorMessage));

  const std::size_t offset = current_ && !working_.empty() ? static_cast<std::size_t>(current_ - working_.data())
                                                           : (size_ > 0 ? size_ - 1 : 0);
  // The formatted message is appended as plain data, so a percent sign that came from the text is
  // not taken as a format.
  std::string line =
      sorvane::format("%s: error: file(%s): line(%d): ", name_.c_str(), path_.c_str(), LineOf(offset)) + message;
  line.resize(WholeCharacters(line, kMaxErrorLine));
  Print(line.c_str());
}

// A refused token is consumed but stays current, so Fail can name it, and out is left as it was.
// Only the start of the token is checked: 12abc reads as 12 and a lone + as 0.
bool CTextLoader::ReadInt(std::int32_t* out) {
  const char* token = NextToken();
  if (!token || !IsNumberStart(token)) return false;
  *out = ToInt(token);
  return true;
}

// A real beyond the float range is refused like a wrong token: no reader's arithmetic can use an
// infinite value.
bool CTextLoader::ReadReal(float* out) {
  const char* token = NextToken();
  if (!token || !IsRealStart(token)) return false;
  const float value = ToReal(token);
  if (!std::isfinite(value)) return false;
  *out = value;
  return true;
}

const char* CTextLoader::ReadName() {
  const char* token = NextToken();
  return token && !IsDirective(token) ? token : nullptr;
}

CTextLoader::optional_t CTextLoader::ReadOptionalInt(std::int32_t* out) {
  const char* token = NextToken();
  if (!token) return optional_t::ended;
  if (IsDirective(token)) {
    PushBack();
    return optional_t::ended;
  }
  if (!IsNumberStart(token)) return optional_t::wrong;
  *out = ToInt(token);
  return optional_t::read;
}

CTextLoader::optional_t CTextLoader::ReadOptionalReal(float* out) {
  const char* token = NextToken();
  if (!token) return optional_t::ended;
  if (IsDirective(token)) {
    PushBack();
    return optional_t::ended;
  }
  if (!IsRealStart(token)) return optional_t::wrong;
  const float value = ToReal(token);
  if (!std::isfinite(value)) return optional_t::wrong;
  *out = value;
  return optional_t::read;
}

bool CTextLoader::Fail(const char* message) {
  Error(message, Offending());
  return false;
}

std::int32_t CTextLoader::ToInt(const char* token) {
  const char* p = token;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::int64_t value = 0;
  // Stopping just past 2147483648 keeps the int64 from overflowing on long runs of digits. Letting
  // that value itself through makes -2147483648 exact, while the positive form becomes 2147483647.
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) break;  // saturated below
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

float CTextLoader::ToReal(const char* token) {
  // Only the decimal form counts: sign, digits with an optional point, and an exponent that has digits.
  const char* p = token;
  if (*p == '-' || *p == '+') ++p;
  const char* digits = p;
  while (IsDigit(*p)) ++p;
  bool any_digit = p != digits;
  if (*p == '.') {
    ++p;
    const char* fraction = p;
    while (IsDigit(*p)) ++p;
    any_digit = any_digit || p != fraction;
  }
  if (!any_digit) return 0.0f;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '-' || *e == '+') ++e;
    if (IsDigit(*e)) {
      p = e;
      while (IsDigit(*p)) ++p;
    }
  }
  // Only the part checked above goes to strtod, which by itself would also take forms such as inf,
  // nan and hexadecimal.
  const double value = std::strtod(std::string(token, p).c_str(), nullptr);
  // The comparison is made on the double because converting a value outside the float range is
  // undefined. 1e39 becomes infinity here, and ReadReal then refuses it.
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}
