/*
 * Formats text in two ways. The variadic functions and their va_list forms rewrite the MSVC
 * modifiers when the format holds an 'I', then leave the whole format to vsnprintf, writing into
 * the caller's buffer or an owned string. format_one_integer and format_checked instead parse the
 * text themselves and pass snprintf one accepted conversion at a time, so the text never decides
 * which arguments are read. The functions share no state.
 */
#include "core/printf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace sorvane {

// Copies the format, changing only a modifier that follows a "%" with its flags, width and
// precision: "%5I64d" becomes "%5lld". The conversion letter itself is copied by the next turn of
// the loop as an ordinary character. A null format gives an empty string.
std::string translate_format(const char* format) {
  std::string out;
  if (!format) return out;
  out.reserve(std::strlen(format) + 8);
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    out += *p++;
    // "%%" is taken as a pair, so that its second "%" does not start a conversion.
    if (*p == '%') {
      out += *p++;
      continue;
    }
    // flags, width, precision
    while (*p && std::strchr("-+ #0'", *p)) out += *p++;
    while (*p && ((*p >= '0' && *p <= '9') || *p == '*')) out += *p++;
    if (*p == '.') {
      out += *p++;
      while (*p && ((*p >= '0' && *p <= '9') || *p == '*')) out += *p++;
    }
    // The longer forms are tested first; a bare 'I' test ahead of them would turn "I64" into
    // "z64".
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      out += "ll";
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      p += 3;
    } else if (p[0] == 'I') {
      out += 'z';
      p += 1;
    }
  }
  return out;
}

namespace {
// A cheap test that spares most formats the copy. An 'I' in ordinary text also answers true, which
// costs only a translation that changes nothing.
bool needs_translation(const char* format) {
  for (const char* p = format; *p; ++p)
    if (*p == 'I') return true;
  return false;
}
}  // namespace

std::size_t vformat_to(char* buf, std::size_t capacity, const char* format, va_list args) {
  if (!buf || capacity == 0) return 0;
  if (!format) {
    buf[0] = 0;
    return 0;
  }
  // Declared outside the if because format may point into it until vsnprintf has run.
  std::string translated;
  if (needs_translation(format)) {
    translated = translate_format(format);
    format = translated.c_str();
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(buf, capacity, format, args);
#pragma GCC diagnostic pop
  if (n < 0) {
    buf[0] = 0;
    return 0;
  }
  // vsnprintf returns the length the full text would have had, so a cut result is reported by what
  // was stored: capacity 64 and n = 100 give 63.
  return static_cast<std::size_t>(n) < capacity ? static_cast<std::size_t>(n) : capacity - 1;
}

std::size_t format_to(char* buf, std::size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::size_t n = vformat_to(buf, capacity, format, args);
  va_end(args);
  return n;
}

std::string vformat(const char* format, va_list args) {
  if (!format) return {};
  std::string translated;
  if (needs_translation(format)) {
    translated = translate_format(format);
    format = translated.c_str();
  }
  char small[512];
  // The first attempt uses up the copy, which leaves args unread for the second pass when the text
  // does not fit the small buffer.
  va_list copy;
  va_copy(copy, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  // One byte more than the text, for the terminator; the returned string leaves it out.
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
#pragma GCC diagnostic pop
  return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = vformat(format, args);
  va_end(args);
  return s;
}

namespace {

// A width or precision longer than this is not read as one: the "%" stands for itself.
constexpr std::size_t kMostDigits = 2;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the integer conversion at the start of `text` (which begins with "%"), or 0 when
// it is not one.
std::size_t integer_conversion_length(std::string_view text) {
  // Starts past the "%". The tests for '\0' are needed because strchr also finds the terminator of
  // its list, so a zero byte inside the text would pass as a flag.
  std::size_t i = 1;
  while (i < text.size() && text[i] != '\0' && std::strchr("-+ 0#", text[i]) != nullptr) ++i;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return i - start;
  };
  // digits() moves i past the digits as well as counting them, so the order of these checks
  // follows the order of the format. "%100d" has three width digits and is refused.
  if (digits() > kMostDigits) return 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digits() > kMostDigits) return 0;
  }
  if (i < text.size() && text[i] != '\0' && std::strchr("diuxXo", text[i]) != nullptr) return i + 1;
  return 0;
}

}  // namespace

std::string format_one_integer(std::string_view text, std::int32_t number) {
  std::string out;
  bool filled = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Once the number is placed, later conversions are no longer looked at: "%d of %d" with 7
    // gives "7 of %d".
    const std::size_t length = filled ? 0 : integer_conversion_length(text.substr(i));
    if (length == 0) {
      out += '%';
      continue;
    }
    // The conversion was checked above, so it is a safe format for one int.
    const std::string conversion(text.substr(i, length));
    char buffer[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::snprintf(buffer, sizeof buffer, conversion.c_str(), number);
#pragma GCC diagnostic pop
    if (written > 0) out.append(buffer, std::min(static_cast<std::size_t>(written), sizeof buffer - 1));
    filled = true;
    // The loop's own ++i steps over the last character of the conversion.
    i += length - 1;
  }
  return out;
}

