/*
 * Builds the camp core and its widget menus, and finds the screens that a node was opened from.
 * The core maker keeps the shared objects until the process layer calls it. The ancestor searches
 * share one walk over the node's chain of weak links and differ only in what they accept. The list
 * of figure holders is a single list for the whole program.
 */
#include "camp/makers.h"

#include <algorithm>

#include "core/pre_shared.h"

namespace sorvane::camp {

std::shared_ptr<system_t> make_system(system_t::io_pair_t io_and_facilitator) {
  return pre_shared::make_shared<system_t>(std::move(io_and_facilitator));
}

core_maker_captures_t core_maker_captures(std::shared_ptr<io_t> io, std::shared_ptr<facilitator_t> facilitator) {
  return {std::move(facilitator), std::move(io)};
}

process::core_maker_t core_maker(std::shared_ptr<io_t> io, std::shared_ptr<facilitator_t> facilitator) {
  return [captures = core_maker_captures(std::move(io), std::move(facilitator))]() -> std::shared_ptr<core::core_t> {
    // The captures are stored as {facilitator, io} and make_system expects {io, facilitator}, so
    // they are swapped back. They are copied and not moved, so the maker can be called again.
    return make_system({captures.second, captures.first});
  };
}

menu_ptr_t make_menu(std::int32_t order, int text_size, bool second_column, const D3DXVECTOR2& position, float width,
                     int rows, std::int32_t align_h, std::int32_t align_v) {
  return std::make_shared<widget::menu::menu_t>(order, text_size, second_column, position, width, rows, align_h,
                                                align_v);
}

namespace {

// The live entries of the node's chain before the node itself, nearest first, until f answers true.
template <class F>
void walk_ancestors(const node_t& node, F&& f) {
  // Openers stand before the nodes they opened, so the walk runs backwards. For a chain of A, a
  // dead link, B and the node itself, f sees B and then A.
  for (auto it = node.chain.rbegin(); it != node.chain.rend(); ++it) {
    std::shared_ptr<node_t> link = it->lock();
    if (!link || link.get() == &node) continue;
    if (f(link)) return;
  }
}

}  // namespace

void nearest_ancestor(const node_t& node, std::shared_ptr<node_t>& out) {
  out.reset();
  walk_ancestors(node, [&](const std::shared_ptr<node_t>& link) {
    out = link;
    return true;
  });
}

void nearest_ancestor_screen(const node_t& node, menu_node_t*& out) {
  out = nullptr;
  walk_ancestors(node, [&](const std::shared_ptr<node_t>& link) {
    auto* screen = dynamic_cast<menu_node_t*>(link.get());
    // A link may be a node of another kind, or a screen whose menu has been dropped; both are
    // passed over. The pointer handed out owns nothing and is good only while that screen lives.
    if (!screen || !screen->menu) return false;
    out = screen;
    return true;
  });
}

void nearest_ancestor_menu(const node_t& node, widget::menu::menu_t*& out) {
  menu_node_t* screen = nullptr;
  nearest_ancestor_screen(node, screen);
  // The menu belongs to the screen, and its next rebuild replaces it, so the pointer should not be
  // stored.
  out = screen != nullptr ? screen->menu.get() : nullptr;
}

std::vector<std::weak_ptr<void>>& figure_holders() {
  static std::vector<std::weak_ptr<void>> holders;
  return holders;
}

// Adds a weak entry without looking for duplicates; it does not keep the figure alive.
void remember_figure(const std::shared_ptr<void>& holder) { figure_holders().push_back(holder); }

}  // namespace sorvane::camp
