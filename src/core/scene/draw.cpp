/*
 * Passes transform and opacity down the draw tree and signals order changes. A parent derives a
 * child context from its own, handles itself with it and then its children; null or the shared
 * identity matrix stands for no transform, which saves multiplications.
 */
#include "core/scene/draw.h"

#include <atomic>

namespace sorvane::graphic {

const matrix_ptr& identity_matrix() {
  static const matrix_ptr identity = [] {
    auto m = std::make_shared<D3DXMATRIX>();
    D3DXMatrixIdentity(m.get());
    return matrix_ptr(std::move(m));
  }();
  return identity;
}

}  // namespace sorvane::graphic

namespace sorvane::draw {

namespace {
std::atomic<std::uint32_t> g_draw_generation{1};

// Compares pointers, not values: a separate matrix that happens to hold the identity is still
// multiplied.
bool is_identity(const graphic::matrix_ptr& m) { return !m || m == graphic::identity_matrix(); }
}  // namespace

std::uint32_t draw_generation() { return g_draw_generation.load(std::memory_order_relaxed); }

void order_t::set_priority(priority_id priority) {
  if (priority != priority_) {
    priority_ = priority;
    // Moves on only when a value really changes, so comparing a remembered draw_generation() tells
    // whether some order changed since.
    ++g_draw_generation;
  }
}

void order_t::set_sub_order(float sub_order) {
  if (sub_order != sub_order_) {
    sub_order_ = sub_order;
    ++g_draw_generation;
  }
}

graphic::matrix_ptr make_translation(float x, float y) {
  if (x == 0.0f && y == 0.0f) {
    return {};
  }
  auto m = std::make_shared<D3DXMATRIX>();
  D3DXMatrixTranslation(m.get(), x, y, 0.0f);
  return m;
}

graphic::matrix_ptr combine_transform(const graphic::matrix_ptr& a, const graphic::matrix_ptr& b) {
  // May return one of its arguments itself, so the result can be shared with other nodes.
  // Otherwise a applies first, then b.
  if (is_identity(b)) {
    return a ? a : graphic::identity_matrix();
  }
  if (is_identity(a)) {
    return b;
  }
  auto m = std::make_shared<D3DXMATRIX>();
  D3DXMatrixMultiply(m.get(), a.get(), b.get());
  return m;
}

bool has_bone_t::decompose(const D3DXMATRIX& matrix, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                           D3DXVECTOR3* translation) {
  D3DXVECTOR3 s, t;
  D3DXQUATERNION r;
  D3DXQuaternionIdentity(&r);
  const bool ok = SUCCEEDED(D3DXMatrixDecompose(&s, &r, &t, &matrix));
  if (scale) *scale = s;
  if (rotation) *rotation = r;
  if (translation) *translation = t;
  return ok;
}

context_t has_children_t::child_context(const context_t& parent) const {
  // Works on a copy, so siblings of this node keep the parent's values. Opacity multiplies down
  // the tree: parent alpha 0.5 and opacity 0.5 give 0.25.
  context_t context = parent;
  context.transform = combine_transform(transform, parent.transform);
  context.alpha = parent.alpha * opacity;
  return context;
}

void has_children_t::prepare(context_t& context) {
  context_t own = child_context(context);
  prepare_self(own);
  children_.prepare_all(own);
}

void has_children_t::draw(context_t& context) {
  // Derived again rather than kept from prepare(), so changes prepare_self() made to its context
  // do not carry over.
  context_t own = child_context(context);
  draw_self(own);
  children_.draw_all(own);
}

}  // namespace sorvane::draw
