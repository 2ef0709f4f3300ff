// What the model data's object stream carries besides the model classes: ISerializableV2 (the base
// of every class read by tag), the arrays, and the small value classes kept as read.
#pragma once

#include <cstdint>

#include "live2d/memory/ld_object.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

class BReader;

class ISerializableV2 : public LDObject {
 public:
  // Reads the object's fields, allocating through `memory`; throws model_data_error_t when the
  // data cannot make a sound object.
  virtual void read(BReader& reader, MemoryParam* memory) = 0;
};

// An array read from the stream: of objects (tags 15 and 23), ints, 16-bit indices, floats or
// doubles (tags 25 to 27).
template <class T>
class ld_array_t : public LDObject {
 public:
  explicit ld_array_t(MemoryParam* memory) : items(memory) {}
  LDVector<T> items;
};
using object_array_t = ld_array_t<LDObject*>;
using int_array_t = ld_array_t<std::int32_t>;
using index_array_t = ld_array_t<std::uint16_t>;
using float_array_t = ld_array_t<float>;
using double_array_t = ld_array_t<double>;

class LDColor : public LDObject {
 public:
  explicit LDColor(std::int32_t color) : color(color) {}
  std::int32_t color;
};

class LDPoint : public LDObject {
 public:
  LDPoint(int x, int y) : x(x), y(y) {}
  int x, y;
};

class LDPointF : public LDObject {
 public:
  LDPointF(double x, double y) : x(x), y(y) {}
  double x, y;
};

class LDRect : public LDObject {
 public:
  LDRect(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
  int x, y, width, height;
};

class LDRectF : public LDObject {
 public:
  LDRectF(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}
  double x, y, width, height;
};

class LDAffineTransform : public LDObject {
 public:
  LDAffineTransform(double m00, double m10, double m01, double m11, double m02, double m12)
      : m00(m00), m10(m10), m01(m01), m11(m11), m02(m02), m12(m12) {}
  double m00, m10, m01, m11, m02, m12;
};

}  // namespace live2d
