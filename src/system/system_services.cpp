#include "system/system_services.h"

system_services_t& SystemServices() {
  static system_services_t s;
  return s;
}
