// The script commands of links: `_setlink` makes a layer on the screen a link, `_startlink` opens
// the link choice (the message window hides, and with the setting CursorAutoMove the pointer moves
// onto the named layer), `_haslink` and `_clearlink`. The choice itself is the link service's.
#pragma once

#include <cstdint>

void CmdSetLink(const char* layer, std::int32_t code, const char* p1, const char* p2, const char* p3, const char* p4,
                const char* p5);
void CmdStartLink(bool clear_after, const char* layer, const char* text);
bool CmdHasLink(const char* layer);
void CmdClearLink();

// The script functions of links and the layers' part of them.
void FillLinkOperations();
void StartLinks();
