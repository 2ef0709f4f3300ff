// The fixed-function programs of a backend: the general one, which reads everything from the
// FixedFunction block, and one specialised program per ProgramKey, built on first use and kept.
// A key whose program does not build falls back to the general program (and says so once).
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

  // Builds the general program; false with the reason when it does not build.
  bool Init(std::string* error);
  // The program for the key, built now if it is new.
  GLuint ProgramFor(const ProgramKey& key);
  std::size_t Size() const { return programs_.size(); }

 private:
  Functions& f_;
  GLuint general_ = 0;
  std::unordered_map<ProgramKey, GLuint, ProgramKeyHash> programs_;
};

}  // namespace gl
