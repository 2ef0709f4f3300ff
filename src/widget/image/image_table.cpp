/*
 * Picks the folder for a record's picture from its name, and hands value lookups and table drops
 * to the data layer.
 */
#include "widget/image/image_table.h"

#include <strings.h>

#include "app/files/path_table.h"
#include "data/items/item_names.h"

namespace sorvane::widget {

std::string image_path(const data::image_record_t& record) {
  static constexpr char kSpritePrefix[] = "..\\sprite\\";
  constexpr std::size_t kPrefixLength = sizeof(kSpritePrefix) - 1;
  const std::string name = record.file_name();
  // The prefix is cut off before the path is built, so "..\sprite\a.png" is passed on as "a.png".
  if (name.size() >= kPrefixLength && strncasecmp(name.c_str(), kSpritePrefix, kPrefixLength) == 0)
    return MakeFilePath(6, "%s", name.c_str() + kPrefixLength);
  return MakeFilePath(18, "%s", name.c_str());
}

std::int32_t image_record_value(std::int32_t id) { return data::image_record_value(id); }

void unload_image_tables() {
  data::load_image_table().discard();
  data::load_chcode_table().discard();
}

}  // namespace sorvane::widget
