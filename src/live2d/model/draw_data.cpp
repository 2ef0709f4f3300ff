/*
 * Reads the drawable parts of the model data and interpolates their draw order and opacity each
 * frame. IDrawData::read takes the common fields and DDTexture::read continues in the same stream
 * with the mesh, so the base must be read first. The array sizes are checked against the pivot
 * combinations and the point count here, because the per-frame code passes bare pointers on.
 * Reading also widens a range of draw orders that is shared by the whole process.
 */
#include "live2d/model/draw_data.h"

#include <cstring>

#include "live2d/context/contexts.h"
#include "live2d/context/model_context.h"
#include "live2d/context/pivot_interpolation.h"
#include "live2d/id/id.h"
#include "live2d/io/breader.h"
#include "live2d/memory/ld_allocator.h"
#include "live2d/memory/memory_param.h"
#include "live2d/model/pivot_manager.h"
#include "live2d/type/ld_string.h"

namespace live2d {
namespace {

// The range only grows and starts at 500 on both ends: orders of 600 and 700 alone give 500 to
// 700. It spans the draw data of every model read so far, not of one model.
int least_order_read = 500;
int greatest_order_read = 500;

}  // namespace

int IDrawData::total_min_order() { return least_order_read; }
int IDrawData::total_max_order() { return greatest_order_read; }

void IDrawData::read(BReader& reader, MemoryParam* memory) {
  draw_id = reader.read_as<DrawDataID>(memory);
  target_id = reader.read_as<BaseDataID>(memory, true);
  pivot_manager = reader.read_as<PivotManager>(memory);
  average_draw_order = reader.read_int();
  draw_orders = reader.read_as<int_array_t>(memory);
  opacities = reader.read_as<float_array_t>(memory);
  const int combinations = pivot_manager->combination_count();
  if (draw_orders->items.size() != combinations || opacities->items.size() != combinations) {
    reader.fail("draw orders or opacities do not match the pivot combinations");
  }
  for (const int order : draw_orders->items) {
    if (order < kMinDrawOrder || order > kMaxDrawOrder) reader.fail("illegal draw order");
  }
  for (const int order : draw_orders->items) {
    if (order < least_order_read) least_order_read = order;
    if (order > greatest_order_read) greatest_order_read = order;
  }
  // Older data ends the common fields here, and clip_ids stays unset, which clip_pass takes as
  // unclipped.
  if (reader.format_version() < 11) return;
  const LDString* clip = reader.read_as<LDString>(memory, true);
  if (!clip || clip->length() == 0) return;
  // The names separated by commas: the second to last in order, then the first.
  auto* ids = new (memory::allocate(sizeof(LDVector<DrawDataID*>), memory)) LDVector<DrawDataID*>(memory);
  const char* text = clip->c_str();
  const int length = clip->length();
  DrawDataID* first = nullptr;
  // For "a,bc" (length 4) the first name ends at the comma at 1 and the next starts at 2; with no
  // further comma it ends at 4, and start becomes 5, which ends the loop. The `<=` lets a trailing
  // comma yield a last, empty name.
  for (int start = 0; start <= length;) {
    const char* comma =
        static_cast<const char*>(std::memchr(text + start, ',', static_cast<std::size_t>(length - start)));
    const int end = comma ? static_cast<int>(comma - text) : length;
    DrawDataID* id = DrawDataID::get_id(text + start, end - start);
    if (first) {
      ids->push_back(id);
    } else {
      first = id;
    }
    start = end + 1;
  }
  // A single name is held back in `first` as well, so this is the line that puts it in the list.
  ids->push_back(first);
  clip_ids = ids;
}

IDrawContext* IDrawData::make_context(ModelContext& context) { return new (context.memory()) IDrawContext(this); }

void IDrawData::setup_interpolate(ModelContext& context, IDrawContext& own) { interpolate_order(context, own); }

// Returns the number of interpolating parameters for the caller's own point interpolation, or −1
// with `own` untouched when nothing changed. The pivot table and weights it leaves in the context
// are what that interpolation uses next.
int IDrawData::interpolate_order(ModelContext& context, IDrawContext& own) {
  if (!pivot_manager->check_param_updated(context)) return -1;
  bool outside = false;
  const int interpolating = pivot_manager->calcPivotValue(context, &outside);
  own.outside_param = outside;
  pivot_manager->calcPivotIndexies(context.pivot_table(), context.pivot_weights(), interpolating);
  own.interpolated_draw_order = interpolate_int(context, interpolating, draw_orders->items.data());
  // Outside the parameter range the draw order is still updated, but the opacity keeps its last
  // value.
  if (!outside) own.interpolated_opacity = interpolate_float(context, interpolating, opacities->items.data());
  return interpolating;
}

void DDTexture::read(BReader& reader, MemoryParam* memory) {
  IDrawData::read(reader, memory);
  texture_no = reader.read_int();
  point_count = reader.read_int();
  polygon_count = reader.read_int();
  {
    // The scope ends with the braces, so the pivot meshes read next are not allocated under the
    // GPU type.
    alloc_type_scope_t gpu(memory, kAllocGpu);
    LDObject* object = reader.readObject(memory, -1, true);
    // The cast gives null both for a missing object and for one of another kind.
    indices = dynamic_cast<index_array_t*>(object);
    if (!indices) reader.fail("missing index array");
  }
  reader.read_list<float_array_t>(memory, pivot_points);
  {
    alloc_type_scope_t gpu(memory, kAllocGpu);
    uvs = reader.read_as<float_array_t>(memory);
  }
  if (reader.format_version() >= 8) {
    // Bit 0 says that one more integer follows, bits 1 to 4 hold the color composition and bit 5
    // turns culling off. A value of 34 means composition 1, no culling and no extra integer.
    option_flags = reader.read_int();
    if (option_flags & 1) option_value = reader.read_int();
    color_composition = (option_flags >> 1) & 15;
    culling = (option_flags & 32) == 0;
  }
  // The point limit matches the 16-bit indices.
  if (point_count < 0 || point_count > 0xFFFF || polygon_count < 0) reader.fail("illegal mesh size");
  // The 3LL keeps the product in 64 bits, so a huge polygon count cannot wrap round to a matching
  // size.
  if (indices->items.size() != 3LL * polygon_count) reader.fail("indices do not match the polygon count");
  // With 4 points the valid indices are 0 to 3; a larger one would refer to a vertex beyond the
  // records handed to the draw.
  for (const std::uint16_t index : indices->items) {
    if (index >= point_count) reader.fail("index beyond the points");
  }
  if (uvs->items.size() != 2LL * point_count) reader.fail("texture coordinates do not match the point count");
  if (pivot_points.size() != pivot_manager->combination_count())
    reader.fail("meshes do not match the pivot combinations");
  for (const float_array_t* mesh : pivot_points) {
    if (mesh->items.size() != 2LL * point_count) reader.fail("mesh points do not match the point count");
  }
}

}  // namespace live2d
