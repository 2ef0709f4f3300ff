#include "device/effect/builtin_effects.h"

#include <cctype>
#include <iterator>

namespace {

constexpr BuiltInTechnique kTransitionTechniques[] = {{"universal", 1}};
constexpr BuiltInParameter kTransitionParameters[] = {{"Smooth", 0}};

constexpr BuiltInEffect kEffects[] = {
    {"transition", kPixelProgramTransition, kTransitionTechniques, std::size(kTransitionTechniques),
     kTransitionParameters, std::size(kTransitionParameters)},
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

const BuiltInEffect* FindBuiltInEffect(std::string_view name) {
  for (const BuiltInEffect& e : kEffects)
    if (EqualsNoCase(name, e.name)) return &e;
  return nullptr;
}
