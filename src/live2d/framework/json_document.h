// The root of a Live2D JSON document as the framework's readers take it: a document that could not
// be parsed (none, or only its error text) reads as the null value, so every key of it is absent.
#pragma once

#include "live2d/json/json.h"

namespace live2d::framework {

inline Value& document_root(Json* json) {
  if (!json || !json->error_text().empty()) return *json_statics().null_value;
  return json->root();
}

// A member that is there: neither missing, null nor the answer of a failed lookup.
inline bool is_present(Value& value) { return !value.is_null() && !value.is_error(); }

}  // namespace live2d::framework
