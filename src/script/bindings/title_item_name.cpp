/*
 * Hands non-negative numbers to format_one_integer and copies the name through for negative ones.
 */
#include "script/bindings/title_item_name.h"

#include "core/printf.h"

namespace sorvane::script {

std::string FormatTitleItemName(std::string_view name, std::int32_t number) {
  if (number < 0) return std::string(name);
  return format_one_integer(name, number);
}

}  // namespace sorvane::script
