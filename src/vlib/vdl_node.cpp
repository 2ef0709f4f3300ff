#include "vlib/vdl_node.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

#include "core/little_endian.h"
#include "vlib/vdl_encoding.h"

namespace vdl {
namespace detail {

// Chunks of tree storage are recycled between documents: a large tree would otherwise take fresh
// pages from the system for every parse, and touching fresh pages costs more than parsing. At most
// max_pooled chunks are kept.
class chunk_pool_t {
 public:
  static constexpr std::size_t chunk_bytes = 64 * 1024;

  // Never destroyed: a document may be released during the program's exit, after other statics.
  static chunk_pool_t& instance() {
    static chunk_pool_t* pool = new chunk_pool_t();
    return *pool;
  }

  void* get() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!free_.empty()) {
        void* chunk = free_.back();
        free_.pop_back();
        return chunk;
      }
    }
    return ::operator new(chunk_bytes);
  }

  void put(void* chunk) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (free_.size() < max_pooled) {
        free_.push_back(chunk);
        return;
      }
    }
    ::operator delete(chunk);
  }

 private:
  static constexpr std::size_t max_pooled = 512;
  std::mutex lock_;
  std::vector<void*> free_;
};

// Stores blocks of T that never move once handed out (the children of one container are one
// block). Stored nodes own nothing, so their storage is released without running destructors.
template <typename T>
class block_store_t {
 public:
  static_assert(alignof(T) <= alignof(std::max_align_t));
  block_store_t() = default;
  block_store_t(const block_store_t&) = delete;
  block_store_t& operator=(const block_store_t&) = delete;
  ~block_store_t() {
    for (const chunk_t& chunk : chunks_) {
      if (chunk.pooled) {
        chunk_pool_t::instance().put(chunk.memory);
      } else {
        ::operator delete(chunk.memory);
      }
    }
  }

  // Room for count objects, to be constructed by the caller.
  T* take(std::size_t count) {
    if (count > left_) {
      if (count > per_chunk) {
        // A block larger than a chunk gets memory of its own.
        void* memory = ::operator new(count * sizeof(T));
        chunks_.push_back({memory, false});
        return static_cast<T*>(memory);
      }
      void* memory = chunk_pool_t::instance().get();
      chunks_.push_back({memory, true});
      next_ = static_cast<T*>(memory);
      left_ = per_chunk;
    }
    T* block = next_;
    next_ += count;
    left_ -= count;
    return block;
  }

 private:
  struct chunk_t {
    void* memory;
    bool pooled;
  };
  static constexpr std::size_t per_chunk = chunk_pool_t::chunk_bytes / sizeof(T);
  std::vector<chunk_t> chunks_;
  T* next_ = nullptr;
  std::size_t left_ = 0;
};

// The bytes of a document, its string table (views into those bytes) and its tree.
struct document_t {
  std::vector<std::uint8_t> bytes;
  string_table_t strings;
  block_store_t<node_t> elements;
  block_store_t<member_t> members;
  std::atomic<std::size_t> references{0};
};

}  // namespace detail

// Reads a document into a tree. Every length is checked against the end of the bytes and the
// nesting depth is bounded, so broken input fails cleanly instead of reading past the end.
//
// The reading is one loop over the bytes with an explicit stack of open containers. The children of
// the open containers wait on one stack of plain records per list kind (a nested container's children
// above its parent's); when a container ends, its children are built once into a block of the
// document and the stack drops back to where they began.
class parser_t {
 public:
  explicit parser_t(detail::document_t* document)
      : document_(document),
        begin_(document->bytes.data()),
        end_(document->bytes.data() + document->bytes.size()),
        scratch_(thread_scratch()) {
    // What a broken document left behind.
    scratch_.elements.clear();
    scratch_.members.clear();
    scratch_.open.clear();
  }

  // On success root refers to the document and holds the first reference to it.
  bool parse_document(node_t& root) {
    const std::uint8_t* p = begin_;
    if (!parse_string_table(p)) return false;
    if (p >= end_) return false;
    const std::uint8_t* tag_pos = p++;
    if (*tag_pos & end_bit) return false;
    root.begin_ = tag_pos;
    root.document_ = document_;
    if (is_container(*tag_pos)) {
      if (!parse_containers(p, tag_pos, root)) return false;
    } else if (!parse_scalar(p, tag_pos)) {
      return false;
    }
    // Zero bytes after the root are padding (a loaded file carries four); anything else is not.
    if (!std::all_of(p, end_, [](std::uint8_t b) { return b == 0; })) return false;
    document_->references = 1;
    root.owner_ = true;
    return true;
  }

