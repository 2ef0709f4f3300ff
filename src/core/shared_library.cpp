/*
 * Wraps dlopen and dlsym, turning a failure into an empty result with a message in the caller's
 * string.
 */
#include "core/shared_library.h"

#include <dlfcn.h>

namespace sorvane {

std::optional<shared_library_t> shared_library_t::open(const std::string& soname, std::string* error) {
  void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Reading the message also clears it, so it is fetched once and kept; it can be null.
    const char* reason = ::dlerror();
    *error = reason ? reason : soname + ": cannot be opened";
    return std::nullopt;
  }
  return shared_library_t(handle);
}

void* shared_library_t::symbol(const char* name, std::string* error) const {
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (!address) *error = std::string(name) + " is missing from the library";
  return address;
}

}  // namespace sorvane
