/*
 * Implements the shared text block: create, concat and the format functions allocate a block,
 * copies only raise its count, and release frees it when the last holder leaves. The characters
 * are filled in before a block is shared and stay fixed afterwards, so holders need no lock to
 * read them. Just the count and the cached hash change later, and both are atomic. Each path that
 * could yield an empty text gives a null block instead, which the emptiness test relies on.
 */
#include "core/basic_string.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/printf.h"

namespace sorvane {

namespace {

// Reads at most ten characters however long the text is: length 25 gives step 3 and reads indexes
// 0, 3 and so on to 24. Long texts that differ only between the sampled positions therefore
// collide.
template <class Char>
std::uint32_t sampled_hash(const Char* text, std::size_t length) noexcept {
  std::uint32_t hash = 0x811C9DC5u;
  const std::size_t step = length / 10 + 1;
  for (std::size_t i = 0; i < length; i += step) {
    hash *= 0x1000193u;
    // Going through the unsigned type keeps a char above 0x7F from being sign-extended, so the
    // hash does not depend on whether char is signed.
    hash ^= static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
  }
  // 0 is reserved as the block's mark for a hash not yet computed.
  return hash == 0 ? 1u : hash;
}

template <class Char>
std::size_t text_length(const Char* text) {
  return std::char_traits<Char>::length(text);
}

}  // namespace

std::uint32_t sampled_text_hash(const char* text, std::size_t length) noexcept { return sampled_hash(text, length); }
std::uint32_t sampled_text_hash(const char16_t* text, std::size_t length) noexcept {
  return sampled_hash(text, length);
}

// The header of the heap block; the characters follow directly after it, so header and text share
// one allocation.
template <class Char>
struct basic_string_t<Char>::block_t {
  std::atomic<long> count;
  std::size_t length;
  std::atomic<std::uint32_t> hash;  // 0 until computed

