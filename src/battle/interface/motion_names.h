// The motions the actors name by number: 0 none, 1 "STAND", 2 "HUNGRY", 3 and 7 "DAMAGE", 4 "DEAD",
// 5 "CHARGE", 6 "CAST", 8 "RUN"; any other number names no motion.
#pragma once

#include "core/basic_string.h"

namespace sorvane::Interface {

const string_t& motion_name(int number);

}  // namespace sorvane::Interface