 private:
  static constexpr std::size_t max_depth = 512;

  // A child waiting for its container to end: a node without its document, which the block gets.
  struct raw_node_t {
    const std::uint8_t* begin;
    const void* children;
    std::uint32_t count;
  };
  struct raw_member_t {
    std::string_view name;
    raw_node_t node;
  };
  // An open container: where its children begin on their stack and where its own node waits (on
  // the stack of its parent's kind; the root is not on a stack).
  struct open_t {
    std::size_t first_child;
    std::size_t self;
    bool is_object;
  };

  static bool is_container(std::uint8_t tag) {
    const std::uint8_t type = tag_type_of(tag);
    return type == tag_array || type == tag_object;
  }

  bool parse_string_table(const std::uint8_t*& p) {
    if (p >= end_ || tag_type_of(*p) != tag_string_table) return true;
    const std::uint8_t tag = *p++;
    const unsigned cls = size_class_of(tag);
    if ((tag & end_bit) || cls > max_size_class) return false;
    const std::size_t width = class_width(cls);
    if (static_cast<std::size_t>(end_ - p) < width) return false;
    const std::uint64_t count = sorvane::read_le_width(p, width);
    p += width;
    // Each entry takes at least one byte, which bounds the reservation for a forged count.
    if (count > static_cast<std::uint64_t>(end_ - p)) return false;
    document_->strings.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
      if (p >= end_ || *p != make_tag(tag_string, size_class_of(*p))) return false;
      const std::size_t size = scalar_size(p, end_);
      if (size == 0) return false;
      const std::size_t lw = class_width(size_class_of(*p));
      document_->strings.emplace_back(reinterpret_cast<const char*>(p + 1 + lw), size - 1 - lw);
      p += size;
    }
    return true;
  }

  // Checks the scalar whose tag is at tag_pos and moves p past it.
  bool parse_scalar(const std::uint8_t*& p, const std::uint8_t* tag_pos) const {
    const std::size_t size = scalar_size(tag_pos, end_);
    if (size == 0) return false;
    if (tag_type_of(*tag_pos) == tag_string_ref && !ref_in_table(tag_pos)) return false;
    p = tag_pos + size;
    return true;
  }

  // Reads the root container (its tag at root_tag, p past it) and everything inside it. A tag byte
  // with bit 7 ends the innermost open container; its low bits, when not zero, are the next tag of
  // the container around it (carried).
  bool parse_containers(const std::uint8_t*& p_out, const std::uint8_t* root_tag, node_t& root) {
    const std::uint8_t* p = p_out;
    if (size_class_of(*root_tag) != 0) return false;
    std::vector<raw_node_t>& elements = scratch_.elements;
    std::vector<raw_member_t>& members = scratch_.members;
    std::vector<open_t>& open = scratch_.open;
    open.push_back({0, 0, tag_type_of(*root_tag) == tag_object});
    const std::uint8_t* carried = nullptr;  // the tag position of a carried tag
    for (;;) {
      open_t& current = open.back();
      const std::uint8_t* tag_pos = nullptr;
      if (carried != nullptr) {
        tag_pos = carried;
        carried = nullptr;
      } else {
        if (p >= end_) return false;
        tag_pos = p++;
        if (*tag_pos & end_bit) {
          if ((*tag_pos & static_cast<std::uint8_t>(~end_bit)) != 0) carried = tag_pos;
          const open_t ended = current;
          open.pop_back();
          if (open.empty()) {
            if (carried != nullptr) return false;  // nothing may follow the root's end but padding
            close(ended, root.children_, root.count_);
            p_out = p;
            return true;
          }
          raw_node_t* self = open.back().is_object ? &members[ended.self].node : &elements[ended.self];
          close(ended, self->children, self->count);
          continue;
        }
      }
      std::size_t self = 0;
      if (current.is_object) {
        const std::uint8_t key_type = tag_type_of(*tag_pos);
        if (key_type != tag_string && key_type != tag_string_ref) return false;
        const std::size_t key_size = scalar_size(tag_pos, end_);
        if (key_size == 0) return false;
        std::string_view name;
        if (!text_at(tag_pos, key_size, name)) return false;
        p = tag_pos + key_size;
        // A member's value follows its name directly: no end marker may come between.
        if (p >= end_ || (*p & end_bit)) return false;
        tag_pos = p++;
        self = members.size();
        members.push_back({name, {tag_pos, nullptr, 0}});
      } else {
        self = elements.size();
        elements.push_back({tag_pos, nullptr, 0});
      }
      if (is_container(*tag_pos)) {
        if (size_class_of(*tag_pos) != 0 || open.size() >= max_depth) return false;
        const bool is_object = tag_type_of(*tag_pos) == tag_object;
        open.push_back({is_object ? members.size() : elements.size(), self, is_object});
      } else if (!parse_scalar(p, tag_pos)) {
        return false;
      }
    }
  }

  // Builds the children of an ended container into a block of the document.
  void close(const open_t& ended, const void*& children, std::uint32_t& count) {
    if (ended.is_object) {
      children = take(scratch_.members, ended.first_child, document_->members, count);
    } else {
      children = take(scratch_.elements, ended.first_child, document_->elements, count);
    }
  }

  node_t make_node(const raw_node_t& raw) const { return node_t(raw.begin, document_, raw.children, raw.count); }
  member_t make_child(const raw_member_t& raw) const { return member_t{raw.name, make_node(raw.node)}; }
  node_t make_child(const raw_node_t& raw) const { return make_node(raw); }

  template <typename Raw, typename T>
  T* take(std::vector<Raw>& stack, std::size_t first, detail::block_store_t<T>& store, std::uint32_t& count) const {
    const std::size_t n = stack.size() - first;
    count = static_cast<std::uint32_t>(n);
    if (n == 0) return nullptr;
    T* block = store.take(n);
    const Raw* raw = stack.data() + first;
    for (std::size_t i = 0; i < n; ++i) new (block + i) T(make_child(raw[i]));
    stack.resize(first);
    return block;
  }

  // Whether the string-table reference at tag_pos (a well-formed scalar) names an entry.
  bool ref_in_table(const std::uint8_t* tag_pos) const {
    const std::size_t width = class_width(size_class_of(*tag_pos));
    return sorvane::read_le_width(tag_pos + 1, width) < document_->strings.size();
  }

  // The text of the string or string-table reference of `size` bytes (as scalar_size gave it) at
  // tag_pos; false for a reference past the table.
  bool text_at(const std::uint8_t* tag_pos, std::size_t size, std::string_view& out) const {
    const std::size_t width = class_width(size_class_of(*tag_pos));
    if (tag_type_of(*tag_pos) == tag_string) {
      out = std::string_view(reinterpret_cast<const char*>(tag_pos + 1 + width), size - 1 - width);
      return true;
    }
    const std::uint64_t index = sorvane::read_le_width(tag_pos + 1, width);
    if (index >= document_->strings.size()) return false;
    out = document_->strings[static_cast<std::size_t>(index)];
    return true;
  }

  detail::document_t* document_;
  const std::uint8_t* begin_;
  const std::uint8_t* end_;
  // The stacks of a thread, kept from one parse to the next: once they have grown to a document's
  // widest and deepest containers, parsing the next one grows nothing.
  struct scratch_t {
    std::vector<raw_node_t> elements;
    std::vector<raw_member_t> members;
    std::vector<open_t> open;
  };
  static scratch_t& thread_scratch() {
    thread_local scratch_t scratch;
    return scratch;
  }

  scratch_t& scratch_;
};

