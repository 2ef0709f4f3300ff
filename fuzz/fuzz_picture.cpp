// Pictures: the bytes of a picture file decoded as the texture loader decodes them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/texture/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodedPicture picture;
  std::string error;
  (void)DecodePicture(data, size, &picture, &error);
  return 0;
}
