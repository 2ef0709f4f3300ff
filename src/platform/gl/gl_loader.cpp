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
  return true;
}

}  // namespace gl
