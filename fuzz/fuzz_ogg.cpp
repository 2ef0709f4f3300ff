// Ogg Vorbis sound files: opened and decoded.
#include "device/sound/ogg_decoder.h"
#include "fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DrainDecoder(sorvane::sound::open_ogg_decoder(FileBytes(data, size), "fuzz.ogg").get());
  return 0;
}