namespace {

// The most digits a width or a precision of a checked format may have.
constexpr std::size_t kCheckedDigits = 3;

// One conversion of a checked format: flags, width and precision (-1: none), the conversion
// letter and the characters of the format it spans.
struct conversion_t {
  std::string flags;
  int width = -1;
  int precision = -1;
  char type = 0;
  std::size_t length = 0;
};

// Reads the conversion at the start of `text` (which begins with "%"); nothing when it is not one
// a checked format accepts.
std::optional<conversion_t> read_conversion(std::string_view text) {
  conversion_t c;
  std::size_t i = 1;
  while (i < text.size() && text[i] != '\0' && std::strchr("-+ 0#", text[i]) != nullptr) c.flags += text[i++];
  auto number = [&]() -> std::optional<int> {
    const std::size_t start = i;
    int value = 0;
    while (i < text.size() && is_digit(text[i])) value = value * 10 + (text[i++] - '0');
    if (i - start > kCheckedDigits) return std::nullopt;
    // -1 says that no digits were written, while nullopt above rejects the whole conversion.
    return i == start ? -1 : value;
  };
  const std::optional<int> width = number();
  if (!width) return std::nullopt;
  c.width = *width;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::optional<int> precision = number();
    if (!precision) return std::nullopt;
    // A "." without digits means precision 0, as in printf.
    c.precision = std::max(0, *precision);
  }
  const std::string_view rest = text.substr(i);
  // Longer modifiers stand before their own prefixes ("I64" before "I", "hh" before "h"), since
  // the first match wins. The modifier is skipped and not recorded, because append_conversion
  // chooses the length that fits the stored argument.
  for (const std::string_view modifier : {"I64", "I32", "hh", "ll", "h", "l", "I", "z", "j", "t"}) {
    if (rest.starts_with(modifier)) {
      i += modifier.size();
      break;
    }
  }
  if (i >= text.size()) return std::nullopt;
  // Any character is accepted here and judged later by kind_for. In "%*d" the "*" is no digit, so
  // it lands here as the type and is refused there.
  c.type = text[i];
  c.length = i + 1;
  return c;
}

// The list of conversions a checked format may use. Letters outside it, such as 'n' and 'p', give
// nothing, which makes format_checked refuse the format.
std::optional<format_arg_t::kind_t> kind_for(char type) {
  if (type != '\0' && std::strchr("diuxXoc", type) != nullptr) return format_arg_t::kind_t::integer;
  if (type == 's') return format_arg_t::kind_t::text;
  if (type != '\0' && std::strchr("eEfFgG", type) != nullptr) return format_arg_t::kind_t::real;
  return std::nullopt;
}

void append_conversion(std::string& out, const conversion_t& c, const format_arg_t& arg) {
  if (arg.kind == format_arg_t::kind_t::text) {
    // Texts are copied, never read past their length: cut at the precision, padded to the width.
    std::string_view text = arg.text;
    if (c.precision >= 0) text = text.substr(0, std::min(text.size(), static_cast<std::size_t>(c.precision)));
    // The inner min keeps the unsigned subtraction from wrapping: width 5 with "abc" pads 2, and a
    // text longer than the width pads 0.
    const std::size_t pad =
        c.width > 0 ? static_cast<std::size_t>(c.width) - std::min(text.size(), static_cast<std::size_t>(c.width)) : 0;
    const bool left = c.flags.find('-') != std::string::npos;
    if (!left) out.append(pad, ' ');
    out.append(text);
    if (left) out.append(pad, ' ');
    return;
  }
  // The conversion is rebuilt from its parsed parts, so its length modifier agrees with the type
  // passed to snprintf in each branch below.
  std::string spec = "%" + c.flags;
  if (c.width >= 0) spec += std::to_string(c.width);
  if (c.precision >= 0) spec += "." + std::to_string(c.precision);
  // Width and precision stop at 999, so an integer with its sign or prefix fits whole.
  char buffer[1200];
  int written = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  if (arg.kind == format_arg_t::kind_t::real) {
    spec += c.type;
    // A real of a huge exponent is cut by the buffer, never written past it.
    written = std::snprintf(buffer, sizeof buffer, spec.c_str(), arg.real);
  } else if (c.type == 'c') {
    spec += 'c';
    written = std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<int>(arg.integer));
  } else if (c.type == 'd' || c.type == 'i') {
    // Signed conversions print all 64 bits of the stored integer, whatever modifier the format
    // carried.
    spec += "ll";
    spec += c.type;
    written = std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<long long>(arg.integer));
  } else {
    // Unsigned conversions see the value as the 32-bit word it is stored in.
    spec += c.type;
    written = std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<unsigned>(arg.integer));
  }
#pragma GCC diagnostic pop
  if (written > 0) out.append(buffer, std::min(static_cast<std::size_t>(written), sizeof buffer - 1));
}

}  // namespace

// Walks the format once, with next naming the argument due. "%s: %d" with "hp" and 5 gives "hp:
// 5"; with the integer first it gives nothing, and text already built is dropped, so a caller gets
// the whole result or none.
std::optional<std::string> format_checked(std::string_view format, std::span<const format_arg_t> args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    const std::optional<conversion_t> c = read_conversion(format.substr(i));
    // The count is checked before args[next] is read below.
    if (!c || next >= args.size()) return std::nullopt;
    const std::optional<format_arg_t::kind_t> kind = kind_for(c->type);
    if (!kind || *kind != args[next].kind) return std::nullopt;
    append_conversion(out, *c, args[next]);
    ++next;
    i += c->length - 1;
  }
  return out;
}

}  // namespace sorvane
