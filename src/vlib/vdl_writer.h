// Writes a data-language document. A new writer opens the root container; child writers for nested
// arrays and objects append to the same bytes and end their container when closed or destroyed.
// Inside an object the caller writes each member as its name (put_string) followed by its value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vdl {

class writer_t {
 public:
  enum class root_t { object, array };

  // A new document with its root container open (an object unless asked otherwise); the program's
  // writer never writes a string table.
  explicit writer_t(root_t root = root_t::object);
  writer_t(writer_t&& other) noexcept;
  writer_t& operator=(writer_t&& other) noexcept;
  writer_t(const writer_t&) = delete;
  writer_t& operator=(const writer_t&) = delete;
  // A child writer that is still open ends its container here.
  ~writer_t();

  // Child writers for a nested array (tag 8) or object (tag 9); the "keyed" forms write the member
  // name first.
  writer_t begin_array();
  writer_t begin_keyed_array(std::string_view key);
  writer_t begin_object();
  writer_t begin_keyed_object(std::string_view key);

  // Null (1), false (2) or true (3).
  void put_tag(std::uint8_t type);
  // Tag 4 with 0, 1, 2 or 4 payload bytes chosen by the signed range; none for 0.
  void put_int(std::int32_t value);
  // Tag 5 with 0, 1, 2 or 4 payload bytes chosen by the unsigned range; none for 0.
  void put_uint(std::uint32_t value);
  // Tag 5 with 1, 2 or 4 payload bytes: 1 byte for 0..127, 2 for 0..32767, else 4 (so -1 takes 4).
  void put_uint_signed_range(std::uint32_t value);
  // Tag 4; 8 payload bytes when the high half is not the sign extension of the low half, else put_int.
  void put_int64(std::int64_t value);
  // Tag 5; 8 payload bytes when the high half is not 0, else put_uint.
  void put_uint64(std::uint64_t value);
  // Integral values (within the 64-bit range) are written as integers, others as tag 6 with a
  // float64 (put_double) or float32 (put_float) payload.
  void put_double(double value);
  void put_float(float value);
  // A float widened to double and written by put_double.
  void put_double_of(float value) { put_double(static_cast<double>(value)); }
  // An inline tag-7 string (member name or value), length-prefixed, no terminator.
  void put_string(std::string_view text);
  // Tag 10 with a 0-, 1-, 2- or 4-byte length.
  void put_binary(const void* data, std::size_t size);
  void put_binary(const std::vector<std::uint8_t>& bytes) { put_binary(bytes.data(), bytes.size()); }

  // Ends this writer's container. On the root writer: ends the document and moves the bytes out
  // (a child writer returns an empty vector).
  std::vector<std::uint8_t> close();
  // Ends the document and appends its bytes to out (moving them when out is empty).
  void finish_to(std::vector<std::uint8_t>& out);

 private:
  struct state_t {
    std::vector<std::uint8_t> bytes;
    bool end_pending = false;  // a closed container's end waits to be merged into the next tag
  };

  explicit writer_t(state_t* state);
  void put_tag_byte(std::uint8_t tag);
  void put_sized(std::uint8_t type, std::uint64_t payload, std::size_t width);
  writer_t open(std::uint8_t type);
  void end_container();

  std::unique_ptr<state_t> owned_;  // set on the root writer
  state_t* state_ = nullptr;
  bool open_ = false;
};

}  // namespace vdl
