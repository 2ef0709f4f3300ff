// Callbacks that a scene's nodes register for a window message its core hears (0x416: a setting
// changed). A callback runs while the handle its registration returned lives; entries whose handle
// was dropped, or whose core is gone, are removed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace sorvane::core {

class core_t;

std::shared_ptr<void> hook_message(core_t& core, std::uint32_t message, std::function<void()> callback);
// Runs the live callbacks of the core for the message, in the order they were registered.
void run_message_hooks(const core_t& core, std::uint32_t message);

}  // namespace sorvane::core
