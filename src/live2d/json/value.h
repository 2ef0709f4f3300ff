// The values of a Live2D JSON document: Value and its kinds String, Error, Double, Boolean,
// NullValue, Array and Map. Lookups never fail: out-of-type and out-of-range ones answer the shared
// error or null values, so chains of lookups on a broken document go on quietly. The shared values
// (true, false, null, the error value "ERROR" and an empty key list) are made when the runtime
// starts and deleted when it ends.
#pragma once

#include "live2d/memory/ld_object.h"
#include "live2d/type/ld_map.h"
#include "live2d/type/ld_string.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

class Value;

// The shared values, made at runtime start (make_json_statics) from the static memory.
struct json_statics_t {
  Value* error_value = nullptr;  // text "ERROR" at start
  Value* null_value = nullptr;
  Value* true_value = nullptr;
  Value* false_value = nullptr;
  LDVector<LDString>* empty_keys = nullptr;
};
const json_statics_t& json_statics();
void make_json_statics();
void delete_json_statics();

class Value : public LDObject {
 public:
  explicit Value(MemoryParam* memory) : memory_(memory) {}

  // The text form, for debugging.
  virtual LDString to_string(const LDString& default_text, const LDString& indent) = 0;
  // The characters of the text form, kept valid while the value lives.
  virtual const char* c_str();
  virtual int to_int(int default_value = 0) { return default_value; }
  virtual double to_double(double default_value = 0) { return default_value; }
  virtual bool to_boolean(bool default_value = false) { return default_value; }
  virtual int size() { return 0; }
  virtual LDVector<Value*>* get_vector(LDVector<Value*>* default_value = nullptr) { return default_value; }
  virtual LDMap<LDString, Value*>* get_map(LDMap<LDString, Value*>* default_value = nullptr) { return default_value; }
  virtual Value& operator[](const LDString& key);
  virtual Value& operator[](int index);
  virtual LDVector<LDString>& get_keys();
  virtual bool is_error() { return false; }
  virtual bool is_null() { return false; }
  virtual bool is_boolean() { return false; }
  virtual bool is_double() { return false; }
  virtual bool is_string() { return false; }
  virtual bool is_array() { return false; }
  virtual bool is_map() { return false; }
  virtual bool equals(bool) { return false; }
  virtual bool equals(double) { return false; }
  virtual bool equals(int) { return false; }
  virtual bool equals(const char*) { return false; }
  virtual bool equals(const LDString&) { return false; }
  virtual bool is_static() { return false; }
  virtual Value* set_error_text(const char* text);

  Value& operator[](const char* key);

 protected:
  MemoryParam* memory_;

 private:
  LDString text_cache_{memory_};
};

class String : public Value {
 public:
  String(const LDString& text, MemoryParam* memory) : Value(memory), text_(text, memory) {}
  String(const char* text, MemoryParam* memory) : Value(memory), text_(text, memory) {}
  LDString to_string(const LDString&, const LDString&) override { return LDString(text_, nullptr); }
  const char* c_str() override { return text_.c_str(); }
  bool is_string() override { return true; }
  bool equals(const char* text) override { return text_.equals(text); }
  bool equals(const LDString& text) override { return text_.equals(text); }
  using Value::equals;
  const LDString& text() const { return text_; }

 protected:
  LDString text_;
};

class Error : public String {
 public:
  Error(const char* text, bool is_static, MemoryParam* memory) : String(text, memory), static_(is_static) {}
  bool is_error() override { return true; }
  bool is_static() override { return static_; }
  // The shared error value keeps its text when it would not change, so that repeated failed
  // lookups do not fill the static memory.
  Value* set_error_text(const char* text) override {
    if (!text_.equals(text)) text_ = text;
    return this;
  }

 private:
  bool static_;
};

class Double : public Value {
 public:
  Double(double value, MemoryParam* memory) : Value(memory), value_(value) {}
  LDString to_string(const LDString&, const LDString&) override;
  int to_int(int) override;
  double to_double(double) override { return value_; }
  bool is_double() override { return true; }
  bool equals(double value) override { return value == value_; }
  using Value::equals;

 private:
  double value_;
};

class Boolean : public Value {
 public:
  Boolean(bool value, MemoryParam* memory) : Value(memory), value_(value) {}
  LDString to_string(const LDString&, const LDString&) override { return LDString(value_ ? "true" : "false"); }
  bool to_boolean(bool) override { return value_; }
  bool is_boolean() override { return true; }
  bool equals(bool value) override { return value == value_; }
  using Value::equals;
  bool is_static() override { return true; }

 private:
  bool value_;
};

class NullValue : public Value {
 public:
  explicit NullValue(MemoryParam* memory) : Value(memory) {}
  LDString to_string(const LDString&, const LDString&) override { return LDString("NullValue"); }
  bool is_null() override { return true; }
  bool is_static() override { return true; }
};

class Array : public Value {
 public:
  explicit Array(MemoryParam* memory) : Value(memory), items_(memory) {}
  ~Array() override;
  LDString to_string(const LDString& default_text, const LDString& indent) override;
  int size() override { return items_.size(); }
  LDVector<Value*>* get_vector(LDVector<Value*>*) override { return &items_; }
  Value& operator[](int index) override;
  using Value::operator[];
  bool is_array() override { return true; }
  void add(Value* value) { items_.push_back(value); }

 private:
  LDVector<Value*> items_;
};

class Map : public Value {
 public:
  explicit Map(MemoryParam* memory) : Value(memory), members_(memory) {}
  ~Map() override;
  LDString to_string(const LDString& default_text, const LDString& indent) override;
  int size() override { return members_.size(); }
  LDMap<LDString, Value*>* get_map(LDMap<LDString, Value*>*) override { return &members_; }
  Value& operator[](const LDString& key) override;
  using Value::operator[];
  LDVector<LDString>& get_keys() override;
  bool is_map() override { return true; }
  void put(const LDString& key, Value* value);

 private:
  LDMap<LDString, Value*> members_;
  LDVector<LDString>* keys_ = nullptr;
};

}  // namespace live2d
