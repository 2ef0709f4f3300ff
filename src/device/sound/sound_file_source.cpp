#include "device/sound/sound_file_source.h"

#include <mutex>

#include "app/files/file_access.h"
#include "app/files/path_table.h"

namespace sorvane::sound {
namespace {

// Loose files and archive entries alike, through the program's file layer (which logs a missing file).
file_bytes_t read_file(const std::string& path) {
  std::size_t size = 0;
  FileBuffer buffer = LoadFile(path, &size);
  if (!buffer) return nullptr;
  return std::make_shared<const std::vector<std::uint8_t>>(buffer.data(), buffer.data() + size);
}

// Kind 9: "sound\%s" with ".ogg", falling back to ".wav"; kind 11: the same in the voice folder.
std::string default_cue_path(bool voice, const std::string& cue) {
  return MakeFilePath(voice ? 11 : 9, "%s", cue.c_str());
}

struct sources_t {
  std::mutex lock;
  file_loader_t loader;
  cue_path_t cue_path;
};

sources_t& sources() {
  static sources_t s;
  return s;
}

}  // namespace

file_bytes_t LoadSoundFile(const std::string& path) {
  file_loader_t loader;
  {
    std::lock_guard<std::mutex> hold(sources().lock);
    loader = sources().loader;
  }
  return loader ? loader(path) : read_file(path);
}

std::string MakeCuePath(bool voice, const std::string& cue) {
  cue_path_t maker;
  {
    std::lock_guard<std::mutex> hold(sources().lock);
    maker = sources().cue_path;
  }
  return maker ? maker(voice, cue) : default_cue_path(voice, cue);
}

void SetSoundFileLoader(file_loader_t loader) {
  std::lock_guard<std::mutex> hold(sources().lock);
  sources().loader = std::move(loader);
}

void SetCuePathMaker(cue_path_t maker) {
  std::lock_guard<std::mutex> hold(sources().lock);
  sources().cue_path = std::move(maker);
}

}  // namespace sorvane::sound
