// The fixed-function programs of a backend: one specialised program per ProgramKey, built when a
// draw first needs it and kept (nothing is built ahead: without the driver's shader cache each
// program costs a start tens of milliseconds), and the general one, which reads everything from
// the FixedFunction block. The general program (the largest to compile) is built only when a
// specialised one does not build: that key then falls back to it (and says so once).
//
// Where the context runs pipelines of separable programs, a key's program is a pipeline of a vertex
// program, shared by every key that needs the same vertex stage, and a fragment program of its own:
// a software driver compiles the machine code of each vertex program it meets at its first draw
// (tens of milliseconds each), so the keys that differ only in their pixels no longer pay it again.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/gl/gl_loader.h"
#include "platform/gl/program_key.h"

namespace gl {

// What a draw binds for a key: a pipeline of two separable programs, or one linked program.
struct FixedFunctionProgram {
  GLuint pipeline = 0;  // bound with BindProgramPipeline (and no program in use); 0: a linked program
  GLuint program = 0;   // the linked program, bound with UseProgram
  GLuint vertex = 0;    // the program whose vertex stage reads u_ff_slot (the linked one itself)
  GLuint fragment = 0;  // the pipeline's fragment program, its own
  explicit operator bool() const { return pipeline || program; }
  bool operator==(const FixedFunctionProgram&) const = default;
};

class ProgramCache {
 public:
  explicit ProgramCache(Functions& f) : f_(f) {}
  ~ProgramCache();
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // The program for the key, built now if it is new; none (kept, so said once) when neither it nor
  // the general program builds.
  FixedFunctionProgram ProgramFor(const ProgramKey& key, std::string* error = nullptr);
  std::size_t Size() const { return programs_.size(); }
  // Vertex programs built for pipelines.
  std::size_t VertexPrograms() const { return vertex_programs_.size(); }
  bool GeneralBuilt() const { return general_ != 0; }

 private:
  // The key's pipeline; none when either stage does not build (with the reason in `error`).
  FixedFunctionProgram BuildPipeline(const ProgramKey& key, std::string* error);

  Functions& f_;
  GLuint general_ = 0;
  bool general_tried_ = false;
  std::unordered_map<ProgramKey, FixedFunctionProgram, ProgramKeyHash> programs_;
  std::unordered_map<ProgramKey, GLuint, ProgramKeyHash> vertex_programs_;  // by VertexKeyOf; 0 did not build
};

}  // namespace gl
