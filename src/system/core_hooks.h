// The list of scene cores that learn when the first top-level menu opens and the last one closes.
// Cores list themselves when made and leave when destroyed; a core may do either from inside a
// notification, which the generation stamps make safe: a walk calls each listed core once.
#pragma once

#include <cstdint>
#include <functional>

// Tells one core (its pointer) that the menus opened (opening) or closed, with the game-replaced mark.
using core_notification_t = std::function<void(bool opening, std::uint8_t mark, void* core)>;

// The function every listed core is told through (the game installs the cores' own operations).
void SetCoreNotification(core_notification_t notification);

bool AddSystemMenuCoreHook(void* core);
// True when the core was listed.
bool RemoveSystemMenuCoreHook(void* core);
// Opening walks the list from the first entry on, closing from the last back.
void NotifyCoreHooks(bool opening, std::uint8_t mark);
