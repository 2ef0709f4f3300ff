#include "system/system_services.h"

#include "core/codepage.h"

system_services_t& SystemServices() {
  static system_services_t s;
  return s;
}

std::string GameText(const char* utf8) { return sorvane::wide_to_multibyte(sorvane::StringToWide(65001, utf8)); }
