// The box of the shadow receivers of a field model: the vertices of every subset that receives
// shadows and is drawn opaque (categories "copy", "copya", "copym", "mask" and "anti"), in the
// model's own coordinates. The shadow map fits its light to the part of the view inside it.
#pragma once

#include "field/focus_body.h"

class CModel;

// Widens `box` with the vertices of the model's receiver subsets (material flag 0x2000, draw
// category 1, 2, 3, 4 or 7).
void SumReceiverBox(CModel* model, ShadowBox* box);
