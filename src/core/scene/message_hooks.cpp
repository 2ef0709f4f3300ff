/*
 * Keeps one program-wide list of callbacks, each tied to a core, a message number and a weak
 * handle; running a message first drops the expired entries, then calls the matching ones.
 */
#include "core/scene/message_hooks.h"

#include <vector>

namespace sorvane::core {

namespace {

struct message_hook_t {
  // Compared by address only, never dereferenced.
  const core_t* core;
  std::weak_ptr<void> handle;
  std::uint32_t message;
  std::function<void()> callback;
};

// Main thread only, as the scenes are.
std::vector<message_hook_t>& hooks() {
  static std::vector<message_hook_t> list;
  return list;
}

}  // namespace

std::shared_ptr<void> hook_message(core_t& core, std::uint32_t message, std::function<void()> callback) {
  auto handle = std::make_shared<int>(0);
  hooks().push_back(message_hook_t{&core, handle, message, std::move(callback)});
  return handle;
}

void run_message_hooks(const core_t& core, std::uint32_t message) {
  std::erase_if(hooks(), [](const message_hook_t& hook) { return hook.handle.expired(); });
  // A copy: a callback may register or drop hooks.
  const std::vector<message_hook_t> now = hooks();
  for (const message_hook_t& hook : now) {
    // The handle is tested again because an earlier callback of this run may have dropped it.
    if (hook.core == &core && hook.message == message && !hook.handle.expired() && hook.callback) hook.callback();
  }
}

}  // namespace sorvane::core
