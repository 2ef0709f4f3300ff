// ZF compressed blocks, unpacked with a 1 MiB cap on the stated size.
#include <cstddef>
#include <cstdint>

#include "app/archive/zf_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t unpacked = 0;
  (void)UncompressBlock(data, size, &unpacked, 1 << 20);
  return 0;
}
