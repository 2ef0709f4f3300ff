// The widgets' view of the btImage and btChCode tables: picture paths of image records, the value
// field by id, and dropping both tables (the full game-data reset does).
#pragma once

#include <cstdint>
#include <string>

#include "data/image_records.h"

namespace sorvane::widget {

// The path of a record's picture: a name beginning with "..\sprite\" (any case) is a picture of the
// sprite folder, any other name one of the picture folder (".png", falling back to ".jpg").
std::string image_path(const data::image_record_t& record);

// The second field of the btImage record of an id; 0 when the table holds none.
std::int32_t image_record_value(std::int32_t id);

void unload_image_tables();

}  // namespace sorvane::widget
