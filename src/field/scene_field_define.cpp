/*
 * Builds the shared definition on the first call and returns it.
 */
#include "field/scene_field_define.h"

namespace tolvenn {

SFieldDefine& FieldDefine() {
  static SFieldDefine define;
  return define;
}

}  // namespace tolvenn
