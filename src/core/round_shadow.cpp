/*
 * Gathers figures' geometry into one batch, passes it to a drawer shared by all batches, then
 * empties the lists and advances the stamp. Appending makes both checks before it touches the
 * lists.
 */
#include "core/round_shadow.h"

#include <algorithm>

namespace sorvane::core::ROUND_SHADOW {

namespace {
shadow_t::drawer_t g_drawer;
}  // namespace

void shadow_t::set_drawer(drawer_t drawer) { g_drawer = std::move(drawer); }

bool shadow_t::append(std::span<const vertex_t> vertices, std::span<const std::uint16_t> indices) {
  const std::size_t base = vertices_.size();
  if (base + vertices.size() > 0x10000) return false;
  if (std::any_of(indices.begin(), indices.end(), [&](std::uint16_t i) { return i >= vertices.size(); })) return false;
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.reserve(indices_.size() + indices.size());
  // With 100 vertices already held, a caller's index 2 becomes 102.
  for (std::uint16_t i : indices) indices_.push_back(static_cast<std::uint16_t>(base + i));
  return true;
}

void shadow_t::draw() {
  if (!indices_.empty() && g_drawer) g_drawer(*this);
  vertices_.clear();
  indices_.clear();
  // The wrap goes to 2, skipping both 0 and the starting stamp 1.
  stamp_ = stamp_ == 0xFFFFFFFFu ? 2 : stamp_ + 1;
}

}  // namespace sorvane::core::ROUND_SHADOW
