// Render nodes of a 3D layer: drawn in the layer's render passes, sorted by a float key
// (ascending, stable), each pass handing its number and flags to the nodes.
#pragma once

#include <cstdint>

#include "core/ptr_container.h"

namespace sorvane::render {

// What one render pass hands to its nodes.
struct pass_context_t {
  int pass = 1;  // 1 to 6
  std::uint8_t flags = 0;
};

// Moves on whenever a node's sort key changes, program-wide, so that every container re-sorts
// before its next draw.
inline std::uint32_t& resort_counter() {
  static std::uint32_t counter = 0;
  return counter;
}

class node_t {
 public:
  explicit node_t(float sort_key = 0.0f) : sort_key_(sort_key) {}
  virtual ~node_t() = default;
  virtual void prepare() {}
  virtual void draw(const pass_context_t& context) = 0;
  float sort_key() const { return sort_key_; }

 protected:
  // A new key moves the re-sort counter on.
  void set_sort_key(float key) {
    if (key == sort_key_) return;
    sort_key_ = key;
    ++resort_counter();
  }

 private:
  float sort_key_;
};

class container_t : public ptr_container::container_t<node_t> {
 public:
  void prepare_all() {
    for_each([](node_t& node) { node.prepare(); });
  }
  void draw_all(const pass_context_t& context) {
    if ((generation() != sorted_generation_ || resort_counter() != sorted_keys_) && !locked()) {
      sort([](const node_t& a, const node_t& b) { return a.sort_key() < b.sort_key(); });
      sorted_generation_ = generation();
      sorted_keys_ = resort_counter();
    }
    for_each([&](node_t& node) { node.draw(context); });
  }

 private:
  std::uint32_t sorted_generation_ = 0;
  std::uint32_t sorted_keys_ = 0;
};

}  // namespace sorvane::render
