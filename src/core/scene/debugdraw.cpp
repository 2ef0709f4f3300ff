/*
 * Gathers text from suppliers and passes it to the installed drawer while the key is down. The
 * overlay sits in the core's draw container like other draw nodes, so the core's draw pass
 * triggers it.
 */
#include "core/scene/debugdraw.h"

#include <algorithm>

#include "core/input.h"
#include "core/scene/core.h"

namespace sorvane::debugdraw {

namespace {
text_drawer_t g_text_drawer;
}  // namespace

void set_text_drawer(text_drawer_t drawer) { g_text_drawer = std::move(drawer); }

std::shared_ptr<void> implement_t::push(supplier_t supplier) {
  // The char is a mere token: the list holds it weakly, so dropping the returned handle
  // unregisters the supplier.
  auto handle = std::make_shared<char>(0);
  suppliers_.push_back({handle, std::move(supplier)});
  return handle;
}

std::vector<std::string> implement_t::lines() {
  std::erase_if(suppliers_, [](const entry_t& e) { return e.handle.expired(); });
  std::vector<std::string> out;
  out.reserve(suppliers_.size());
  // A supplier may push another one; index so that the walk survives the list growing.
  for (std::size_t i = 0; i < suppliers_.size(); ++i) {
    if (suppliers_[i].handle.expired() || !suppliers_[i].supplier) continue;
    // Called through a copy, since a push from inside the call may reallocate the list and move
    // the running function. Suppliers added that way are asked in this same pass.
    supplier_t supplier = suppliers_[i].supplier;
    std::string text;
    supplier(text);
    out.push_back(std::move(text));
  }
  return out;
}

bool implement_t::key_switch() { return input::is_key_down(key_apps); }

void implement_t::draw(draw::context_t&) {
  if (!key_switch() || !g_text_drawer) return;
  const std::vector<std::string> text = lines();
  if (!text.empty()) g_text_drawer(text);
}

std::shared_ptr<implement_t> debug_t::attach(core::core_t& core) {
  if (!core.debug_overlay) {
    core.debug_overlay = std::make_shared<implement_t>();
    core.draws().push(core.debug_overlay);
  }
  return core.debug_overlay;
}

std::shared_ptr<void> debug_t::push(core::core_t& core, supplier_t supplier) {
  return attach(core)->push(std::move(supplier));
}

}  // namespace sorvane::debugdraw
