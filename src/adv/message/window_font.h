// The current message window's own font: the font of the message font setting at the line pitch
// (the font size times 1.1), made when the window has none, or made again.
#pragma once

#include <memory>

class MessageFont;

// The current window's font; when it has none it is made from the message font setting with the
// height of one line. Null while no font can be made (or there is no message backend).
std::shared_ptr<MessageFont> EnsureMessageFont();

// Makes the current window's font again from the message font setting, keeping the old one when no
// new one can be made. A window that takes its font from the setting then takes the setting's
// description again, a zero height standing for the line pitch.
void RecreateMessageFont();