namespace {

bool parse_document(node_t& out, std::unique_ptr<detail::document_t> document) {
  node_t root;
  parser_t parser(document.get());
  if (!parser.parse_document(root)) {
    out = node_t();
    return false;
  }
  document.release();  // now held by root's reference
  out = std::move(root);
  return true;
}

}  // namespace

node_t::node_t(const node_t& other)
    : begin_(other.begin_), document_(other.document_), children_(other.children_), count_(other.count_) {
  if (document_ != nullptr) {
    document_->references.fetch_add(1, std::memory_order_relaxed);
    owner_ = true;
  }
}

node_t::node_t(node_t&& other) noexcept
    : begin_(other.begin_),
      document_(other.document_),
      children_(other.children_),
      count_(other.count_),
      owner_(other.owner_) {
  other.owner_ = false;
}

node_t& node_t::operator=(const node_t& other) {
  if (this != &other) *this = node_t(other);
  return *this;
}

node_t& node_t::operator=(node_t&& other) noexcept {
  if (this != &other) {
    release();
    begin_ = other.begin_;
    document_ = other.document_;
    children_ = other.children_;
    count_ = other.count_;
    owner_ = other.owner_;
    other.owner_ = false;
  }
  return *this;
}

void node_t::release() {
  if (owner_ && document_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete document_;
  owner_ = false;
}

node_t::kind_t node_t::kind() const {
  if (begin_ == nullptr) return scalar;
  switch (tag_type_of(*begin_)) {
    case tag_array:
      return array;
    case tag_object:
      return object;
    default:
      return scalar;
  }
}

value_t node_t::value() const {
  if (begin_ == nullptr) return value_t();
  const std::uint8_t* doc_end = document_->bytes.data() + document_->bytes.size();
  const std::uint8_t* end = nullptr;
  switch (kind()) {
    case scalar:
      end = begin_ + scalar_size(begin_, doc_end);
      break;
    case array:
      end = count_ ? elements().back().value().end() : begin_ + 1;
      break;
    case object:
      end = count_ ? members().back().node.value().end() : begin_ + 1;
      break;
  }
  return value_t(begin_, end, &document_->strings);
}

std::span<const node_t> node_t::elements() const {
  if (kind() != array || count_ == 0) return {};
  return {static_cast<const node_t*>(children_), count_};
}

std::span<const member_t> node_t::members() const {
  if (kind() != object || count_ == 0) return {};
  return {static_cast<const member_t*>(children_), count_};
}

const node_t& node_t::none() {
  static const node_t empty;
  return empty;
}

const node_t& node_t::operator[](std::size_t index) const {
  const auto list = elements();
  return index < list.size() ? list[index] : none();
}

const node_t* node_t::find(std::string_view name) const {
  for (const member_t& member : members()) {
    if (member.name == name) return &member.node;
  }
  return nullptr;
}

const node_t& node_t::operator[](std::string_view name) const {
  const node_t* node = find(name);
  return node ? *node : none();
}

bool parse(node_t& out, const void* bytes, std::size_t count, unsigned /*flags*/) {
  auto document = std::make_unique<detail::document_t>();
  if (bytes != nullptr && count > 0) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    document->bytes.assign(p, p + count);
  }
  return parse_document(out, std::move(document));
}

