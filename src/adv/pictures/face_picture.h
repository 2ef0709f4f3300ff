// The face picture beside the message text: `_face` shows "face\<name>" at the left or (with
// system flag 18) mirrored at the right edge of the current message window, and removes it for
// "*" or no name. The face fades and slides outward with its window.
#pragma once

#include "platform/win_types.h"

class D3DPlane;

void CmdFace(const char* name);
// The face's fade step (the plane's update callback): alpha and outward slide from the window's
// fade ratio.
HRESULT FaceFade(D3DPlane* plane, void* user);
