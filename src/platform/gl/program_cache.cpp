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

bool ProgramCache::Init(std::string* error) {
  general_ = BuildFixedFunctionProgram(f_, std::string(), error);
  return general_ != 0;
}

GLuint ProgramCache::ProgramFor(const ProgramKey& key) {
  const auto found = programs_.find(key);
  if (found != programs_.end()) return found->second;
  std::string error;
  GLuint program = BuildFixedFunctionProgram(f_, KeyDefines(key), &error);
  if (!program) {
    SDL_LogError(SDL_LOG_CATEGORY_RENDER,
                 "a specialised fixed-function program does not build, the general one draws: %s", error.c_str());
    program = general_;
  }
  programs_.emplace(key, program);
  return program;
}

}  // namespace gl
