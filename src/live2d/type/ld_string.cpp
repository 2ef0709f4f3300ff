/*
 * Keeps a zero-terminated byte buffer together with its length, its spare room and a hash that is
 * always brought up to date with the text. New text enters through take, which replaces
 * everything, or through append, which makes room with extend and then hashes only the added
 * bytes. release brings the object back to having no buffer. The memory parameter and the serial
 * number are fixed at construction and survive assignment.
 */
#include "live2d/type/ld_string.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "live2d/memory/memory_system.h"

namespace live2d {
namespace {

int serial_counter = 0;

}  // namespace

int LDString::calc_hash(const char* bytes, int length) {
  // Sums each byte times 31 to the power of its position, first byte times 1: "ab" gives 97 + 98 *
  // 31 = 3135. The unsigned type makes overflow wrap, and the signed char cast gives bytes above
  // 127 the same value on every platform. hash_from must keep the same formula.
  std::uint32_t sum = 0;
  std::uint32_t power = 1;
  for (int i = 0; i < length; ++i) {
    sum += static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(bytes[i]))) * power;
    power *= 31;
  }
  const auto hash = static_cast<int>(sum);
  // -1 is kept for a string without a buffer, as release sets it.
  return hash == -1 ? -2 : hash;
}

LDString::LDString(MemoryParam* memory) : serial_(serial_counter++), memory_(memory) {}

LDString::LDString(const char* text, MemoryParam* memory) : serial_(serial_counter++), memory_(memory) {
  take(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

LDString::LDString(const char* text, int length, MemoryParam* memory) : serial_(serial_counter++), memory_(memory) {
  take(text, length);
}

LDString::LDString(const LDString& other, MemoryParam* memory)
    : LDObject(), serial_(serial_counter++), memory_(memory) {
  take(other.text_, other.length_);
}

// The copy allocates from the same memory parameter as its source.
LDString::LDString(const LDString& other) : LDString(other, other.memory_) {}

LDString::LDString(LDString&& other) noexcept
    : LDObject(),
      text_(other.text_),
      length_(other.length_),
      hash_(other.hash_),
      serial_(serial_counter++),
      memory_(other.memory_),
      capacity_(other.capacity_),
      hash_sum_(other.hash_sum_),
      hash_power_(other.hash_power_) {
  // The buffer now belongs to this object; clearing the pointer first lets release reset the other
  // string without freeing it.
  other.text_ = nullptr;
  other.release();
}

LDString::~LDString() { release(); }

LDString& LDString::operator=(const LDString& other) {
  // Without this test, self-assignment would free the text before copying it.
  if (this != &other) {
    release();
    take(other.text_, other.length_);
  }
  return *this;
}

LDString& LDString::operator=(LDString&& other) noexcept {
  // A buffer can change hands only between strings of the same memory parameter; otherwise the
  // text is copied into this one's own.
  if (this != &other && memory_ == other.memory_) {
    release();
    text_ = other.text_;
    length_ = other.length_;
    hash_ = other.hash_;
    capacity_ = other.capacity_;
    hash_sum_ = other.hash_sum_;
    hash_power_ = other.hash_power_;
    other.text_ = nullptr;
    other.release();
  } else if (this != &other) {
    *this = static_cast<const LDString&>(other);
  }
  return *this;
}

LDString& LDString::operator=(const char* text) {
  release();
  take(text, text ? static_cast<int>(std::strlen(text)) : 0);
  return *this;
}

// Overwrites text_ without freeing it, so an existing string must call release first. Even empty
// text gets a buffer of one byte, and a negative length counts as 0.
void LDString::take(const char* bytes, int length) {
  if (length < 0) length = 0;
  text_ = static_cast<char*>(memory::allocate(static_cast<std::size_t>(length) + 1, memory_));
  if (length > 0) std::memcpy(text_, bytes, static_cast<std::size_t>(length));
  text_[length] = 0;
  length_ = length;
  capacity_ = length;
  hash_sum_ = 0;
  hash_power_ = 1;
  hash_from(0);
}

void LDString::hash_from(int from) {
  // Continues from the stored sum and power: after "a" they are 97 and 31, so appending "b" adds
  // 98 * 31 and reaches the 3135 of "ab" without reading the "a" again.
  for (int i = from; i < length_; ++i) {
    hash_sum_ += static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(text_[i]))) * hash_power_;
    hash_power_ *= 31;
  }
  const auto hash = static_cast<int>(hash_sum_);
  hash_ = hash == -1 ? -2 : hash;
}

void LDString::release() {
  memory::free(text_);
  text_ = nullptr;
  length_ = 0;
  hash_ = -1;
  capacity_ = 0;
  hash_sum_ = 0;
  hash_power_ = 1;
}

bool LDString::equals(const LDString& other) const {
  // Unequal lengths or hashes settle most comparisons; the bytes are still checked because
  // different texts can share a hash.
  if (length_ != other.length_ || hash_ != other.hash_) return false;
  for (int i = length_ - 1; i >= 0; --i) {
    if (text_[i] != other.text_[i]) return false;
  }
  return true;
}

bool LDString::equals(const char* text) const {
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  // The length test keeps memcmp away from a null buffer or a null argument.
  return length == length_ && (length == 0 || std::memcmp(text_, text, static_cast<std::size_t>(length)) == 0);
}

LDString LDString::concat(const LDString& other) const {
  // The result uses the null memory parameter, not that of this string.
  LDString result(c_str(), length_, nullptr);
  result.append(other);
  return result;
}

LDString LDString::concat(const char* text) const {
  LDString result(c_str(), length_, nullptr);
  result.append(text, text ? static_cast<int>(std::strlen(text)) : 0);
  return result;
}

void LDString::append(const LDString& other) { append(other.c_str(), other.length_); }

void LDString::append(const char* bytes, int count) {
  if (count <= 0) return;
  const int from = length_;
  // Bytes of this very text are found again after the room grows.
  const bool own = text_ && bytes >= text_ && bytes < text_ + length_;
  // The offset is taken before extend, which may free the old buffer. Appending the last two bytes
  // of "abc" to itself keeps offset 1 and gives "abcbc".
  const std::ptrdiff_t offset = own ? bytes - text_ : 0;
  char* at = extend(count);
  std::memmove(at, own ? text_ + offset : bytes, static_cast<std::size_t>(count));
  hash_from(from);
}

void LDString::append(int count, char c) {
  if (count <= 0) return;
  const int from = length_;
  std::memset(extend(count), c, static_cast<std::size_t>(count));
  hash_from(from);
}

// Room grows to at least twice the text, so that a text built by many appends (the text form of a
// large JSON document) costs time in proportion to its length.
char* LDString::extend(int count) {
  const int old_length = length_;
  const int length = old_length + count;
  if (length > capacity_ || !text_) {
    // Adding 1 byte to a full text of 10 makes room for 20. Above half of INT_MAX doubling would
    // overflow, so the room is capped.
    const int capacity = std::max(length, old_length > INT_MAX / 2 ? INT_MAX - 1 : old_length * 2);
    char* text = static_cast<char*>(memory::allocate(static_cast<std::size_t>(capacity) + 1, memory_));
    if (old_length > 0) std::memcpy(text, text_, static_cast<std::size_t>(old_length));
    memory::free(text_);
    text_ = text;
    capacity_ = capacity;
  }
  // Only the length and the end mark are set here; the caller must fill the returned space and
  // then call hash_from.
  text_[length] = 0;
  length_ = length;
  return text_ + old_length;
}

// Gives the buffer back instead of keeping its room for later appends.
void LDString::clear() { release(); }

}  // namespace live2d
