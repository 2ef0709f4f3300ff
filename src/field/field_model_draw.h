// The drawing of the field's models for one pass of DrawField (the reflection, the under-water view
// or the scene with its two shadow passes folded in): the draw categories in their fixed order with
// the render states of each, the stencil marks of the "@clip" subsets that the "@poket" subsets are
// seen through, and the hook stages at which the field's owner draws its own things between
// categories.
#pragma once

#include <cstdint>

#include "platform/d3d9/device.h"

class CFieldMap;

// The hook stage before anything is drawn; after it each stage is the number of the category just
// drawn.
inline constexpr int kFieldStageBegin = 32;

// Draws every registered model for the pass of the field render state's pass mask. 1 when all was
// drawn, 0 when the hook stopped it (any open shadow pass is closed and the filters are put back).
int DrawFieldModel(CFieldMap* map);

// Sets the minification, magnification and anisotropy of the sampler stages first to last.
void SetSamplerFilters(DWORD first_stage, DWORD last_stage, DWORD min_filter, DWORD mag_filter, DWORD max_anisotropy);
