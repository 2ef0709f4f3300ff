/*
 * Builds a document by appending tags and payloads to one byte vector that the root writer owns
 * and its children reach through a plain pointer, so the root's state must outlive them. A
 * container's end is not written at once: it waits in end_pending and is merged into the next tag
 * as a single bit. Since the bytes are strictly sequential, a child has to be closed before its
 * parent writes again, or the parent's data lands inside the child. Closing the root writes the
 * ends still waiting and hands out the bytes.
 */
#include "vlib/vdl_writer.h"

#include <cmath>
#include <stdexcept>

#include "core/little_endian.h"
#include "vlib/vdl_encoding.h"

namespace vdl {
namespace {

unsigned class_for_width(std::size_t width) {
  switch (width) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return 2;
    case 4:
      return 3;
    default:
      // Stands for 8 bytes, the one other width the callers pass.
      return 4;
  }
}

std::size_t unsigned_width(std::uint64_t value) {
  if (value == 0) return 0;
  if (value <= 0xFF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0xFFFFFFFFu) return 4;
  return 8;
}

std::size_t signed_width(std::int32_t value) {
  if (value == 0) return 0;
  // The range is that of a signed byte, since the reader sign-extends: 200 in one byte (0xC8)
  // would read back as -56, so it takes two.
  if (value >= -128 && value <= 127) return 1;
  if (value >= -32768 && value <= 32767) return 2;
  return 4;
}

}  // namespace

writer_t::writer_t(root_t root) : owned_(std::make_unique<state_t>()), state_(owned_.get()), open_(true) {
  put_tag_byte(root == root_t::array ? tag_array : tag_object);
}

writer_t::writer_t(state_t* state) : state_(state), open_(true) {}

writer_t::writer_t(writer_t&& other) noexcept
    : owned_(std::move(other.owned_)), state_(other.state_), open_(other.open_) {
  // The source must no longer count as open, or its destructor would end the same container a
  // second time.
  other.state_ = nullptr;
  other.open_ = false;
}

writer_t& writer_t::operator=(writer_t&& other) noexcept {
  if (this != &other) {
    // A child being replaced ends its container first. The right-hand side has already run by
    // then, so close a child before assigning its next sibling to it.
    if (open_ && !owned_) end_container();
    owned_ = std::move(other.owned_);
    state_ = other.state_;
    open_ = other.open_;
    other.state_ = nullptr;
    other.open_ = false;
  }
  return *this;
}

writer_t::~writer_t() {
  // An open root is not ended here; its bytes are dropped with its state unless close was called.
  if (open_ && !owned_) end_container();
}

void writer_t::put_tag_byte(std::uint8_t tag) {
  // The flag can hold one waiting end, and the next tag takes it over whatever that tag is, a
  // member name included.
  if (state_->end_pending) {
    tag |= end_bit;
    state_->end_pending = false;
  }
  state_->bytes.push_back(tag);
}

void writer_t::end_container() {
  // Two ends in a row: the earlier one cannot merge into an end marker, so it stands alone.
  if (state_->end_pending) state_->bytes.push_back(end_bit);
  state_->end_pending = true;
  open_ = false;
}

void writer_t::put_sized(std::uint8_t type, std::uint64_t payload, std::size_t width) {
  put_tag_byte(make_tag(type, class_for_width(width)));
  sorvane::append_le_width(state_->bytes, payload, width);
}

writer_t writer_t::open(std::uint8_t type) {
  put_tag_byte(type);
  return writer_t(state_);
}

writer_t writer_t::begin_array() { return open(tag_array); }
writer_t writer_t::begin_object() { return open(tag_object); }

writer_t writer_t::begin_keyed_array(std::string_view key) {
  put_string(key);
  return open(tag_array);
}

writer_t writer_t::begin_keyed_object(std::string_view key) {
  put_string(key);
  return open(tag_object);
}

void writer_t::put_tag(std::uint8_t type) {
  // Checked before anything is written, so a rejected type leaves the document as it was.
  if (type < tag_null || type > tag_true) throw std::invalid_argument("vdl put_tag: not null, false or true");
  put_tag_byte(type);
}

void writer_t::put_int(std::int32_t value) {
  put_sized(tag_int, static_cast<std::uint32_t>(value), signed_width(value));
}

void writer_t::put_uint(std::uint32_t value) { put_sized(tag_uint, value, unsigned_width(value)); }

void writer_t::put_uint_signed_range(std::uint32_t value) {
  const auto s = static_cast<std::int32_t>(value);
  // Unlike put_uint, 0 gets a payload byte here, 200 takes two bytes and 40000 takes four.
  const std::size_t width = (s >= 0 && s <= 127) ? 1 : (s >= 0 && s <= 32767) ? 2 : 4;
  put_sized(tag_uint, value, width);
}

void writer_t::put_int64(std::int64_t value) {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  // True when sign-extending the low half does not restore the value: 3000000000 has the low half
  // -1294967296 and needs 8 bytes, while -5 goes on to put_int.
  if (static_cast<std::int64_t>(low) != value) {
    put_sized(tag_int, static_cast<std::uint64_t>(value), 8);
  } else {
    put_int(low);
  }
}

void writer_t::put_uint64(std::uint64_t value) {
  if ((value >> 32) != 0) {
    put_sized(tag_uint, value, 8);
  } else {
    put_uint(static_cast<std::uint32_t>(value));
  }
}

namespace {
// Whether a real is written as an integer: a whole number in the int64 range (2^63 is the first
// double past it; -2^63 itself still fits), but not −0, which an integer would read back as +0.
bool whole_in_int64(double value) {
  // The range test also keeps the callers' cast to int64 defined.
  return std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0 &&
         value < 9223372036854775808.0 && !(value == 0.0 && std::signbit(value));
}
}  // namespace

void writer_t::put_double(double value) {
  if (whole_in_int64(value)) {
    put_int64(static_cast<std::int64_t>(value));
    return;
  }
  put_tag_byte(make_tag(tag_real, 4));
  sorvane::append_le(state_->bytes, value);
}

void writer_t::put_float(float value) {
  const double wide = value;
  if (whole_in_int64(wide)) {
    put_int64(static_cast<std::int64_t>(wide));
    return;
  }
  put_tag_byte(make_tag(tag_real, 3));
  sorvane::append_le(state_->bytes, value);
}

void writer_t::put_string(std::string_view text) {
  // The length counts bytes; for an empty string it has width 0, so the tag stands alone.
  put_sized(tag_string, text.size(), unsigned_width(text.size()));
  state_->bytes.insert(state_->bytes.end(), text.begin(), text.end());
}

void writer_t::put_binary(const void* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) throw std::length_error("vdl put_binary: more than 4 GB");
  put_sized(tag_binary, size, unsigned_width(size));
  const auto* p = static_cast<const std::uint8_t*>(data);
  state_->bytes.insert(state_->bytes.end(), p, p + size);
}

std::vector<std::uint8_t> writer_t::close() {
  if (!open_) return {};
  end_container();
  // A child's end stays pending for the next tag, written by whichever writer comes next.
  if (!owned_) return {};
  // Nothing follows the root: its pending end (and that of the last child) stand alone.
  state_->bytes.push_back(end_bit);
  state_->end_pending = false;
  return std::move(state_->bytes);
}

void writer_t::finish_to(std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> bytes = close();
  if (out.empty()) {
    out = std::move(bytes);
  } else {
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
}

}  // namespace vdl
