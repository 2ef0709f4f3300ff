// A lazily decoded item of the saved game state: the live value together with the bytes it had in
// the last loaded or saved block. Loading only stores the bytes; the value is decoded on its first
// access, and saving writes the stored bytes again unless the value changed since.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::data {

using byte_vector_t = std::vector<std::uint8_t>;

// Logs that the bytes saved for an item do not parse; the item keeps its defaults.
void log_broken_item(const char* key, std::size_t size);

// What the saved block needs of every item, whatever its value.
class lazy_base_t {
 public:
  explicit lazy_base_t(const char* key) : key_(key) {}
  virtual ~lazy_base_t() = default;

  const char* key() const { return key_; }
  bool decoded() const { return decoded_; }
  bool blob_current() const { return blob_current_; }
  const byte_vector_t& blob() const { return blob_; }

  // Replaces the bytes (the load): current, not decoded.
  void store_bytes(const std::uint8_t* begin, const std::uint8_t* end) {
    blob_.assign(begin, end);
    blob_current_ = true;
    decoded_ = false;
  }
  // The value changed since the bytes were made (decoded first, so that what was loaded is kept).
  void mark_changed() {
    decode_now();
    blob_current_ = false;
  }
  // The bytes for a save: the value is encoded again first when it changed (or was never saved).
  const byte_vector_t& blob_for_save() {
    if (!blob_current_) {
      blob_ = encode_value();
      blob_current_ = true;
    }
    return blob_;
  }

 protected:
  virtual byte_vector_t encode_value() = 0;
  virtual void decode_now() = 0;

  const char* key_;
  byte_vector_t blob_;
  bool decoded_ = false;
  bool blob_current_ = false;
};

// How one kind of value is reset, decoded from its document's root and encoded as the elements of
// a root array (every item blob is a document whose root is an array): a fixed table of three
// functions per kind.
template <class T>
struct lazy_codec_t {
  void (*reset)(T& value);
  void (*decode)(T& value, const vdl::node_t& root);
  void (*encode)(T& value, vdl::writer_t& array);
};

template <class T>
class lazy_t : public lazy_base_t {
 public:
  lazy_t(const char* key, lazy_codec_t<T> codec) : lazy_base_t(key), codec_(std::move(codec)) {}

  // Read access: decodes on first use.
  const T& get() { return ensure(); }
  // Access for change: the next save encodes the value again.
  T& get_mutable() {
    T& value = ensure();
    blob_current_ = false;
    return value;
  }
  // Access without marking the change, for code that marks it itself (mark_changed) after the
  // change.
  T& raw() { return ensure(); }

  // Back to the defaults: decoded, not current.
  void reset() {
    codec_.reset(value_);
    decoded_ = true;
    blob_current_ = false;
  }

 protected:
  void decode_now() override { ensure(); }
  byte_vector_t encode_value() override {
    ensure();
    vdl::writer_t writer(vdl::writer_t::root_t::array);
    codec_.encode(value_, writer);
    return writer.close();
  }

 private:
  T& ensure() {
    if (!decoded_) {
      codec_.reset(value_);
      if (blob_current_ && !blob_.empty()) {
        vdl::node_t root;
        if (vdl::parse_blob(root, blob_)) {
          codec_.decode(value_, root);
        } else {
          log_broken_item(key_, blob_.size());
        }
      }
      decoded_ = true;
    }
    return value_;
  }

  lazy_codec_t<T> codec_;
  T value_{};
};

}  // namespace sorvane::data
