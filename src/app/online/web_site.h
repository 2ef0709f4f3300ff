// Opening web pages for scripts: an address given by the script (type 0) or one of the service's
// own pages (types 1 to 8), handed to the desktop's address opener, xdg-open, as one argument and
// without a shell. Only http and https addresses are opened; anything else is refused and logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::online {

// Type 0: `address`; types 1 to 8: the service's page "site/<type>" (nothing while no server is
// set); other types: nothing. True when an opener was started.
bool ShowWebSite(int type, std::string_view address);

// Whether `address` is an http or https address that can be handed on as it stands: the scheme
// (any letter case), a host, and no control characters or blanks.
bool IsWebAddress(std::string_view address);

// Starts the program of argv[0] with those arguments; true when it started. The default starts
// it with posix_spawnp and reaps it in the background; tests put a recorder in its place (an empty
// function puts the default back).
using ProgramStarter = std::function<bool(const std::vector<std::string>& argv)>;
void SetProgramStarter(ProgramStarter starter);

}  // namespace sorvane::online
