// PivotManager and ParamPivots: the parameter axes along which a deformer or a draw data holds its
// shapes, one per combination of pivots. Evaluating a manager finds, for every axis, the pivot at or
// below the parameter's value and the weight towards the next, and builds the table of the
// combinations to blend (the corners of the interpolation cube).
#pragma once

#include <cstdint>

#include "live2d/io/serializable.h"

namespace live2d {

class ModelContext;
class ParamID;

class ParamPivots : public ISerializableV2 {
 public:
  void read(BReader& reader, MemoryParam* memory) override;

  ParamID* param_id = nullptr;
  int pivot_count = 0;
  const float* pivots = nullptr;  // ascending
  // Working members of the last evaluation.
  int param_index = -2;  // −2 = not looked up
  int index_init_version = -1;
  int pivot_index = 0;
  float weight = 0;
};

class PivotManager : public ISerializableV2 {
 public:
  // A manager's combinations beyond this count are refused, so that every combination index fits
  // the 16-bit pivot table with 0xFFFF left as its end mark.
  static constexpr int kMaxCombinations = 65535;

  void read(BReader& reader, MemoryParam* memory) override;

  // True when the context needs setup or any of the manager's parameters changed since the last update.
  bool check_param_updated(ModelContext& context) const;
  // Evaluates every axis; returns the number of interpolating ones and sets `outside` (never
  // clears it) when a value lies outside its pivots.
  int calcPivotValue(ModelContext& context, bool* outside);
  // Fills `table` with the 2^n combinations to blend, then 0xFFFF, and `weights` with the n weights, then −1.
  void calcPivotIndexies(std::uint16_t* table, float* weights, int interpolating) const;

  int combination_count() const { return combinations_; }
  // The axes with two pivots or more: the most that can interpolate at once.
  int axes_that_can_interpolate() const;

  LDVector<ParamPivots*> pivots{nullptr};

 private:
  int combinations_ = 1;
};

}  // namespace live2d
