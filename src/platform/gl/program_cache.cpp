/*
 * Looks a key up, builds its program on a miss and stores the outcome, a failure included, so that
 * no key is compiled twice. With separate stages the build goes through a second map of vertex
 * programs, otherwise it links one program; a failure on either path ends in the same fallback.
 * The two maps and the general program own the GL objects until the destructor deletes them.
 */
#include "platform/gl/program_cache.h"

#include <SDL_log.h>

#include "platform/gl/fixed_function_shader.h"

namespace gl {

ProgramCache::~ProgramCache() {
  if (!f_.DeleteProgram) return;
  // Several keys may hold general_ after a fallback, so it is skipped here and deleted once at the
  // end; shared vertex programs likewise go with their own map.
  for (const auto& [key, p] : programs_) {
    if (p.pipeline) {
      f_.DeleteProgramPipelines(1, &p.pipeline);
      f_.DeleteProgram(p.fragment);
    } else if (p.program && p.program != general_) {
      f_.DeleteProgram(p.program);
    }
  }
  for (const auto& [key, vertex] : vertex_programs_)
    if (vertex) f_.DeleteProgram(vertex);
  if (general_) f_.DeleteProgram(general_);
}

FixedFunctionProgram ProgramCache::BuildPipeline(const ProgramKey& key, std::string* error) {
  const ProgramKey vertex_key = VertexKeyOf(key);
  auto [it, added] = vertex_programs_.try_emplace(vertex_key, 0);
  // A failed stage stays in the map as 0, so a later key with the same vertex key fails at once.
  if (added) it->second = BuildFixedFunctionStage(f_, GL_VERTEX_SHADER, KeyDefines(vertex_key), error);
  const GLuint vertex = it->second;
  if (!vertex) {
    if (!added && error) *error = "its vertex stage did not build";
    return {};
  }
  const GLuint fragment = BuildFixedFunctionStage(f_, GL_FRAGMENT_SHADER, KeyDefines(key), error);
  if (!fragment) return {};
  FixedFunctionProgram p;
  f_.GenProgramPipelines(1, &p.pipeline);
  f_.UseProgramStages(p.pipeline, GL_VERTEX_SHADER_BIT, vertex);
  f_.UseProgramStages(p.pipeline, GL_FRAGMENT_SHADER_BIT, fragment);
  p.vertex = vertex;
  p.fragment = fragment;
  return p;
}

FixedFunctionProgram ProgramCache::ProgramFor(const ProgramKey& key, std::string* error) {
  const auto found = programs_.find(key);
  if (found != programs_.end()) return found->second;
  std::string reason;
  FixedFunctionProgram p;
  if (f_.separate_stages) {
    p = BuildPipeline(key, &reason);
  } else {
    p.program = BuildFixedFunctionProgram(f_, KeyDefines(key), &reason);
    p.vertex = p.program;
  }
  if (!p) {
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
    p = {};
    // The fallback is a linked program even where pipelines are in use, so pipeline stays 0.
    p.program = p.vertex = general_;
    if (!p && error) *error = reason;
  }
  programs_.emplace(key, p);
  return p;
}

}  // namespace gl
