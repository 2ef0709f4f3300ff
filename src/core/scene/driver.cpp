/*
 * Runs commands in chains: a container starts a pushed node at once, while a node still running
 * keeps what is pushed behind it and hands those followers to its container when it ends. Each
 * step the container's advancer calls drive(), which lets the listed nodes act and perhaps call
 * end(), the way out of the running lists. Joins are ordinary nodes as well: a stopper polls weak
 * references to the collected nodes and ends itself once none is left running.
 */
#include "core/scene/driver.h"

#include <algorithm>
#include <utility>

namespace sorvane::driver {

// ---------------------------------------------------------------------------------------------
// node_t

node_t::~node_t() = default;

std::shared_ptr<node_t> node_t::push(std::shared_ptr<node_t> node) {
  if (!node) {
    node = std::make_shared<dummy_t>();
  }
  if (!finished_) {
    followers_.push_back(node);
    return node;
  }
  // end() hands the followers over only once, so a node stored now could miss its start; it goes
  // straight to the container instead.
  if (std::shared_ptr<container_t> c = container_.lock()) {
    return c->push(std::move(node));
  }
  return node;
}

std::shared_ptr<node_t> node_t::push_before(const std::shared_ptr<node_t>& later, std::shared_ptr<node_t> node) {
  if (finished_) {
    return push(std::move(node));
  }
  if (!node) {
    node = std::make_shared<dummy_t>();
  }
  // A `later` that is not among the followers makes find return the end, so the node is appended;
  // with followers A, B and `later` B the order becomes A, node, B.
  followers_.insert(std::find(followers_.begin(), followers_.end(), later), node);
  return node;
}

std::shared_ptr<node_t> node_t::join_if(const predicate_t& predicate) {
  if (std::shared_ptr<container_t> c = container_.lock()) {
    return c->join_if(predicate);
  }
  return std::make_shared<dummy_t>();
}

std::shared_ptr<node_t> node_t::join_if_ex(const predicate_t& predicate) {
  if (std::shared_ptr<container_t> c = container_.lock()) {
    return c->join_if_ex(predicate);
  }
  return std::make_shared<dummy_t>();
}

std::shared_ptr<node_t> node_t::join_all() { return join_if(nullptr); }
std::shared_ptr<node_t> node_t::join_all_ex() { return join_if_ex(nullptr); }

void node_t::end() {
  if (finished_) {
    return;
  }
  // Set first, so an end() from within stop() returns at once and a push from there goes to the
  // container, ahead of the queued followers.
  finished_ = true;
  // The container's reference may be the last one: stay alive for the rest of the call.
  std::shared_ptr<node_t> self = weak_from_this().lock();
  std::shared_ptr<container_t> c = container_.lock();
  if (c) {
    c->remove(this);
  }
  stop();
  std::vector<std::shared_ptr<node_t>> followers = std::move(followers_);
  followers_.clear();
  // With the container gone, the followers are dropped without being started.
  if (c) {
    for (auto& follower : followers) {
      c->push(std::move(follower));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// stopper_t

void stopper_t::on_drive() {
  // Checks from the back and stops at the first target still running: with A and B running and C
  // finished, C is popped and A is not looked at until B has ended.
  while (!targets_.empty()) {
    std::shared_ptr<node_t> target = targets_.back().lock();
    if (target && target.get() != this && !target->finished()) {
      return;
    }
    targets_.pop_back();
  }
  end();
}

// ---------------------------------------------------------------------------------------------
// container_t

class container_t::advancer_t : public advancer::node_t {
 public:
  advancer_t(std::int32_t priority, std::weak_ptr<container_t> container)
      : advancer::node_t(priority), container_(std::move(container)) {}
  bool advance(const advancer::step_t&) override {
    if (std::shared_ptr<container_t> c = container_.lock()) {
      c->drive();
    }
    return true;
  }

 private:
  // Weak because the container owns this advancer through advancer_; a shared reference would make
  // a cycle.
  std::weak_ptr<container_t> container_;
};

std::shared_ptr<container_t> container_t::make(advancer::container_t& advancers, std::int32_t priority) {
  std::shared_ptr<container_t> c(new container_t(priority));
  c->advancer_ = advancers.push(std::make_shared<advancer_t>(priority, c));
  return c;
}

container_t::~container_t() = default;

std::shared_ptr<node_t> container_t::push(std::shared_ptr<node_t> node) {
  if (!node) {
    node = std::make_shared<dummy_t>();
  }
  if (node->started_) {
    return node;  // a node runs once
  }
  // The bookkeeping comes before start(), so a node that calls end() inside start() is found in
  // the lists and removed.
  node->started_ = true;
  node->container_ = weak_from_this();
  running_.push_back(node);
  if (auto* drive = dynamic_cast<has_on_drive_t*>(node.get())) {
    drive_.push_back({node, drive});
  }
  node->start();
  return node;
}

void container_t::remove(node_t* node) {
  auto same = [node](const auto& p) { return p.get() == node; };
  std::erase_if(running_, same);
  std::erase_if(drive_, [node](const drive_entry_t& e) { return e.node.get() == node; });
}

void container_t::drive() {
  // Nodes started during the step are driven from the next one.
  std::vector<drive_entry_t> drive = drive_;
  for (auto& entry : drive) {
    // The copy still holds a node that an earlier entry ended in this same step; it is skipped.
    if (!entry.node->finished()) {
      entry.drive->on_drive();
    }
  }
}

std::vector<std::shared_ptr<node_t>> container_t::collect(const predicate_t& predicate) const {
  std::vector<std::shared_ptr<node_t>> nodes;
  for (const auto& node : running_) {
    if (!predicate || predicate(*node)) {
      nodes.push_back(node);
    }
  }
  return nodes;
}

std::shared_ptr<node_t> container_t::stopper_over(const std::vector<std::shared_ptr<node_t>>& nodes) {
  auto stopper = std::make_shared<stopper_t>();
  for (const auto& node : nodes) {
    stopper->add(node);
  }
  return push(stopper);
}

std::shared_ptr<node_t> container_t::join_if_ex(const predicate_t& predicate) {
  std::vector<std::shared_ptr<node_t>> nodes = collect(predicate);
  if (nodes.empty()) {
    return push(nullptr);
  }
  return stopper_over(nodes);
}

std::shared_ptr<node_t> container_t::join_if(const predicate_t& predicate) {
  std::vector<std::shared_ptr<node_t>> nodes = collect(predicate);
  if (nodes.empty()) {
    // The dummy is listed ahead of the stopper, so one drive step ends first the dummy and then
    // the stopper.
    nodes.push_back(push(std::make_shared<dummy_t>()));
  }
  return stopper_over(nodes);
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<node_t> push(const std::shared_ptr<has_push_t>& target, std::shared_ptr<node_t> node) {
  if (!node) {
    node = std::make_shared<dummy_t>();
  }
  if (!target) {
    return node;
  }
  return target->push(std::move(node));
}

std::shared_ptr<node_t> push_into(const std::shared_ptr<container_t>& container, std::shared_ptr<node_t> node) {
  if (!container) {
    return node ? node : std::make_shared<dummy_t>();
  }
  return container->push(std::move(node));
}

}  // namespace sorvane::driver
