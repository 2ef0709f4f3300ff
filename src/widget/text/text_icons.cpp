/*
 * Builds icon sheets with square cells, either from a given path and size or from an image record
 * that supplies both.
 */
#include "widget/text/text_icons.h"

#include <cmath>

#include "app/files/path_table.h"
#include "data/image_records.h"

namespace sorvane::widget {

std::shared_ptr<D3DFont_UserIcon> make_user_icon(const std::string& path, int cell_size) {
  return MakeUserIconSheet(path, cell_size, cell_size);
}

std::shared_ptr<D3DFont_UserIcon> make_text_icons() {
  const data::image_record_t record = data::find_image_record(1013);
  if (!record) return {};
  // The fraction is dropped before the range check, so 0.9 becomes 0 and yields no sheet.
  const float width = std::trunc(record.right() - record.left());
  // A NaN or huge width cannot make a sheet.
  if (!(width >= 1.0f && width <= 4096.0f)) return {};
  return make_user_icon(MakeFilePath(18, "%s", record.file_name().c_str()), static_cast<int>(width));
}

}  // namespace sorvane::widget
