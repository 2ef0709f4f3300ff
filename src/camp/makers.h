// How the camp's objects are made: the camp core and its maker for the process layer, the screens'
// widget menus, the viewer slots, the type-tested screen handles and the walks up a screen's chain.
// Screens, panels and the flash are made with pre_shared::make_shared, so that they can register
// themselves while they are being built; the child screens open through menu_node_t::open_child.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "app/shell/scene_processes.h"
#include "camp/menu_node.h"
#include "camp/system.h"

namespace sorvane::camp {

// Builds the camp core over the pair {io, facilitator}.
std::shared_ptr<system_t> make_system(system_t::io_pair_t io_and_facilitator);

// What the core maker keeps: {facilitator, io}.
using core_maker_captures_t = std::pair<std::shared_ptr<facilitator_t>, std::shared_ptr<io_t>>;
core_maker_captures_t core_maker_captures(std::shared_ptr<io_t> io, std::shared_ptr<facilitator_t> facilitator);

// The maker that process::start_camp calls inside the new "Camp" process.
process::core_maker_t core_maker(std::shared_ptr<io_t> io, std::shared_ptr<facilitator_t> facilitator);

// A widget menu with the layout of a camp screen (see widget::menu::menu_t).
menu_ptr_t make_menu(std::int32_t order, int text_size, bool second_column, const D3DXVECTOR2& position, float width,
                     int rows, std::int32_t align_h, std::int32_t align_v);

// Releases the slot's object, leaving an owning handle of nothing.
template <class T>
void reset_viewer_slot(std::shared_ptr<T>& slot) {
  slot = std::shared_ptr<T>(static_cast<T*>(nullptr));
}

// The screen as the class T, sharing its ownership; empty when it is of another class.
template <class T>
std::shared_ptr<T> as_screen(const std::shared_ptr<menu_node_t>& screen) {
  return std::dynamic_pointer_cast<T>(screen);
}

// The nearest live screen the node was opened from (empty when none).
void nearest_ancestor(const node_t& node, std::shared_ptr<node_t>& out);
// The nearest live opener screen that has a menu (null when none).
void nearest_ancestor_screen(const node_t& node, menu_node_t*& out);
// The menu of the nearest live opener screen that has one (null when none).
void nearest_ancestor_menu(const node_t& node, widget::menu::menu_t*& out);

// The holders of the figures the camp shows (show_figure's), which show_figure looks after: it drops
// the dead ones as it walks them.
std::vector<std::weak_ptr<void>>& figure_holders();
void remember_figure(const std::shared_ptr<void>& holder);

}  // namespace sorvane::camp
