// A count that moves on whenever what a content name stands for may have changed without a lookup
// seeing it: the game folder indexed again, the folder roots set, an archive mounted or the
// archives cleared. What a caller remembers of a lookup holds while the count stays.
#pragma once

#include <cstdint>

namespace sorvane::files {

std::uint64_t ContentGeneration();
// Called by whatever makes such a change.
void NoteContentChanged();

}  // namespace sorvane::files
