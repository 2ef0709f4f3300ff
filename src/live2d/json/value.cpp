/*
 * Implements lookups, text forms and ownership for JSON values. Containers own their children and
 * delete them, except those that report themselves static. A lookup that cannot be answered
 * returns a shared value from `statics`, so make_json_statics() has to run before any such lookup
 * and delete_json_statics() after the last one. The error value is one object for the whole
 * runtime, and its text describes only the latest failed lookup.
 */
#include "live2d/json/value.h"

#include <cstdio>
#include <new>

#include "live2d/memory/memory_system.h"

namespace live2d {
namespace {

json_statics_t statics;

void delete_if_owned(Value* value) {
  if (value && !value->is_static()) delete value;
}

}  // namespace

const json_statics_t& json_statics() { return statics; }

void make_json_statics() {
  MemoryParam* memory = memory::static_param();
  statics.true_value = new (memory) Boolean(true, memory);
  statics.false_value = new (memory) Boolean(false, memory);
  // The shared error value's text changes with every failed lookup: it is kept in the global
  // memory, which takes freed texts back, rather than in the static memory, which only grows.
  statics.error_value = new (memory) Error("ERROR", true, nullptr);
  statics.null_value = new (memory) NullValue(memory);
  // Built in place in runtime memory, which is why delete_json_statics() calls the destructor and
  // frees the block by hand.
  statics.empty_keys = new (memory::allocate(sizeof(LDVector<LDString>), memory)) LDVector<LDString>(memory);
}

void delete_json_statics() {
  delete statics.true_value;
  delete statics.false_value;
  delete statics.error_value;
  delete statics.null_value;
  if (statics.empty_keys) {
    statics.empty_keys->~LDVector<LDString>();
    memory::free(statics.empty_keys);
  }
  // Null pointers make a repeated call harmless and let the runtime start again.
  statics = json_statics_t{};
}

// The text is rebuilt on each call, so a pointer from an earlier call must not be kept across the
// next one.
const char* Value::c_str() {
  text_cache_ = to_string(LDString(""), LDString(""));
  return text_cache_.c_str();
}

// The error value is itself a String without lookups of its own, so indexing it lands here again
// and a chain such as a["b"]["c"] ends in the same object.
Value& Value::operator[](const LDString&) { return *statics.error_value->set_error_text("Error:type mismatch"); }
Value& Value::operator[](int) { return *statics.error_value->set_error_text("Error:type mismatch"); }
Value& Value::operator[](const char* key) { return (*this)[LDString(key)]; }
LDVector<LDString>& Value::get_keys() { return *statics.empty_keys; }
Value* Value::set_error_text(const char*) { return statics.error_value; }

// Six decimals: 1.5 becomes "1.500000". The largest double has 309 digits before the point, so 512
// characters are enough.
LDString Double::to_string(const LDString&, const LDString&) {
  char text[512];
  std::snprintf(text, sizeof text, "%f", value_);
  return LDString(text);
}

int Double::to_int(int) {
  // Truncated toward zero; values beyond the int range stop at its ends (NaN gives 0).
  if (!(value_ == value_)) return 0;
  // The range is tested before the cast, because converting a double outside the int range is
  // undefined. Inside it, 2.9 gives 2 and -2.9 gives -2.
  if (value_ >= 2147483647.0) return 2147483647;
  if (value_ <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value_);
}

Array::~Array() {
  for (Value* value : items_) delete_if_owned(value);
}

Value& Array::operator[](int index) {
  if (index < 0 || index >= items_.size()) return *statics.error_value->set_error_text("Error:index out of bounds");
  Value* value = items_[index];
  return value ? *value : *statics.null_value;
}

LDString Array::to_string(const LDString&, const LDString& indent) {
  LDString text = indent.concat("[\n");
  const LDString inner = indent.concat("\t");
  for (Value* value : items_) {
    text.append(inner);
    // The child gets an empty indent because `inner` has already been written on this line.
    text.append(value->to_string(inner, LDString("")));
    text.append("\n", 1);
  }
  text.append(indent);
  text.append("]\n", 2);
  return text;
}

Map::~Map() {
  for (auto& pair : members_) delete_if_owned(pair.second);
  if (keys_) {
    keys_->~LDVector<LDString>();
    memory::free(keys_);
  }
}

Value& Map::operator[](const LDString& key) {
  Value* value = members_[key];
  return value ? *value : *statics.null_value;
}

// Takes ownership of the value. For a repeated key the last one wins: `{"a":1,"a":2}` deletes 1
// and keeps 2. Storing the same pointer again must not delete it.
void Map::put(const LDString& key, Value* value) {
  Value*& slot = members_[key];
  if (slot != value) delete_if_owned(slot);
  slot = value;
}

// The list is built on the first call and kept, so members put later do not appear in it.
LDVector<LDString>& Map::get_keys() {
  if (!keys_) {
    keys_ = new (memory::allocate(sizeof(LDVector<LDString>), memory_)) LDVector<LDString>(memory_);
    for (auto& pair : members_) keys_->push_back(LDString(pair.first, memory_));
  }
  return *keys_;
}

LDString Map::to_string(const LDString&, const LDString& indent) {
  LDString text = indent.concat("{\n");
  const LDString inner = indent.concat("\t");
  for (auto& pair : members_) {
    text.append(inner);
    text.append(pair.first);
    text.append(" : ", 3);
    Value* value = pair.second ? pair.second : statics.null_value;
    text.append(value->to_string(inner, LDString("")));
    text.append("\n", 1);
  }
  text.append(indent);
  text.append("}\n", 2);
  return text;
}

}  // namespace live2d