  Char* chars() noexcept { return reinterpret_cast<Char*>(this + 1); }
};

template <class Char>
typename basic_string_t<Char>::block_t* basic_string_t<Char>::allocate(std::size_t length) {
  // Keeps the size computation below from wrapping around; the final -1 leaves room for the
  // terminating zero.
  constexpr std::size_t limit = (std::numeric_limits<std::size_t>::max() - sizeof(block_t)) / sizeof(Char) - 1;
  if (length > limit) throw bad_allocation();
  void* memory = std::malloc(sizeof(block_t) + (length + 1) * sizeof(Char));
  if (!memory) throw bad_allocation();
  // The count starts at 1 for the text being made, so the caller stores the block without adding a
  // reference.
  block_t* block = new (memory) block_t{{1}, length, {0}};
  block->chars()[length] = Char();
  return block;
}

template <class Char>
basic_string_t<Char>::basic_string_t(const basic_string_t& other) noexcept : block_(other.block_) {
  // Relaxed order is enough, since the source's own reference keeps the block alive meanwhile.
  if (block_) block_->count.fetch_add(1, std::memory_order_relaxed);
}

template <class Char>
basic_string_t<Char>& basic_string_t<Char>::operator=(const basic_string_t& other) noexcept {
  if (this == &other) return *this;
  // The new reference is taken before the old one is dropped, so the count cannot reach zero when
  // both texts share a block.
  if (other.block_) other.block_->count.fetch_add(1, std::memory_order_relaxed);
  release();
  block_ = other.block_;
  return *this;
}

template <class Char>
basic_string_t<Char>& basic_string_t<Char>::operator=(basic_string_t&& other) noexcept {
  if (this != &other) {
    release();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

template <class Char>
void basic_string_t<Char>::release() noexcept {
  block_t* block = block_;
  block_ = nullptr;
  // fetch_sub returns the count before the drop, so 1 means this was the last holder. The
  // acquire-release order makes the other holders' earlier use of the block finish before it is
  // freed.
  if (block && block->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // The block was built by placement new in malloc memory, so it needs an explicit destructor
    // call and free, not delete.
    block->~block_t();
    std::free(block);
  }
}

template <class Char>
basic_string_t<Char> basic_string_t<Char>::create(const Char* text, std::ptrdiff_t length) {
  basic_string_t result;
  if (!text) return result;
  // Any negative length means a zero-terminated text; an explicit length may include zero
  // characters.
  const std::size_t n = length < 0 ? text_length(text) : static_cast<std::size_t>(length);
  if (n == 0) return result;
  result.block_ = allocate(n);
  std::memcpy(result.block_->chars(), text, n * sizeof(Char));
  return result;
}

template <class Char>
basic_string_t<Char> basic_string_t<Char>::concat(const basic_string_t& a, const basic_string_t& b) {
  // Joining with an empty text shares the other text's block and allocates nothing.
  if (b.empty()) return a;
  if (a.empty()) return b;
  basic_string_t result;
  result.block_ = allocate(a.length() + b.length());
  std::memcpy(result.block_->chars(), a.c_str(), a.length() * sizeof(Char));
  std::memcpy(result.block_->chars() + a.length(), b.c_str(), b.length() * sizeof(Char));
  return result;
}

template <class Char>
basic_string_t<Char> basic_string_t<Char>::format(const char* fmt, ...) requires std::is_same_v<Char, char> {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  return create(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

template <class Char>
basic_string_t<Char>& basic_string_t<Char>::append_format(const char* fmt, ...) requires std::is_same_v<Char, char> {
  va_list args;
  va_start(args, fmt);
  // The tail is formatted before this text is replaced, so an argument may point into this text's
  // own characters.
  std::string tail = vformat(fmt, args);
  va_end(args);
  *this = concat(*this, create(tail.data(), static_cast<std::ptrdiff_t>(tail.size())));
  return *this;
}

template <class Char>
const Char* basic_string_t<Char>::c_str() const noexcept {
  static const Char empty_text[1] = {};
  return block_ ? block_->chars() : empty_text;
}

template <class Char>
std::size_t basic_string_t<Char>::length() const noexcept {
  return block_ ? block_->length : 0;
}

template <class Char>
std::ostream& basic_string_t<Char>::write_to(std::ostream& os) const requires std::is_same_v<Char, char> {
  // Writes by length, so zero characters inside the text are kept and the stream's field width is
  // ignored.
  return os.write(c_str(), static_cast<std::streamsize>(length()));
}

template <class Char>
std::uint32_t basic_string_t<Char>::hash() const noexcept {
  if (!block_) return sampled_hash(c_str(), 0);
  // Threads may race to fill the cache, but they compute the same value from fixed characters, so
  // relaxed order suffices.
  std::uint32_t hash = block_->hash.load(std::memory_order_relaxed);
  if (hash == 0) {
    hash = sampled_hash(block_->chars(), block_->length);
    block_->hash.store(hash, std::memory_order_relaxed);
  }
  return hash;
}

// With other threads holding the text, the count may be out of date as soon as it is read.
template <class Char>
long basic_string_t<Char>::use_count() const noexcept {
  return block_ ? block_->count.load(std::memory_order_relaxed) : 0;
}

std::ostream& operator<<(std::ostream& os, const basic_string_t<char>& text) { return text.write_to(os); }

// The member bodies are visible only in this file, so other files link against these
// instantiations. A new out-of-line member used with char16_t needs its own line below.
template class basic_string_t<char>;
// Member by member: instantiating the whole class would also instantiate the char-only members,
// which some compilers do whatever their constraints say.
template basic_string_t<char16_t>::basic_string_t(const basic_string_t&) noexcept;
template basic_string_t<char16_t>& basic_string_t<char16_t>::operator=(const basic_string_t&) noexcept;
template basic_string_t<char16_t>& basic_string_t<char16_t>::operator=(basic_string_t&&) noexcept;
template basic_string_t<char16_t> basic_string_t<char16_t>::create(const char16_t*, std::ptrdiff_t);
template basic_string_t<char16_t> basic_string_t<char16_t>::concat(const basic_string_t&, const basic_string_t&);
template const char16_t* basic_string_t<char16_t>::c_str() const noexcept;
template std::size_t basic_string_t<char16_t>::length() const noexcept;
template void basic_string_t<char16_t>::release() noexcept;
template std::uint32_t basic_string_t<char16_t>::hash() const noexcept;
template long basic_string_t<char16_t>::use_count() const noexcept;

}  // namespace sorvane
