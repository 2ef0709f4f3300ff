// The field definition of the 3D scene: one for the process, holding the field camera that the
// camera object eases, the sprite objects face and the field object draws with.
#pragma once

#include "field/field_define.h"

namespace tolvenn {

SFieldDefine& FieldDefine();

}  // namespace tolvenn
