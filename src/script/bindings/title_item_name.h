// The names that _AddTitleItem is given (a layout name and an animation name) with the item number
// put in: each name may hold one integer conversion, written as printf writes it ("cg%02d" with 3
// gives "cg03"). The name comes from a script and is never used as a format itself: only the first
// integer conversion is filled, "%%" gives "%", and every other "%" stands for itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::script {

// The name with `number` put in; a negative number leaves the name as it is.
std::string FormatTitleItemName(std::string_view name, std::int32_t number);

}  // namespace sorvane::script
