// A parsed data-language document: a tree of nodes over the document's bytes, which every node of
// the tree shares. Kind 0 is a scalar (or nothing, for empty or broken input), kind 1 an array of
// nodes in document order, kind 2 an object whose members keep their document order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vlib/vdl_value.h"

namespace vdl {

namespace detail {
struct document_t;
}  // namespace detail

struct member_t;

// A node refers into its parsed document: a scalar to its encoded value, an array or object to
// its children, which the document stores. The tree is immutable, so a copy shares it (reading a
// copy is the same as reading a deep copy); every node handed out by value (the parse result and
// any copy) keeps the document alive, nodes inside the tree are valid while one of those lives.
class node_t {
 public:
  enum kind_t : std::uint8_t { scalar = 0, array = 1, object = 2 };

  node_t() = default;
  node_t(const node_t& other);
  node_t(node_t&& other) noexcept;
  node_t& operator=(const node_t& other);
  node_t& operator=(node_t&& other) noexcept;
  ~node_t() {
    if (owner_) release();
  }

  kind_t kind() const;
  bool is_scalar() const { return kind() == scalar; }
  bool is_array() const { return kind() == array; }
  bool is_object() const { return kind() == object; }
  // The encoded value (for a container, its bytes from the opening tag to its last element);
  // empty for an empty node.
  value_t value() const;

  // Arrays: the elements in document order; an index past the end gives an empty node.
  std::span<const node_t> elements() const;
  const node_t& operator[](std::size_t index) const;
  // Objects: the members in document order; lookup by name gives the first member of that name.
  std::span<const member_t> members() const;
  const node_t* find(std::string_view name) const;        // null when there is no such member
  const node_t& operator[](std::string_view name) const;  // an empty node when there is none
  const node_t* find(const sorvane::basic_string_t<char>& name) const { return find(name.view()); }
  const node_t& operator[](const sorvane::basic_string_t<char>& name) const { return (*this)[name.view()]; }
  // Elements of an array or members of an object.
  std::size_t size() const { return count_; }

  // An empty scalar node, shared.
  static const node_t& none();

 private:
  friend class parser_t;
  // A node inside a document's tree (holding no reference to it).
  node_t(const std::uint8_t* begin, detail::document_t* document, const void* children, std::uint32_t count)
      : begin_(begin), document_(document), children_(children), count_(count) {}
  void release();

  const std::uint8_t* begin_ = nullptr;  // the value's tag byte
  detail::document_t* document_ = nullptr;
  const void* children_ = nullptr;  // node_t[count_] for an array, member_t[count_] for an object
  std::uint32_t count_ = 0;
  bool owner_ = false;  // holds a reference to the document
};

struct member_t {
  std::string_view name;
  node_t node;
};

using element_iterator = std::span<const node_t>::iterator;

// Parses a document (the bytes are copied into the tree). Returns false for broken or empty input,
// leaving out an empty scalar node; never throws for any input. Flags are reserved (pass 0).
bool parse(node_t& out, const void* bytes, std::size_t count, unsigned flags = 0);
node_t parse(const void* begin, const void* end);
// The same for a stored byte block; the rvalue form takes the bytes over without copying.
bool parse_blob(node_t& out, const std::vector<std::uint8_t>& blob);
bool parse_blob(node_t& out, std::vector<std::uint8_t>&& blob);

// The first numeric element (type 4 to 6) at or after index; for an index past the end, the last
// element when it is numeric; none otherwise (also for a node that is not an array).
std::optional<value_t> find_number(const node_t& array, std::size_t index);

// 64-bit unsigned readers; false (target unchanged) when the value is missing or not a number.
bool read_member_uint64(std::uint64_t& target, const node_t& object, std::string_view key);
bool read_element_uint64(std::uint64_t& target, const node_t& array, std::size_t index);
// Reads the element at cursor (advancing it): null empties target and returns true; a number is
// read into a new pointee; a missing or unreadable element empties target and returns false.
bool read_optional_uint64(std::shared_ptr<std::uint64_t>& target, element_iterator& cursor, element_iterator end);

}  // namespace vdl
