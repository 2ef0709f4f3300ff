/*
 * Turns parameter values into the list of pivot combinations to blend. Reading checks the pivots
 * and counts the combinations. An update then runs calcPivotValue, which leaves a pivot index and
 * a weight in every axis, and after it calcPivotIndexies, which builds the table from those stored
 * results and needs the count the first call returned.
 */
#include "live2d/model/pivot_manager.h"

#include "live2d/context/model_context.h"
#include "live2d/id/id.h"
#include "live2d/io/breader.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

constexpr float kEpsilon = 0.0001f;

}  // namespace

void ParamPivots::read(BReader& reader, MemoryParam* memory) {
  param_id = reader.read_as<ParamID>(memory);
  pivot_count = reader.read_int();
  float_array_t* values = reader.read_as<float_array_t>(memory);
  if (pivot_count < 1 || pivot_count != values->items.size()) reader.fail("pivot count does not match its pivots");
  pivots = values->items.data();
  for (int i = 0; i < pivot_count; ++i) {
    // The negated comparisons also refuse NaN. Equal pivots are refused too, since neighbours are
    // later subtracted to form a divisor.
    if (!(pivots[i] == pivots[i]) || (i > 0 && !(pivots[i] > pivots[i - 1]))) reader.fail("pivots not ascending");
  }
}

void PivotManager::read(BReader& reader, MemoryParam* memory) {
  reader.read_list<ParamPivots>(memory, pivots);
  long long combinations = 1;
  for (const ParamPivots* axis : pivots) {
    combinations *= axis->pivot_count;
    if (combinations > kMaxCombinations) reader.fail("too many pivot combinations");
  }
  combinations_ = static_cast<int>(combinations);
}

int PivotManager::axes_that_can_interpolate() const {
  int axes = 0;
  // An axis with one pivot keeps weight 0 in calcPivotValue, so it can't double the table.
  for (const ParamPivots* axis : pivots) axes += axis->pivot_count >= 2 ? 1 : 0;
  return axes;
}

bool PivotManager::check_param_updated(ModelContext& context) const {
  if (context.require_setup()) return true;
  for (int i = pivots.size() - 1; i >= 0; --i) {
    int index = pivots[i]->param_index;
    // A stale index is looked up again but not stored, as this method is const; calcPivotValue
    // refreshes the stored one.
    if (index == -2 || pivots[i]->index_init_version != context.init_version()) {
      index = context.getParamIndex(pivots[i]->param_id);
    }
    if (context.is_param_updated(index)) return true;
  }
  return false;
}

// With pivots 0, 10, 20 a value of 12.5 gives index 1 and weight 0.25. A value beyond either end
// takes the end pivot with weight 0 and sets outside.
int PivotManager::calcPivotValue(ModelContext& context, bool* outside) {
  int interpolating = 0;
  for (ParamPivots* axis : pivots) {
    if (axis->index_init_version != context.init_version()) axis->param_index = -2;
    if (axis->param_index == -2) {
      axis->param_index = context.getParamIndex(axis->param_id);
      axis->index_init_version = context.init_version();
    }
    if (axis->param_index < 0) {
      // An axis whose parameter the model lacks stays on its first pivot and leaves outside as it
      // was.
      UtDebug::error("PivotManager#calcPivotValue() :tmpParamIndex < 0 %s", axis->param_id->c_str());
      axis->pivot_index = 0;
      axis->weight = 0;
      continue;
    }
    const float v = context.getParamFloat(axis->param_index);
    const float* p = axis->pivots;
    const int count = axis->pivot_count;
    int index = 0;
    float weight = 0;
    if (count == 1) {
      if (v <= p[0] - kEpsilon || v >= p[0] + kEpsilon) *outside = true;
    } else if (v < p[0] - kEpsilon) {
      *outside = true;
    } else if (v >= p[0] + kEpsilon) {
      for (int d = 1;; ++d) {
        if (d == count) {
          index = count - 1;
          *outside = true;
          break;
        }
        if (v < p[d] + kEpsilon) {
          // Within kEpsilon of a pivot the value counts as on it, so the weight stays 0 and the
          // table doesn't grow.
          if (v > p[d] - kEpsilon) {
            index = d;
          } else {
            index = d - 1;
            weight = (v - p[d - 1]) / (p[d] - p[d - 1]);
          }
          break;
        }
      }
    }
    axis->pivot_index = index;
    axis->weight = weight;
    // A weight that comes out as 0 (pivots too close for float) interpolates nothing.
    if (weight != 0) ++interpolating;
  }
  return interpolating;
}

// Combination indices are mixed-radix numbers with the first axis running fastest. Take axes of 3
// and 2 pivots at indices 1 and 0 with weights 0.25 and 0.5: the first axis gives 1, 2, 1, 2, the
// second adds 0, 0, 3, 3, and the table is 1, 2, 4, 5. The weights array needs one slot more than
// the interpolating axes, for its end mark.
void PivotManager::calcPivotIndexies(std::uint16_t* table, float* weights, int interpolating) const {
  const int size = 1 << interpolating;
  if (size + 1 > ModelContext::kPivotTableSize) {
    UtDebug::print("=================================================\n");
    UtDebug::print("Over the interpolation buffer size :: %d\n ", size);
    UtDebug::print("please enlarge Live2D.h / PIVOT_TABLE_SIZE \n");
    UtDebug::print("=================================================\n");
  }
  for (int j = 0; j < size; ++j) table[j] = 0;
  int stride = 1;
  int bit = 1;
  int k = 0;
  for (const ParamPivots* axis : pivots) {
    const int d = axis->pivot_index;
    if (axis->weight != 0) {
      for (int j = 0; j < size; ++j)
        table[j] = static_cast<std::uint16_t>(table[j] + stride * ((j / bit) % 2 == 0 ? d : d + 1));
      weights[k++] = axis->weight;
      bit *= 2;
    } else {
      for (int j = 0; j < size; ++j) table[j] = static_cast<std::uint16_t>(table[j] + stride * d);
    }
    // The stride grows for axes that don't interpolate as well, since they still take up a digit
    // of the index.
    stride *= axis->pivot_count;
  }
  table[size] = ModelContext::kNoIndex;
  weights[k] = -1;
}

}  // namespace live2d
