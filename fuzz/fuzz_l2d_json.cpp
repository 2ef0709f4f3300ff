// Live2D JSON texts (model settings, expressions, poses, physics): the input is the text. It is
// parsed by the runtime's lenient reader and, when a document comes back, walked through every
// lookup its values answer, its text form included.
#include <cstddef>
#include <cstdint>

#include "live2d/json/json.h"
#include "live2d/live2d.h"

namespace {

void walk(live2d::Value& value, int depth) {
  if (depth > 64) return;
  value.to_int();
  value.to_double();
  value.to_boolean();
  for (int i = 0; i < value.size() + 1; ++i) walk(value[i], depth + 1);
  live2d::LDVector<live2d::LDString>& keys = value.get_keys();
  for (int i = 0; i < keys.size(); ++i) walk(value[keys[i]], depth + 1);
  value["missing"].is_null();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    live2d::Live2D::init(nullptr);
    return true;
  }();
  (void)started;
  if (size > (1u << 20)) return 0;
  live2d::Json* json = live2d::Json::parse(reinterpret_cast<const char*>(data), static_cast<int>(size));
  if (!json) return 0;
  walk(json->root(), 0);
  json->root().c_str();
  delete json;
  return 0;
}
