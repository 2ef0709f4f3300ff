// The program's refcounted immutable text. One heap block holds {reference count, length, cached
// hash, characters, terminating zero}; copies share the block, and the empty text is a null pointer
// (no block at all). A text is never changed once made: operations that "change" a text make a new
// block and leave other holders of the old one untouched.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace sorvane {

// Allocation failure of the program's own containers: a std::bad_alloc saying "bad allocation".
class bad_allocation : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "bad allocation"; }
};

// The sampled FNV-1 hash of a text: offset basis 0x811C9DC5; for every (length / 10 + 1)-th
// character multiply by 0x1000193 and XOR in the character; a result of 0 becomes 1.
std::uint32_t sampled_text_hash(const char* text, std::size_t length) noexcept;
std::uint32_t sampled_text_hash(const char16_t* text, std::size_t length) noexcept;

template <class Char>
class basic_string_t {
 public:
  using value_type = Char;
  using view_type = std::basic_string_view<Char>;

  basic_string_t() noexcept = default;
  basic_string_t(const basic_string_t& other) noexcept;
  basic_string_t(basic_string_t&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  basic_string_t& operator=(const basic_string_t& other) noexcept;
  basic_string_t& operator=(basic_string_t&& other) noexcept;
  ~basic_string_t() { release(); }

  // A text of `length` characters (-1: up to the terminating zero). An empty text gives null.
  static basic_string_t create(const Char* text, std::ptrdiff_t length = -1);
  static basic_string_t create(view_type text) { return create(text.data(), static_cast<std::ptrdiff_t>(text.size())); }
  static basic_string_t from_cstr(const Char* text) { return create(text, -1); }
  // The two texts joined into a new text.
  static basic_string_t concat(const basic_string_t& a, const basic_string_t& b);

  // printf-style formatting (the MSVC "%I32"/"%I64" modifiers are understood); an empty result
  // gives null.
  __attribute__((format(printf, 1, 2))) static basic_string_t format(const char* fmt,
                                                                     ...) requires std::is_same_v<Char, char>;
  // Replaces this text by itself followed by the formatted text.
  __attribute__((format(printf, 2, 3))) basic_string_t& append_format(const char* fmt,
                                                                      ...) requires std::is_same_v<Char, char>;

  // The characters; "" for the null text.
  const Char* c_str() const noexcept;
  std::size_t length() const noexcept;
  std::size_t size() const noexcept { return length(); }
  bool empty() const noexcept { return block_ == nullptr; }
  view_type view() const noexcept { return view_type(c_str(), length()); }
  std::basic_string<Char> str() const { return std::basic_string<Char>(view()); }
  explicit operator std::basic_string<Char>() const { return str(); }

  // Drops this holder's reference (the block is freed with the last one) and leaves the text null.
  void release() noexcept;

  // Writes the characters to a stream.
  std::ostream& write_to(std::ostream& os) const requires std::is_same_v<Char, char>;

  // The sampled hash, computed once per block and kept in it.
  std::uint32_t hash() const noexcept;

  // Number of holders of the block (0 for the null text).
  long use_count() const noexcept;
  // Whether both texts share one block.
  bool shares_with(const basic_string_t& other) const noexcept { return block_ == other.block_; }

  friend bool operator==(const basic_string_t& a, const basic_string_t& b) noexcept {
    return a.block_ == b.block_ || a.view() == b.view();
  }
  friend std::strong_ordering operator<=>(const basic_string_t& a, const basic_string_t& b) noexcept {
    return a.view() <=> b.view();
  }

 private:
  struct block_t;
  static block_t* allocate(std::size_t length);

  block_t* block_ = nullptr;
};

std::ostream& operator<<(std::ostream& os, const basic_string_t<char>& text);

extern template class basic_string_t<char>;
// basic_string_t<char16_t>'s out-of-line members are instantiated one by one in basic_string.cpp.

using string_t = basic_string_t<char>;
using wstring_t = basic_string_t<char16_t>;

}  // namespace sorvane

template <class Char>
struct std::hash<sorvane::basic_string_t<Char>> {
  std::size_t operator()(const sorvane::basic_string_t<Char>& text) const noexcept { return text.hash(); }
};
