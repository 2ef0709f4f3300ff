/*
 * Lets a node leave the list that owns it, or the list tear down all its nodes. suicide() detaches
 * the node and passes false to its on_suicide handler; while the list's step_depth_ is above 0 the
 * reference is parked in removed_ instead of being let go. clear() passes true.
 */
#include "core/scene/suicider.h"

#include <algorithm>
#include <utility>

namespace sorvane::suicider {

node_t::~node_t() = default;

bool node_t::suicide() {
  list_t* owner = owner_;
  if (!owner) {
    return false;
  }
  // This reference keeps the node alive while its own handler runs.
  std::shared_ptr<node_t> held = owner->take(this);
  if (auto* hook = dynamic_cast<has_on_suicide*>(this)) {
    hook->on_suicide(false);
  }
  if (owner->step_depth_ > 0 && held) {
    owner->removed_.push_back(std::move(held));
  }
  // Otherwise `held` goes out of scope here and may destroy this node.
  return true;
}

list_t::~list_t() {
  clear();
  release_removed();
}

std::shared_ptr<node_t> list_t::add(std::shared_ptr<node_t> node) {
  if (!node) {
    return node;
  }
  if (node->owner_ == this) {
    return node;
  }
  // Leaves the old list first, so a node is in one list at a time.
  if (node->owner_) {
    node->owner_->take(node.get());
  }
  node->owner_ = this;
  nodes_.push_back(node);
  return node;
}

std::shared_ptr<node_t> list_t::take(node_t* node) {
  auto it =
      std::find_if(nodes_.begin(), nodes_.end(), [&](const std::shared_ptr<node_t>& p) { return p.get() == node; });
  node->owner_ = nullptr;
  if (it == nodes_.end()) {
    return {};
  }
  std::shared_ptr<node_t> held = std::move(*it);
  nodes_.erase(it);
  return held;
}

void list_t::clear() {
  // Nodes adopted by on_suicide handlers during the teardown are torn down as well.
  while (!nodes_.empty()) {
    std::vector<std::shared_ptr<node_t>> nodes = std::move(nodes_);
    nodes_.clear();
    // Every owner is cleared before the first handler runs, so suicide() called on a sibling from
    // there returns false.
    for (auto& node : nodes) {
      node->owner_ = nullptr;
    }
    for (auto& node : nodes) {
      if (auto* hook = dynamic_cast<has_on_suicide*>(node.get())) {
        hook->on_suicide(true);
      }
    }
  }
}

void list_t::release_removed() {
  while (!removed_.empty()) {
    std::vector<std::shared_ptr<node_t>> removed = std::move(removed_);
    removed_.clear();
  }
}

}  // namespace sorvane::suicider
