#include "live2d/type/ld_string.h"

#include <cstdint>
#include <cstring>

#include "live2d/memory/memory_system.h"

namespace live2d {
namespace {

int serial_counter = 0;

}  // namespace

int LDString::calc_hash(const char* bytes, int length) {
  std::uint32_t sum = 0;
  std::uint32_t power = 1;
  for (int i = 0; i < length; ++i) {
    sum += static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(bytes[i]))) * power;
    power *= 31;
  }
  const auto hash = static_cast<int>(sum);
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

LDString::LDString(const LDString& other) : LDString(other, other.memory_) {}

LDString::LDString(LDString&& other) noexcept
    : LDObject(),
      text_(other.text_),
      length_(other.length_),
      hash_(other.hash_),
      serial_(serial_counter++),
      memory_(other.memory_) {
  other.text_ = nullptr;
  other.length_ = 0;
  other.hash_ = -1;
}

LDString::~LDString() { release(); }

LDString& LDString::operator=(const LDString& other) {
  if (this != &other) {
    release();
    take(other.text_, other.length_);
  }
  return *this;
}

LDString& LDString::operator=(LDString&& other) noexcept {
  if (this != &other && memory_ == other.memory_) {
    release();
    text_ = other.text_;
    length_ = other.length_;
    hash_ = other.hash_;
    other.text_ = nullptr;
    other.length_ = 0;
    other.hash_ = -1;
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

void LDString::take(const char* bytes, int length) {
  if (length < 0) length = 0;
  text_ = static_cast<char*>(memory::allocate(static_cast<std::size_t>(length) + 1, memory_));
  if (length > 0) std::memcpy(text_, bytes, static_cast<std::size_t>(length));
  text_[length] = 0;
  length_ = length;
  hash_ = calc_hash(text_, length_);
}

void LDString::release() {
  memory::free(text_);
  text_ = nullptr;
  length_ = 0;
  hash_ = -1;
}

bool LDString::equals(const LDString& other) const {
  if (length_ != other.length_ || hash_ != other.hash_) return false;
  for (int i = length_ - 1; i >= 0; --i) {
    if (text_[i] != other.text_[i]) return false;
  }
  return true;
}

bool LDString::equals(const char* text) const {
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  return length == length_ && (length == 0 || std::memcmp(text_, text, static_cast<std::size_t>(length)) == 0);
}

LDString LDString::concat(const LDString& other) const {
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
  std::memcpy(extend(count), bytes, static_cast<std::size_t>(count));
  hash_ = calc_hash(text_, length_);
}

void LDString::append(int count, char c) {
  if (count <= 0) return;
  std::memset(extend(count), c, static_cast<std::size_t>(count));
  hash_ = calc_hash(text_, length_);
}

char* LDString::extend(int count) {
  const int old_length = length_;
  char* text = static_cast<char*>(memory::allocate(static_cast<std::size_t>(old_length) + count + 1, memory_));
  if (old_length > 0) std::memcpy(text, text_, static_cast<std::size_t>(old_length));
  text[old_length + count] = 0;
  release();
  text_ = text;
  length_ = old_length + count;
  return text_ + old_length;
}

void LDString::clear() { release(); }

}  // namespace live2d
