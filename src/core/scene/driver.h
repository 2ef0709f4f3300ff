// Driver nodes: timed commands chained behind one another and run by a driver container, the root
// of a driver tree that advances with its core. A node pushed behind a running node starts when
// that node ends; several nodes behind one node start side by side; a join is a node that ends
// when the nodes it waits for have ended.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/scene/advancer.h"

namespace sorvane::driver {

class node_t;
class container_t;

// The advancer priorities of a battle interface's drivers (signed: the first three run before any
// ordinary advancer, the implementation after nearly all).
namespace priority {
inline constexpr std::int32_t primary = static_cast<std::int32_t>(0x80000002u);
inline constexpr std::int32_t secondary = static_cast<std::int32_t>(0x80000003u);
inline constexpr std::int32_t wait_drive = static_cast<std::int32_t>(0x80000004u);
inline constexpr std::int32_t implementation = 0x7ffffffd;
}  // namespace priority

// Everything a node can be pushed behind: driver nodes and driver containers.
class has_push_t {
 public:
  virtual ~has_push_t() = default;
  // Puts the node behind this one and returns it as the position to chain behind.
  virtual std::shared_ptr<node_t> push(std::shared_ptr<node_t> node) = 0;
};

// A node driven once per sub-step of its container.
class has_on_drive_t {
 public:
  virtual ~has_on_drive_t() = default;
  virtual void on_drive() = 0;
};

using predicate_t = std::function<bool(const node_t&)>;

class node_t : public has_push_t, public std::enable_shared_from_this<node_t> {
 public:
  node_t() = default;
  node_t(const node_t&) = delete;
  node_t& operator=(const node_t&) = delete;
  ~node_t() override;

  // Not finished: queued as a follower. Finished: pushed into the node's container at once (not
  // started when the container is gone).
  std::shared_ptr<node_t> push(std::shared_ptr<node_t> node) override;
  // As push, but a node queued as a follower goes just before `later` when that is a follower
  // too, so that it starts first.
  std::shared_ptr<node_t> push_before(const std::shared_ptr<node_t>& later, std::shared_ptr<node_t> node);

  // Joins over the running nodes of the node's container (see container_t).
  virtual std::shared_ptr<node_t> join_if(const predicate_t& predicate);
  virtual std::shared_ptr<node_t> join_if_ex(const predicate_t& predicate);
  virtual std::shared_ptr<node_t> join_all();
  virtual std::shared_ptr<node_t> join_all_ex();

  // Called when the container starts the node, and when it ends.
  virtual void start() {}
  virtual void stop() {}

  // Finishes the node once: out of its container's lists, stop(), followers started.
  void end();
  bool finished() const { return finished_; }
  std::shared_ptr<container_t> container() const { return container_.lock(); }

 private:
  friend class container_t;
  std::weak_ptr<container_t> container_;
  std::vector<std::shared_ptr<node_t>> followers_;
  bool finished_ = false;
  bool started_ = false;
};

// Ends in its first drive step.
class dummy_t : public node_t, public has_on_drive_t {
 public:
  void on_drive() override { end(); }
};

// Ends when none of the nodes it waits for is left (gone or finished).
class stopper_t : public node_t, public has_on_drive_t {
 public:
  stopper_t() = default;
  explicit stopper_t(std::weak_ptr<node_t> node) { add(std::move(node)); }
  void add(std::weak_ptr<node_t> node) { targets_.push_back(std::move(node)); }
  void on_drive() override;

 private:
  std::vector<std::weak_ptr<node_t>> targets_;
};

class container_t : public has_push_t, public std::enable_shared_from_this<container_t> {
 public:
  // A container whose drive steps run from an advancer of the given priority in `advancers`.
  static std::shared_ptr<container_t> make(advancer::container_t& advancers, std::int32_t priority);
  ~container_t() override;

  // Starts the node at once (an empty node becomes a dummy_t) and returns it.
  std::shared_ptr<node_t> push(std::shared_ptr<node_t> node) override;

  // A node that ends when the collected running nodes have ended: when nothing is collected the
  // _ex forms push and return a dummy, the others a stopper over a pushed dummy.
  std::shared_ptr<node_t> join_if(const predicate_t& predicate);
  std::shared_ptr<node_t> join_if_ex(const predicate_t& predicate);
  std::shared_ptr<node_t> join_all() { return join_if(nullptr); }
  std::shared_ptr<node_t> join_all_ex() { return join_if_ex(nullptr); }

  // One drive step: on_drive of every node that has it, in the order they started.
  void drive();

  std::size_t running_count() const { return running_.size(); }
  // The nodes running now, in the order they started (a copy: stepping them may end some).
  std::vector<std::shared_ptr<node_t>> running() const { return running_; }
  std::int32_t priority() const { return priority_; }

 private:
  class advancer_t;
  explicit container_t(std::int32_t priority) : priority_(priority) {}
  void remove(node_t* node);
  std::vector<std::shared_ptr<node_t>> collect(const predicate_t& predicate) const;
  std::shared_ptr<node_t> stopper_over(const std::vector<std::shared_ptr<node_t>>& nodes);

  friend class node_t;
  struct drive_entry_t {
    std::shared_ptr<node_t> node;
    has_on_drive_t* drive;
  };
  std::int32_t priority_;
  std::shared_ptr<advancer::node_t> advancer_;
  std::vector<std::shared_ptr<node_t>> running_;
  std::vector<drive_entry_t> drive_;
};

// Puts `node` behind `target` (an empty node becomes a dummy_t) and returns it for chaining.
// With no target the node is returned without being started.
std::shared_ptr<node_t> push(const std::shared_ptr<has_push_t>& target, std::shared_ptr<node_t> node);
// The container's push.
std::shared_ptr<node_t> push_into(const std::shared_ptr<container_t>& container, std::shared_ptr<node_t> node);

}  // namespace sorvane::driver
