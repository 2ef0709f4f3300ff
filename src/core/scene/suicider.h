// The suicide list: the core's strong owner of nodes that live until they remove themselves.
// A node leaving by itself is told on_suicide(false); at teardown every node is told true.
#pragma once

#include <memory>
#include <vector>

namespace sorvane::suicider {

class list_t;

// Optional part of a node that wants to know how it left its list.
class has_on_suicide {
 public:
  virtual ~has_on_suicide() = default;
  virtual void on_suicide(bool by_teardown) = 0;
};

class node_t {
 public:
  node_t() = default;
  node_t(const node_t&) = delete;
  node_t& operator=(const node_t&) = delete;
  virtual ~node_t();

  // Takes the node out of its owner's list, tells it on_suicide(false) and releases the list's
  // reference (the node may be gone when this returns). Returns whether it was owned.
  bool suicide();
  // Whether a list still owns the node.
  bool owned() const { return owner_ != nullptr; }
  list_t* owner() const { return owner_; }

 private:
  friend class list_t;
  list_t* owner_ = nullptr;
};

class list_t {
 public:
  list_t() = default;
  list_t(const list_t&) = delete;
  list_t& operator=(const list_t&) = delete;
  ~list_t();

  // Takes ownership of the node (out of any other list first) and returns it.
  std::shared_ptr<node_t> add(std::shared_ptr<node_t> node);
  std::shared_ptr<node_t> adopt(std::shared_ptr<node_t> node) { return add(std::move(node)); }
  template <class D>
  std::shared_ptr<D> adopt_derived(std::shared_ptr<D> node) {
    add(std::shared_ptr<node_t>(node));
    return node;
  }

  // Teardown: every node is told on_suicide(true), then released.
  void clear();

  // While a step is open, nodes that remove themselves are kept until release_removed(), so that
  // an object is not destroyed in the middle of the step that removed it.
  void begin_step() { ++step_depth_; }
  void end_step() { --step_depth_; }
  void release_removed();

  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }

 private:
  friend class node_t;
  // Removes the node's entry; returns the reference the list held.
  std::shared_ptr<node_t> take(node_t* node);

  std::vector<std::shared_ptr<node_t>> nodes_;
  std::vector<std::shared_ptr<node_t>> removed_;
  int step_depth_ = 0;
};

}  // namespace sorvane::suicider
