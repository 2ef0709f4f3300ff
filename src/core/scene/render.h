// Render nodes of a 3D layer: drawn in the layer's render passes, sorted by a float key
// (ascending, stable), each pass handing its number and flags to the nodes. A node that, once
// prepared, answers that it shows nothing this frame (a figure wholly beside the viewport) is passed
// by in every pass without a call, so that a frame costs what it shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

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
  // Asked right after prepare: false when no pass would draw anything of the node until it is
  // prepared again.
  virtual bool shows() const { return true; }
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
  // Prepares every node. When at most half of them show, sorts them and keeps in drawing order the
  // entries of those that do: the passes that follow walk only these while no node is added and no
  // key changes.
  void prepare_all() {
    shown_.clear();
    shown_ready_ = false;
    std::vector<std::size_t> showing;
    for_each_indexed([&](std::size_t at, node_t& node) {
      node.prepare();
      if (node.shows()) showing.push_back(at);
    });
    if (showing.size() * 2 > entries().size()) return;
    std::vector<std::weak_ptr<node_t>> shows;
    shows.reserve(showing.size());
    for (const std::size_t at : showing) shows.push_back(entries()[at]);
    if (!sort_if_needed()) return;
    const std::owner_less<std::weak_ptr<node_t>> before;
    std::sort(shows.begin(), shows.end(), before);
    for (const std::weak_ptr<node_t>& entry : entries())
      if (std::binary_search(shows.begin(), shows.end(), entry, before)) shown_.push_back(entry);
    shown_ready_ = true;
    shown_generation_ = generation();
    shown_keys_ = resort_counter();
  }
  void draw_all(const pass_context_t& context) {
    if (shown_ready_ && shown_generation_ == generation() && shown_keys_ == resort_counter()) {
      for_each_of(shown_, [&](node_t& node) { node.draw(context); });
      return;
    }
    sort_if_needed();
    for_each([&](node_t& node) { node.draw(context); });
  }

 private:
  // Re-sorts after a push or a key change; false while walked (then the order stays as it was).
  bool sort_if_needed() {
    if (locked()) return false;
    if (generation() != sorted_generation_ || resort_counter() != sorted_keys_) {
      sort([](const node_t& a, const node_t& b) { return a.sort_key() < b.sort_key(); });
      sorted_generation_ = generation();
      sorted_keys_ = resort_counter();
    }
    return true;
  }

  std::uint32_t sorted_generation_ = 0;
  std::uint32_t sorted_keys_ = 0;
  std::vector<std::weak_ptr<node_t>> shown_;  // the showing nodes' entries, sorted
  bool shown_ready_ = false;
  std::uint32_t shown_generation_ = 0;
  std::uint32_t shown_keys_ = 0;
};

}  // namespace sorvane::render
