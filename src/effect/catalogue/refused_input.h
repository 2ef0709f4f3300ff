// How the catalogue's factories meet input they cannot place: a position or scale that is not a finite
// number makes nothing, with a line naming the id being dispatched; a colour kind outside the tables'
// 0 to 7, or a colour key from a word that is not a finite number, takes the table's "any other" row,
// with one line per id.
#pragma once

#include "platform/d3dx9_math.h"

namespace sorvane::effect::catalogue {

// True, with a line for the id, when a coordinate of the position or the scale is not finite.
bool refuses_unplaced(const D3DXVECTOR3& position, float scale = 1.0f);
// True when the kind is outside 0 to 7; the first time for an id, with a line.
bool kind_outside_table(int kind);
// True when the command word read as a float is not finite; the first time for an id, with a line.
bool word_not_finite(float word);
// Forgets which ids have logged their kind or word (tests).
void reset_kind_notices();

}  // namespace sorvane::effect::catalogue
