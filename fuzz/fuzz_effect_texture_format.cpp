// Effect pictures: the header probe GetEffectTextureFormat reads a picture file's format with, over the
// first 2048 bytes and over the whole file, and the format chosen from it for each kind of back buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "effect/image_format_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const D3DFORMAT head = probe_image_format(data, std::min<std::size_t>(size, 2048));
  const D3DFORMAT whole = probe_image_format(data, size);
  for (D3DFORMAT back_buffer : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_UNKNOWN}) {
    (void)effect_texture_format_for(back_buffer, head);
    (void)effect_texture_format_for(back_buffer, whole);
  }
  return 0;
}
