// WAVE sound files: opened and decoded.
#include "device/sound/wave_decoder.h"
#include "fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DrainDecoder(sorvane::sound::open_wave_decoder(FileBytes(data, size), "fuzz.wav").get());
  return 0;
}
