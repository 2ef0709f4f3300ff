#include "platform/gl/gl_loader.h"

namespace gl {

bool Functions::Load(void* (*lookup)(const char* name), const char** missing) {
#define SORVANE_GL_LOAD(type, name)                  \
  name = reinterpret_cast<type>(lookup("gl" #name)); \
  if (!name) {                                       \
    if (missing) *missing = "gl" #name;              \
    return false;                                    \
  }
  SORVANE_GL_FUNCTIONS(SORVANE_GL_LOAD)
#undef SORVANE_GL_LOAD
  // A lookup may hand out an entry point for a function the context does not have: the version decides.
  GLint major = 0, minor = 0;
  GetIntegerv(GL_MAJOR_VERSION, &major);
  GetIntegerv(GL_MINOR_VERSION, &minor);
  while (GetError() != GL_NO_ERROR) {
  }
  separate_stages = major > 4 || (major == 4 && minor >= 1);
#define SORVANE_GL_LOAD_OPTIONAL(type, name)         \
  name = reinterpret_cast<type>(lookup("gl" #name)); \
  if (!name) separate_stages = false;
  SORVANE_GL_SEPARATE_STAGE_FUNCTIONS(SORVANE_GL_LOAD_OPTIONAL)
#undef SORVANE_GL_LOAD_OPTIONAL
  return true;
}

}  // namespace gl
