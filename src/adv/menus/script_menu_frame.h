// The per-frame work of the script menus: the update of the active menu (keys, pad, pointer,
// wheel, thumb drag, repeats, help balloon), the pointer hover that picks a menu and item, and the
// drawing of every menu in depth order.
#pragma once

#include "platform/win_types.h"

// The frame's update of the active menu; the result of a handled event 1 (click elsewhere) or 17.
int UpdateScriptMenus(double dt);
// The pointer moved to p (client pixels; window_active false: the game window is not active).
void ScriptMenusPointerMoved(POINT p, bool window_active);
void DrawScriptMenus();
