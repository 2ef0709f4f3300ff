// The screen image command (window command 41006, Print Screen): the screen is saved as a PNG into
// the user folder's "ss" and, when the settings name the online service and the player allowed the
// network, posted to the service in the background; otherwise it is only saved, and the log says
// why it was not posted.
#pragma once

#include <string>

// The path saved, or empty when nothing could be saved (logged).
std::string SaveAndPostScreenImage();
