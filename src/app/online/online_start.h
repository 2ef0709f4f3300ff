// Starting and stopping the online client with the program. The player's answer to the question
// whether the game may use the network, and the service's address, are read from the settings
// (section "online", values "ConnectNetwork" and "Server"); until the game asks the question on
// screen, an unanswered question leaves the network off. With the network allowed and an address
// set, the login runs on a worker thread.
#pragma once

#include <string>

#include "app/settings/settings_store.h"

namespace sorvane::online {

inline constexpr const char* kOnlineSection = "online";

// Configures the process-wide client from the settings and starts the login when it can run.
void StartOnline(const settings::SettingsStore& store);
// Ends a login or a post still running at once (it is abandoned, not waited for) and waits for its
// worker.
void StopOnline();

// Posts a screen image (the bytes of its picture file) on a worker thread; false, logged, while an
// earlier one is still being posted.
bool PostScreenImageInBackground(std::string picture);

}  // namespace sorvane::online
