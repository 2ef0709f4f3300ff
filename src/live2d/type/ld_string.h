// LDString: the runtime's text: bytes with a zero end, allocated through a memory parameter, with
// its length and a hash Σ b_i × 31^i over the signed bytes (−2 where that sum is −1; −1 = none).
#pragma once

#include <cstddef>
#include <cstdint>

#include "live2d/memory/ld_object.h"

namespace live2d {

class LDString : public LDObject {
 public:
  explicit LDString(MemoryParam* memory = nullptr);
  LDString(const char* text, MemoryParam* memory = nullptr);  // NOLINT(google-explicit-constructor)
  LDString(const char* text, int length, MemoryParam* memory = nullptr);
  LDString(const LDString& other, MemoryParam* memory);
  LDString(const LDString& other);
  LDString(LDString&& other) noexcept;
  ~LDString() override;

  LDString& operator=(const LDString& other);
  LDString& operator=(LDString&& other) noexcept;
  LDString& operator=(const char* text);

  bool equals(const LDString& other) const;
  bool equals(const char* text) const;
  bool operator==(const LDString& other) const { return equals(other); }

  // A new string (from the global memory) of this text and the other.
  LDString concat(const LDString& other) const;
  LDString concat(const char* text) const;

  void append(const LDString& other);
  void append(const char* bytes, int count);
  void append(int count, char c);
  void clear();

  const char* c_str() const { return text_ ? text_ : ""; }
  int length() const { return length_; }
  int hash() const { return hash_; }
  int serial() const { return serial_; }

  static int calc_hash(const char* bytes, int length);

 private:
  void take(const char* bytes, int length);
  // Adds the bytes from `from` to the end into the hash.
  void hash_from(int from);
  // Makes room for `count` more bytes after the text (and its zero end); returns where they go.
  char* extend(int count);
  void release();

  char* text_ = nullptr;
  int length_ = 0;
  int hash_ = -1;
  int serial_;
  MemoryParam* memory_;
  int capacity_ = 0;  // bytes the text has room for (its zero end aside)
  std::uint32_t hash_sum_ = 0;
  std::uint32_t hash_power_ = 1;  // 31 to the power of the length
};

}  // namespace live2d