node_t parse(const void* begin, const void* end) {
  node_t out;
  if (begin != nullptr && end > begin) {
    parse(out, begin,
          static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - static_cast<const std::uint8_t*>(begin)));
  }
  return out;
}

bool parse_blob(node_t& out, const std::vector<std::uint8_t>& blob) { return parse(out, blob.data(), blob.size()); }

bool parse_blob(node_t& out, std::vector<std::uint8_t>&& blob) {
  auto document = std::make_unique<detail::document_t>();
  document->bytes = std::move(blob);
  return parse_document(out, std::move(document));
}

std::optional<value_t> find_number(const node_t& array, std::size_t index) {
  const auto elements = array.elements();
  if (elements.empty()) return std::nullopt;
  if (index >= elements.size()) {
    const value_t last = elements.back().value();
    return last.is_number() ? std::optional<value_t>(last) : std::nullopt;
  }
  for (std::size_t i = index; i < elements.size(); ++i) {
    const value_t v = elements[i].value();
    if (v.is_number()) return v;
  }
  return std::nullopt;
}

bool read_member_uint64(std::uint64_t& target, const node_t& object, std::string_view key) {
  const node_t* member = object.find(key);
  return member != nullptr && read_uint64(target, member->value());
}

bool read_element_uint64(std::uint64_t& target, const node_t& array, std::size_t index) {
  const auto elements = array.elements();
  if (index >= elements.size()) return false;
  return read_uint64(target, elements[index].value());
}

bool read_optional_uint64(std::shared_ptr<std::uint64_t>& target, element_iterator& cursor, element_iterator end) {
  target.reset();
  if (cursor == end) return false;
  const value_t value = (cursor++)->value();
  if (value.is_null()) return true;
  std::uint64_t number = 0;
  if (!read_uint64(number, value)) return false;
  target = std::make_shared<std::uint64_t>(number);
  return true;
}

static_assert(std::is_nothrow_move_constructible_v<node_t>);

}  // namespace vdl
