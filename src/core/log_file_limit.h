// What a run writes to one log file at most: a line that would pass it first renames the file with
// ".old" added (an older such file goes), and a fresh file goes on, opening with a line that says so.
// A run that logs without end so keeps two files' worth (the start sets aside a file already past
// the limit). 0, the default, sets no limit.
#pragma once

#include <cstdint>

void SetLogFileLimit(std::uint64_t bytes);
