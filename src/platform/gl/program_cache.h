// The fixed-function programs of a backend: one specialised program per ProgramKey, built when a
// draw first needs it and kept (nothing is built ahead: without the driver's shader cache each
// program costs a start tens of milliseconds), and the general one, which reads everything from
// the FixedFunction block. The general program (the largest to compile) is built only when a
// specialised one does not build: that key then falls back to it (and says so once).
#pragma once

#include <string>
#include <unordered_map>

#include "platform/gl/gl_loader.h"
#include "platform/gl/program_key.h"

namespace gl {

class ProgramCache {
 public:
  explicit ProgramCache(Functions& f) : f_(f) {}
  ~ProgramCache();
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // The program for the key, built now if it is new; 0 (kept, so said once) when neither it nor
  // the general program builds.
  GLuint ProgramFor(const ProgramKey& key, std::string* error = nullptr);
  std::size_t Size() const { return programs_.size(); }
  bool GeneralBuilt() const { return general_ != 0; }

 private:
  Functions& f_;
  GLuint general_ = 0;
  bool general_tried_ = false;
  std::unordered_map<ProgramKey, GLuint, ProgramKeyHash> programs_;
};

}  // namespace gl
