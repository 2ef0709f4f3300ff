// Writes Live2D model data: model_stream_t puts the primitives and tagged objects of the big-endian
// object stream (so that tests can also write streams the model classes would not), and
// write_model turns a model description into a whole file of its version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model_source.h"

namespace l2dc {

class model_stream_t {
 public:
  void byte(int value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void boolean(bool value) { byte(value ? 1 : 0); }
  // 1 to 4 bytes of 7 bits, most significant first.
  void num(int value);
  void int32(std::int32_t value);
  void float32(float value);
  void float64(double value);
  // Tagged objects.
  void tag(int value) { num(value); }
  void null() { tag(0); }
  void string(const std::string& text);                  // tag 1
  void id(int id_tag, const std::string& text);          // tags 50, 51, 60, 134
  void list(int count);                                  // tag 15 and its count; the elements follow
  void int_array(const std::vector<int>& values);        // tag 25
  void float_array(const std::vector<float>& values);    // tag 27
  void double_array(const std::vector<double>& values);  // tag 26
  void back_reference(std::int32_t index);               // tag 33

  // The header "moc" and the version byte; the end mark 0x88888888.
  void header(int version);
  void end_mark() { int32(static_cast<std::int32_t>(0x88888888u)); }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Object tags of the model classes.
enum class_tag_t : int {
  kTagBoxGrid = 65,
  kTagPivotManager = 66,
  kTagParamPivots = 67,
  kTagAffine = 68,
  kTagAffineEnt = 69,
  kTagTexture = 70,
  kTagParamDefFloat = 131,
  kTagPartsData = 133,
  kTagModelImpl = 136,
  kTagParamDefSet = 137,
  kTagAvatarPartsItem = 142,
};

// The model's object (the ModelImpl) into a stream, for its version.
void write_model_object(model_stream_t& out, const model_t& model);
// A whole file: the header (none for version 0), the model and, from version 8, the end mark.
std::vector<std::uint8_t> write_model(const model_t& model);

}  // namespace l2dc
