/*
 * Turns a model description into the bytes of a Live2D model file: parameters first, then parts
 * with their deformers and meshes, then the canvas size. Objects start with a class tag, and their
 * fields follow without names or a total size, so the order of the calls is the format. The
 * model's version decides which fields are written at all. The stream only appends bytes and keeps
 * no record of open lists, so callers must write exactly what they announced.
 */
#include "model_writer.h"

#include <cstring>

namespace l2dc {
namespace {

// Copies the value's bytes and appends them last to first, which gives big-endian order on a
// little-endian host: the int32 value 1 becomes 00 00 00 01.
template <class T>
void put_big_endian(std::vector<std::uint8_t>& out, T value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(bytes[sizeof(T) - 1 - i]);
}

// The pivot count goes out twice, as a plain int32 and again inside the float array: three pivots
// give int32 3, then tag 27, count 3 and the floats. Without axes the list is still written, with
// count 0.
void write_pivot_manager(model_stream_t& out, const std::vector<axis_t>& axes) {
  out.tag(kTagPivotManager);
  out.list(static_cast<int>(axes.size()));
  for (const axis_t& axis : axes) {
    out.tag(kTagParamPivots);
    out.id(60, axis.param);
    out.int32(static_cast<int>(axis.pivots.size()));
    out.float_array(axis.pivots);
  }
}

void write_target(model_stream_t& out, const std::string& target) {
  // The field cannot simply be left out, as a reader would take the next one in its place; a null
  // tag fills it.
  if (target == "none") {
    out.null();
  } else {
    out.id(51, target);
  }
}

// One value per combination: the given ones, or `fill` for each when none are given.
template <class T>
std::vector<T> per_combination(const std::vector<T>& given, int count, T fill) {
  return given.empty() ? std::vector<T>(static_cast<std::size_t>(count), fill) : given;
}

void write_deformer(model_stream_t& out, const deformer_t& deformer, int version) {
  out.tag(deformer.rotation ? kTagAffine : kTagBoxGrid);
  out.id(51, deformer.id);
  write_target(out, deformer.target);
  if (!deformer.rotation) {
    out.int32(deformer.rows);
    out.int32(deformer.cols);
  }
  write_pivot_manager(out, deformer.axes);
  if (deformer.rotation) {
    out.list(static_cast<int>(deformer.affines.size()));
    for (const affine_t& affine : deformer.affines) {
      out.tag(kTagAffineEnt);
      out.float32(affine.origin_x);
      out.float32(affine.origin_y);
      out.float32(affine.scale_x);
      out.float32(affine.scale_y);
      out.float32(affine.rotation);
      // Files below version 10 have no place for the flags, nor for the deformer opacities at the
      // end, so both are dropped even when given.
      if (version >= 10) {
        out.boolean(affine.reflect_x);
        out.boolean(affine.reflect_y);
      }
    }
  } else {
    out.list(static_cast<int>(deformer.shapes.size()));
    for (const std::vector<float>& shape : deformer.shapes) out.float_array(shape);
  }
  if (version >= 10) out.float_array(per_combination(deformer.opacities, combinations(deformer.axes), 1.0f));
}

void write_mesh(model_stream_t& out, const mesh_t& mesh, int version) {
  const int count = combinations(mesh.axes);
  out.tag(kTagTexture);
  out.id(50, mesh.id);
  write_target(out, mesh.target);
  write_pivot_manager(out, mesh.axes);
  out.int32(mesh.average_order);
  out.int_array(per_combination(mesh.orders, count, mesh.average_order));
  out.float_array(per_combination(mesh.opacities, count, 1.0f));
  // From version 11 the clip field is there for every mesh, so one without clip names needs a
  // null.
  if (version >= 11) {
    if (mesh.clip.empty()) {
      out.null();
    } else {
      out.string(mesh.clip);
    }
  }
  out.int32(mesh.texture);
  // Both counts come from flat lists: 8 uv numbers are 4 points, and 6 indices are 2 triangles.
  out.int32(static_cast<int>(mesh.uvs.size() / 2));
  out.int32(static_cast<int>(mesh.triangles.size() / 3));
  out.int_array(mesh.triangles);
  out.list(static_cast<int>(mesh.shapes.size()));
  for (const std::vector<float>& shape : mesh.shapes) out.float_array(shape);
  out.float_array(mesh.uvs);
  if (version >= 8) {
    out.int32(mesh.options);
    // Bit 0 of the options announces the extra value; the two must go together or all later fields
    // shift.
    if (mesh.options & 1) out.int32(mesh.option_value);
  }
}

}  // namespace

// Axes of 3 and 2 pivots give 6. No axes give 1, a single fixed shape, and an axis without pivots
// makes the product 0.
int combinations(const std::vector<axis_t>& axes) {
  int count = 1;
  for (const axis_t& axis : axes) count *= static_cast<int>(axis.pivots.size());
  return count;
}

// The top bit of a byte says that more follow. 300 becomes 0x82 0x2C, since 300 >> 7 is 2 and the
// low seven bits are 44. Four bytes hold 28 bits, so a value must lie between 0 and 268435455.
void model_stream_t::num(int value) {
  if (value >= 1 << 21) byte(0x80 | ((value >> 21) & 0x7F));
  if (value >= 1 << 14) byte(0x80 | ((value >> 14) & 0x7F));
  if (value >= 1 << 7) byte(0x80 | ((value >> 7) & 0x7F));
  byte(value & 0x7F);
}

void model_stream_t::int32(std::int32_t value) { put_big_endian(bytes_, value); }
void model_stream_t::float32(float value) { put_big_endian(bytes_, value); }
void model_stream_t::float64(double value) { put_big_endian(bytes_, value); }

void model_stream_t::string(const std::string& text) {
  tag(1);
  num(static_cast<int>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void model_stream_t::id(int id_tag, const std::string& text) {
  tag(id_tag);
  num(static_cast<int>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

// The caller must follow this with exactly count objects.
void model_stream_t::list(int count) {
  tag(15);
  num(count);
}

void model_stream_t::int_array(const std::vector<int>& values) {
  tag(25);
  num(static_cast<int>(values.size()));
  for (const int value : values) int32(value);
}

void model_stream_t::float_array(const std::vector<float>& values) {
  tag(27);
  num(static_cast<int>(values.size()));
  for (const float value : values) float32(value);
}

void model_stream_t::double_array(const std::vector<double>& values) {
  tag(26);
  num(static_cast<int>(values.size()));
  for (const double value : values) float64(value);
}

void model_stream_t::back_reference(std::int32_t index) {
  tag(33);
  int32(index);
}

void model_stream_t::header(int version) {
  byte('m');
  byte('o');
  byte('c');
  byte(version);
}

void write_model_object(model_stream_t& out, const model_t& model) {
  out.tag(kTagModelImpl);
  out.tag(kTagParamDefSet);
  out.list(static_cast<int>(model.params.size()));
  for (const param_t& param : model.params) {
    out.tag(kTagParamDefFloat);
    out.float32(param.min);
    out.float32(param.max);
    out.float32(param.value);
    out.id(60, param.id);
  }
  out.list(static_cast<int>(model.parts.size()));
  for (const part_t& part : model.parts) {
    out.tag(kTagPartsData);
    // Both flags share one byte: visible and unlocked is 0x40, hidden and locked is 0x80.
    out.byte((part.locked ? 0x80 : 0) | (part.visible ? 0x40 : 0));
    out.id(134, part.id);
    out.list(static_cast<int>(part.deformers.size()));
    for (const deformer_t& deformer : part.deformers) write_deformer(out, deformer, model.version);
    out.list(static_cast<int>(part.meshes.size()));
    for (const mesh_t& mesh : part.meshes) write_mesh(out, mesh, model.version);
  }
  out.int32(model.canvas_width);
  out.int32(model.canvas_height);
}

std::vector<std::uint8_t> write_model(const model_t& model) {
  model_stream_t out;
  if (model.version > 0) out.header(model.version);
  write_model_object(out, model);
  if (model.version >= 8) out.end_mark();
  return out.bytes();
}

}  // namespace l2dc
