// A filled save image with a recognisable title, and the title of the save a slot's file holds:
// shared by the save library's tests and the save and load screen's tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "save/save_image.h"
#include "save/save_paths.h"

namespace savetest {

// A filled image with a recognisable title and body.
inline save_image_t FilledSaveImage(const std::string& title, std::vector<std::uint8_t> body = {1, 2, 3},
                                    std::vector<std::uint8_t> pages = {9, 9}) {
  save_image_t image;
  image.header.marker = kSaveMarkerFilled;
  SetHeaderText(image.header.product_key, kSaveProductKey);
  SetHeaderText(image.header.title, title);
  SetHeaderText(image.header.script_name, "trial");
  SetHeaderText(image.header.label, "top");
  image.body = std::move(body);
  image.page_block = std::move(pages);
  return image;
}

// The title of the save in a slot's file, or "<none>" when the file holds none.
inline std::string SlotFileTitle(int slot) {
  save_image_t image;
  return ReadSaveImage(SlotFilePath(slot), image) ? HeaderText(image.header.title) : std::string("<none>");
}

}  // namespace savetest
