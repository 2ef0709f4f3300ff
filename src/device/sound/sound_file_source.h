// Where sound files come from. Path-based loading of sounds and music goes through `LoadSoundFile`,
// which reads through the program's file layer (loose files and archives); tests may point it at
// bytes of their own. Cue names become paths of resource kind 9 (sounds, ".ogg" falling back to
// ".wav") and kind 11 (voices).
#pragma once

#include <functional>
#include <string>

#include "device/sound/sound_decoder.h"

namespace sorvane::sound {

using file_loader_t = std::function<file_bytes_t(const std::string& path)>;
using cue_path_t = std::function<std::string(bool voice, const std::string& cue)>;

// The bytes of the file at `path`, or null when it cannot be read (the file layer logs that).
file_bytes_t LoadSoundFile(const std::string& path);
// Path of a sound cue (voice = false) or a voice (voice = true).
std::string MakeCuePath(bool voice, const std::string& cue);

// Replace the file source / path maker (an empty function restores the default).
void SetSoundFileLoader(file_loader_t loader);
void SetCuePathMaker(cue_path_t maker);

}  // namespace sorvane::sound
