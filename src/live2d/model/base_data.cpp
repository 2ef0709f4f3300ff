/*
 * Reads the two deformer kinds from the model data and holds the steps they share each frame. The
 * fields are read in stream order, so the order of the calls is the format. The pivot manager has
 * to come before the size checks, because each combination needs its own opacity, grid or affine
 * entry. Later, evaluate_pivots leaves the outside flag and opacity in the deformer's context and
 * returns the count that the shape interpolation works with.
 */
#include "live2d/model/base_data.h"

#include "live2d/context/contexts.h"
#include "live2d/context/model_context.h"
#include "live2d/context/pivot_interpolation.h"
#include "live2d/id/id.h"
#include "live2d/io/breader.h"
#include "live2d/model/pivot_manager.h"

namespace live2d {

void IBaseData::read(BReader& reader, MemoryParam* memory) {
  base_id = reader.read_as<BaseDataID>(memory);
  target_id = reader.read_as<BaseDataID>(memory, true);
}

void IBaseData::read_opacities(BReader& reader, MemoryParam* memory) {
  // Older data carries no opacities, so nothing may be read here; the pointer stays null and
  // evaluate_pivots uses opacity 1.
  if (reader.format_version() < 10) return;
  opacities = reader.read_as<float_array_t>(memory, true);
  // The interpolation gets a bare pointer without a length, so the count has to be checked here.
  if (opacities && opacities->items.size() != pivot_manager->combination_count()) {
    reader.fail("opacities do not match the pivot combinations");
  }
}

IBaseContext* IBaseData::make_context(ModelContext& context) { return new (context.memory()) IBaseContext(this); }

void IBaseData::setup_interpolate(ModelContext&, IBaseContext&) {}
void IBaseData::setup_transform(ModelContext&, IBaseContext&) {}

int IBaseData::evaluate_pivots(ModelContext& context, IBaseContext& own) {
  // Returning before `own` is touched keeps the flag and opacity of the last evaluation in force.
  if (!pivot_manager->check_param_updated(context)) return -1;
  bool outside = false;
  const int interpolating = pivot_manager->calcPivotValue(context, &outside);
  own.outside_param = outside;
  // The table and weights belong to the context, not to this deformer, so they have to be used
  // before the next evaluation refills them.
  pivot_manager->calcPivotIndexies(context.pivot_table(), context.pivot_weights(), interpolating);
  own.interpolated_opacity = opacities ? interpolate_float(context, interpolating, opacities->items.data()) : 1;
  return interpolating;
}

int IBaseData::target_index(ModelContext& context, IBaseContext& own) const {
  return context.cached_base_data_index(target_id, own.target_index);
}

bool IBaseData::need_transform() const { return target_id && target_id != dst_base_id(); }

void BDBoxGrid::read(BReader& reader, MemoryParam* memory) {
  IBaseData::read(reader, memory);
  row = reader.read_int();
  col = reader.read_int();
  pivot_manager = reader.read_as<PivotManager>(memory);
  reader.read_list<float_array_t>(memory, pivot_points);
  read_opacities(reader, memory);
  if (row < 1 || col < 1 || row > 0xFFFF || col > 0xFFFF) reader.fail("illegal grid size");
  if (pivot_points.size() != pivot_manager->combination_count())
    reader.fail("grids do not match the pivot combinations");
  // Computed in 64 bits: the largest sizes allowed give 65536 × 65536 × 2 floats, which overflows
  // an int. A grid of 2 × 2 cells needs 3 × 3 × 2 = 18.
  const long long floats = (static_cast<long long>(col) + 1) * (row + 1) * 2;
  for (const float_array_t* grid : pivot_points) {
    if (grid->items.size() != floats) reader.fail("grid points do not match the grid size");
  }
}

void AffineEnt::read(BReader& reader, MemoryParam*) {
  origin_x = reader.read_float();
  origin_y = reader.read_float();
  scale_x = reader.read_float();
  scale_y = reader.read_float();
  rotation_deg = reader.read_float();
  if (reader.format_version() >= 10) {
    reflect_x = reader.read_boolean();
    reflect_y = reader.read_boolean();
  }
}

void BDAffine::read(BReader& reader, MemoryParam* memory) {
  IBaseData::read(reader, memory);
  pivot_manager = reader.read_as<PivotManager>(memory);
  reader.read_list<AffineEnt>(memory, affines);
  read_opacities(reader, memory);
  if (affines.size() != pivot_manager->combination_count()) reader.fail("affines do not match the pivot combinations");
}

}  // namespace live2d
