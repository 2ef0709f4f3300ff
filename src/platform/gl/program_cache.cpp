#include "platform/gl/program_cache.h"

#include <SDL_log.h>

#include "platform/gl/fixed_function_shader.h"

namespace gl {

ProgramCache::~ProgramCache() {
  if (!f_.DeleteProgram) return;
  for (const auto& [key, program] : programs_)
    if (program != general_) f_.DeleteProgram(program);
  if (general_) f_.DeleteProgram(general_);
}

GLuint ProgramCache::ProgramFor(const ProgramKey& key, std::string* error) {
  const auto found = programs_.find(key);
  if (found != programs_.end()) return found->second;
  std::string reason;
  GLuint program = BuildFixedFunctionProgram(f_, KeyDefines(key), &reason);
  if (!program) {
    SDL_LogError(SDL_LOG_CATEGORY_RENDER,
                 "a specialised fixed-function program does not build, the general one draws: %s", reason.c_str());
    if (!general_tried_) {
      general_tried_ = true;
      std::string general_reason;
      general_ = BuildFixedFunctionProgram(f_, std::string(), &general_reason);
      if (!general_)
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "the general fixed-function program does not build either: %s",
                     general_reason.c_str());
    }
    program = general_;
    if (!program && error) *error = reason;
  }
  programs_.emplace(key, program);
  return program;
}

}  // namespace gl
