// Movie files: the input written to a file of its own, opened by the movie decoder and read through
// (at most a few hundred packets) with pictures bounded by the game's screen, as the player has
// them, each picture and sample block handed to sinks that drop them.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/movie/movie_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char path[] = "/tmp/sorvane-fuzz-movie-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(fd);
  std::string error;
  if (auto decoder = sorvane::movie::decoder_t::open(path, 22050, &error)) {
    decoder->set_picture_bound(1280, 720);
    std::size_t pictures = 0;
    const auto video = [&pictures](sorvane::movie::video_frame_t&& frame) {
      if (frame.rgba.size() == static_cast<std::size_t>(frame.width) * frame.height * 4) ++pictures;
    };
    const auto audio = [](const std::int16_t*, std::size_t) {};
    for (int packet = 0; packet < 400 && decoder->step(video, audio); ++packet) {
    }
  }
  unlink(path);
  return 0;
}
