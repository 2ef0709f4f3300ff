// Draw nodes: a prepare pass over every live node, then a draw pass in draw order (signed priority
// ascending; equal priorities draw the larger sub-order first). Transforms are shared matrices; the
// shared identity instance and an empty handle both mean "no transform".
#pragma once

#include <cstdint>
#include <memory>

#include "core/ptr_container.h"
#include "platform/d3dx9_math.h"

namespace sorvane::graphic {

using matrix_ptr = std::shared_ptr<const D3DXMATRIX>;

// The process-wide shared identity matrix.
const matrix_ptr& identity_matrix();

}  // namespace sorvane::graphic

namespace sorvane::draw {

using priority_id = std::int32_t;

// The program-wide draw generation: raised whenever a draw order changes.
std::uint32_t draw_generation();

// What a draw pass hands down the tree.
struct context_t {
  graphic::matrix_ptr transform = graphic::identity_matrix();
  int filter = 2;  // 1 point, 2 linear
  bool round_to_pixels = false;
  double alpha = 1.0;
};

// The draw order of a node; changing it raises the draw generation.
class order_t {
 public:
  order_t(priority_id priority = 0, float sub_order = 0.0f) : priority_(priority), sub_order_(sub_order) {}
  priority_id priority() const { return priority_; }
  float sub_order() const { return sub_order_; }
  void set_priority(priority_id priority);
  void set_sub_order(float sub_order);
  // True when a draws before b.
  static bool before(const order_t& a, const order_t& b) {
    if (a.priority_ != b.priority_) {
      return a.priority_ < b.priority_;
    }
    return a.sub_order_ > b.sub_order_;
  }

 private:
  priority_id priority_;
  float sub_order_;
};

class node_t {
 public:
  explicit node_t(priority_id priority = 0, float sub_order = 0.0f) : order_(priority, sub_order) {}
  virtual ~node_t() = default;
  virtual void prepare(context_t& context) { (void)context; }
  virtual void draw(context_t& context) = 0;
  order_t& order() { return order_; }
  const order_t& order() const { return order_; }

 private:
  order_t order_;
};

class container_t : public ptr_container::container_t<node_t> {
 public:
  using ptr_container::container_t<node_t>::push;
  // Sets the node's priority, then adds it.
  std::shared_ptr<node_t> push(std::shared_ptr<node_t> node, priority_id priority) {
    if (node) {
      node->order().set_priority(priority);
    }
    return push(std::move(node));
  }
  void prepare_all(context_t& context) {
    for_each([&](node_t& node) { node.prepare(context); });
  }
  void draw_all(context_t& context) {
    if ((generation() != sorted_generation_ || draw_generation() != sorted_draw_generation_) && !locked()) {
      sort([](const node_t& a, const node_t& b) { return order_t::before(a.order(), b.order()); });
      sorted_generation_ = generation();
      sorted_draw_generation_ = draw_generation();
    }
    for_each([&](node_t& node) { node.draw(context); });
  }

 private:
  std::uint32_t sorted_generation_ = 0;
  std::uint32_t sorted_draw_generation_ = 0;
};

// A translation by (x, y); empty when both are 0.
graphic::matrix_ptr make_translation(float x, float y);
// a when b is the identity (or empty), b when a is, else the product a * b.
graphic::matrix_ptr combine_transform(const graphic::matrix_ptr& a, const graphic::matrix_ptr& b);

class has_bone_t {
 public:
  // Splits a matrix into scale, rotation and translation; false when a scale axis is 0.
  static bool decompose(const D3DXMATRIX& matrix, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                        D3DXVECTOR3* translation);
};

namespace detail {
// Children of a node, in insertion order.
class container_t : public ptr_container::container_t<node_t> {
 public:
  void prepare_all(context_t& context) {
    for_each([&](node_t& node) { node.prepare(context); });
  }
  void draw_all(context_t& context) {
    for_each([&](node_t& node) { node.draw(context); });
  }
};
}  // namespace detail

// A draw node with its own transform and opacity over a list of children drawn after itself.
class has_children_t : public node_t {
 public:
  has_children_t(priority_id priority = 0, float sub_order = 0.0f) : node_t(priority, sub_order) {}

  std::shared_ptr<node_t> add_child(std::shared_ptr<node_t> child) { return children_.push(std::move(child)); }
  detail::container_t& children() { return children_; }

  graphic::matrix_ptr transform;  // empty or identity: none
  double opacity = 1.0;           // multiplies everything drawn below

  void prepare(context_t& context) override;
  void draw(context_t& context) override;

 protected:
  // The node's own drawing, before its children, in the node's context.
  virtual void prepare_self(context_t& context) { (void)context; }
  virtual void draw_self(context_t& context) { (void)context; }

 private:
  context_t child_context(const context_t& parent) const;
  detail::container_t children_;
};

}  // namespace sorvane::draw
