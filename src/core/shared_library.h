// A shared library opened by its soname while the program runs, for the outside libraries only a
// feature needs (movies, the network): a start that uses neither loads none of them, nor the many
// libraries they bring along. An opened library stays open for the rest of the run, so the
// functions taken from it never dangle.
#pragma once

#include <optional>
#include <string>

namespace sorvane {

class shared_library_t {
 public:
  // The library of that soname (found as the dynamic linker finds any); nothing when it cannot be
  // opened, with the linker's reason in *error.
  static std::optional<shared_library_t> open(const std::string& soname, std::string* error);

  // Points `out` at the function of that name; false, with the reason in *error, when the library
  // has none. F is the function's type as its header declares it.
  template <class F>
  bool bind(F*& out, const char* name, std::string* error) const {
    out = reinterpret_cast<F*>(symbol(name, error));
    return out != nullptr;
  }

 private:
  explicit shared_library_t(void* handle) : handle_(handle) {}
  void* symbol(const char* name, std::string* error) const;

  void* handle_;
};

}  // namespace sorvane
