/*
 * Turns the tagged stream into an object graph. readObject takes a tag, resolves a back-reference
 * or passes the tag to read_tagged, which builds values, arrays and IDs itself and leaves model
 * classes to read_class; their read methods call back into this reader for their fields. The table
 * of loaded objects, the nesting depth and the bit position are shared by all these nested calls,
 * so the order of reads must match the stream exactly.
 */
#include "live2d/io/breader.h"

#include "live2d/id/id.h"
#include "live2d/model/base_data.h"
#include "live2d/model/draw_data.h"
#include "live2d/model/model_impl.h"
#include "live2d/model/pivot_manager.h"
#include "live2d/type/ld_string.h"

namespace live2d {
namespace {

// Objects nested deeper than this end the read, so that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 256;

// Restores the depth on every way out, including a throw from fail.
struct depth_guard_t {
  explicit depth_guard_t(int& depth) : depth(depth) { ++depth; }
  ~depth_guard_t() { --depth; }
  depth_guard_t(const depth_guard_t&) = delete;
  depth_guard_t& operator=(const depth_guard_t&) = delete;
  int& depth;
};

template <class T>
T* make_class(MemoryParam* memory) {
  return new (memory) T();
}

}  // namespace

BReader::BReader(const void* data, int size) : buffer_(data, size) { loaded_.reserve(10000); }

void BReader::fail(const char* text) { throw model_data_error_t(text); }

// Takes a new byte when none is in progress or all 8 bits are used. The byte 0xA0 yields 1, 0, 1
// and then five zeros.
bool BReader::read_bit() {
  if (bit_count_ == 0 || bit_count_ == 8) {
    bit_byte_ = buffer_.read_byte();
    bit_count_ = 0;
  }
  return (bit_byte_ >> (7 - bit_count_++)) & 1;
}

// Like the other non-bit reads, this drops the unused bits of a started byte, so the next read_bit
// begins on a fresh byte.
int BReader::readNum() {
  bit_count_ = 0;
  return buffer_.readNum();
}

std::int32_t BReader::read_int() {
  bit_count_ = 0;
  return buffer_.read_int();
}

float BReader::read_float() {
  bit_count_ = 0;
  return buffer_.read_float();
}

double BReader::read_double() {
  bit_count_ = 0;
  return buffer_.read_double();
}

bool BReader::read_boolean() {
  bit_count_ = 0;
  return buffer_.read_boolean();
}

LDObject* BReader::readObject(MemoryParam* memory, int tag, bool short_indices) {
  bit_count_ = 0;
  if (tag < 0) tag = buffer_.readNum();
  // Past the end a tag reads as 0, which would pass for a null object, so the check comes before
  // the tag is used.
  stop_past_end();
  // A reference adds no entry to the table. An object still being read is not in it yet, so it
  // cannot be referred to from its own fields.
  if (tag == 33) {
    const std::int32_t index = buffer_.read_int();
    if (index < 0 || index >= loaded_.size()) fail("illegal refNo @Breader");
    return loaded_[index];
  }
  depth_guard_t guard(depth_);
  if (depth_ > kMaxDepth) fail("objects nested too deep @BReader");
  LDObject* object = read_tagged(memory, tag, short_indices);
  // Added after its children, and also when null, because later references count positions. A list
  // of two new plain values puts them at 0 and 1 and itself at 2.
  loaded_.push_back(object);
  return object;
}

template <class T, class Read>
ld_array_t<T>* BReader::read_primitive_array(MemoryParam* memory, int element_size, Read read) {
  auto* array = new (memory) ld_array_t<T>(memory);
  const int count = buffer_.read_count(element_size);
  // A refused count comes back as -1 and gives an empty array, not an exception.
  if (count <= 0) return array;
  // Reserving up front is bounded, as read_count has checked that this many elements fit the bytes
  // left.
  array->items.reserve(count);
  for (int i = 0; i < count; ++i) array->items.push_back(read());
  return array;
}

// Builds the object for a tag already read. Adding it to the table is left to readObject, so a
// call that bypasses readObject would shift later references.
LDObject* BReader::read_tagged(MemoryParam* memory, int tag, bool short_indices) {
  switch (tag) {
    case 0:
    case 16:
      return nullptr;
    case 1:
      return buffer_.read_string(memory);
    case 10:
      return new (memory) LDColor(buffer_.read_int());
    case 11: {
      // The stream order is the reverse of the constructor's arguments: values 1, 2, 3, 4 become
      // LDRectF(4, 3, 2, 1). The locals fix the order of the reads, which C++ leaves open among
      // function arguments. The other rectangles and points work the same way.
      const double d = buffer_.read_double(), c = buffer_.read_double(), b = buffer_.read_double();
      return new (memory) LDRectF(buffer_.read_double(), b, c, d);
    }
    case 12: {
      const float d = buffer_.read_float(), c = buffer_.read_float(), b = buffer_.read_float();
      return new (memory) LDRectF(buffer_.read_float(), b, c, d);
    }
    case 13: {
      const double y = buffer_.read_double();
      return new (memory) LDPointF(buffer_.read_double(), y);
    }
    case 14: {
      const float y = buffer_.read_float();
      return new (memory) LDPointF(buffer_.read_float(), y);
    }
    case 15:
      return read_objects(memory, buffer_.read_count(1));  // every object takes a byte at least
    case 17: {
      double m[6];
      // Filled from the last element down, for the same reversed order.
      for (int i = 5; i >= 0; --i) m[i] = buffer_.read_double();
      return new (memory) LDAffineTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    case 21: {
      const int d = buffer_.read_int(), c = buffer_.read_int(), b = buffer_.read_int();
      return new (memory) LDRect(buffer_.read_int(), b, c, d);
    }
    case 22: {
      const int y = buffer_.read_int();
      return new (memory) LDPoint(buffer_.read_int(), y);
    }
    case 23: {
      const int dims = buffer_.readNum();
      const int type = buffer_.readNum();
      if (dims < 1) fail("illegal dims @BReader#read_array_int()");
      return read_array_int(memory, type, dims);
    }
    case 25:
      // The stream holds 4 bytes per element in either case; the short form keeps the low 16 bits,
      // so 65537 becomes 1.
      if (short_indices) {
        return read_primitive_array<std::uint16_t>(memory, 4, [&] {
          return static_cast<std::uint16_t>(static_cast<std::uint32_t>(buffer_.read_int()) & 0xFFFF);
        });
      }
      return read_primitive_array<std::int32_t>(memory, 4, [&] { return buffer_.read_int(); });
    case 26:
      return read_primitive_array<double>(memory, 8, [&] { return buffer_.read_double(); });
    case 27:
      return read_primitive_array<float>(memory, 4, [&] { return buffer_.read_float(); });
    case 50:
    case 51:
    case 60:
    case 134: {
      // The four ID kinds share one layout, a counted text; only the table they are interned in
      // differs.
      const std::string_view text = buffer_.read_ref_string();
      const int length = static_cast<int>(text.size());
      if (tag == 50) return DrawDataID::get_id(text.data(), length);
      if (tag == 51) return BaseDataID::get_id(text.data(), length);
      if (tag == 60) return ParamID::get_id(text.data(), length);
      return PartsDataID::get_id(text.data(), length);
    }
    default:
      break;
  }
  if ((tag >= 2 && tag <= 9) || tag == 18 || tag == 19 || tag == 20 || tag == 24 || tag == 28) {
    fail("not impl : readObject() of 2-9 ,18,19,20,24,28");
  }
  // Undefined tags below 48 end the read, while unknown tags from 48 up reach read_class and come
  // back as null.
  if (tag < 48) fail("not impl : readObject() NO DEF");
  return read_class(memory, tag);
}

// Creates the empty instance first, then lets it read its own fields from this reader.
LDObject* BReader::read_class(MemoryParam* memory, int tag) {
  ISerializableV2* object = nullptr;
  switch (tag) {
    case 65:
      object = make_class<BDBoxGrid>(memory);
      break;
    case 66:
      object = make_class<PivotManager>(memory);
      break;
    case 67:
      object = make_class<ParamPivots>(memory);
      break;
    case 68:
      object = make_class<BDAffine>(memory);
      break;
    case 69:
      object = make_class<AffineEnt>(memory);
      break;
    case 70:
      object = make_class<DDTexture>(memory);
      break;
    case 131:
      object = make_class<ParamDefFloat>(memory);
      break;
    case 133:
      object = make_class<PartsData>(memory);
      break;
    case 136:
      object = make_class<ModelImpl>(memory);
      break;
    case 137:
      object = make_class<ParamDefSet>(memory);
      break;
    case 142:
      object = make_class<AvatarPartsItem>(memory);
      break;
    default:
      // Consumes nothing beyond the tag, so reading goes on at the very next byte.
      return nullptr;
  }
  // May recurse through readObject for nested objects, which are therefore in the table before
  // this one.
  object->read(*this, memory);
  return object;
}

// The buffer only sets a flag and returns zeros when it runs out; this turns the flag into an
// exception.
void BReader::stop_past_end() {
  if (buffer_.passed_end()) fail("read past the end of the data @BReader");
}

// Lists grow as their elements are read rather than by the count they claim: a count only has to
// fit the bytes left, so nested lists could otherwise each claim most of the file.
object_array_t* BReader::read_objects(MemoryParam* memory, int count) {
  auto* list = new (memory) object_array_t(memory);
  for (int i = 0; i < count; ++i) list->items.push_back(readObject(memory));
  return list;
}

// Reads one count per dimension and recurses until dims is 1, where the elements are ordinary
// tagged objects. With dims 2 and a count of 3, three inner lists follow, each with its own count.
// Inner lists get no table entry; only the outermost does, through readObject.
object_array_t* BReader::read_array_int(MemoryParam* memory, int type, int dims) {
  const int count = buffer_.read_count(1);
  stop_past_end();
  if (dims == 1) return read_objects(memory, count);
  // Checked before the array's size: an empty array of such a type is refused as well.
  if (dims == 2 && type >= 2 && type <= 9) fail("not impl type @BReader#read_array_int()");
  if (count <= 0) return read_objects(memory, count);
  auto* list = new (memory) object_array_t(memory);
  // This recursion does not pass through readObject, so it must count its own depth against the
  // same limit.
  depth_guard_t guard(depth_);
  if (depth_ > kMaxDepth) fail("objects nested too deep @BReader");
  for (int i = 0; i < count; ++i) list->items.push_back(read_array_int(memory, type, dims - 1));
  return list;
}

}  // namespace live2d
