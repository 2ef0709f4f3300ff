// The log file's size at most, within a run: a file that would pass it is renamed with ".old" added
// (an older such file goes) and a fresh file goes on, opening with a line that says so. A run that
// logs without end so keeps two files' worth. 0, the start, sets no limit.
#pragma once

#include <cstdint>

void SetLogFileLimit(std::uint64_t bytes);
