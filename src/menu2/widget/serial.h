// Serial numbers of widgets and appearances: unique among live objects and increasing with creation
// order; the numbering starts again at 1 once every object is gone.
#pragma once

#include <cstdint>

namespace menu2 {

std::uint32_t TakeSerial();
void ReleaseSerial();
// Objects holding a serial now.
std::uint32_t LiveSerials();

}  // namespace menu2
