// Icon sheets for the inline icons of widget texts and menus.
#pragma once

#include <memory>
#include <string>

#include "device/font/user_icon.h"

namespace sorvane::widget {

// A sheet of its own (not shared) loaded from a picture path, cut into square cells of that size.
std::shared_ptr<D3DFont_UserIcon> make_user_icon(const std::string& path, int cell_size);

// The sheet of btImage record 1013: its picture, cells as wide as the record's source rectangle;
// empty without that record.
std::shared_ptr<D3DFont_UserIcon> make_text_icons();

}  // namespace sorvane::widget
