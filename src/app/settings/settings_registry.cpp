/*
 * Gives the game registry-style calls with C strings and raw buffers over the process-wide
 * settings store. Each read or write first turns away null pointers, then passes on to the store,
 * whose optional results become a zero or false here.
 */
#include "app/settings/settings_registry.h"

#include <cstring>

#include "app/files/file_roots.h"
#include "app/settings/settings_store.h"
#include "core/log.h"

using sorvane::settings::Settings;

DWORD ReadRegistryBool(const char* section, const char* name) {
  if (section == nullptr || name == nullptr) return 0;
  return Settings().ReadDword(section, name).value_or(0);
}

bool WriteRegistryDword(const char* section, const char* name, DWORD value) {
  if (section == nullptr || name == nullptr) return false;
  return Settings().WriteDword(section, name, value);
}

// Same write with the value first; the argument types choose the overload, and the null checks are
// left to the other one.
bool WriteRegistryDword(DWORD value, const char* section, const char* name) {
  return WriteRegistryDword(section, name, value);
}

bool ReadRegistryBinary(const char* section, const char* name, void* data, DWORD size) {
  if (section == nullptr || name == nullptr || data == nullptr) return false;
  auto bytes = Settings().ReadBinary(section, name);
  if (!bytes) return false;
  if (bytes->size() != size) {
    DebugPrintf("Settings: %s\\%s holds %zu bytes, %u expected; ignored.", section, name, bytes->size(),
                static_cast<unsigned>(size));
    return false;
  }
  // An empty stored value matches a size of 0 and still counts as read; the copy is skipped
  // because the vector's data pointer may then be null.
  if (size > 0) std::memcpy(data, bytes->data(), size);
  return true;
}

bool WriteRegistryBinary(const char* section, const char* name, const void* data, DWORD size) {
  if (section == nullptr || name == nullptr || (data == nullptr && size > 0)) return false;
  return Settings().WriteBinary(section, name, data, size);
}

bool RegistryValueExists(const char* section, const char* name) {
  if (section == nullptr || name == nullptr) return false;
  return Settings().Exists(section, name);
}

// With section "voice" the path ends in "\voice"; a null or empty section adds no trailing
// backslash.
std::string MakeRegistryKeyPath(const char* section) {
  std::string path = std::string("Software\\") + sorvane::files::kMakerName + "\\" + sorvane::files::kProductName;
  if (section != nullptr && section[0] != '\0') path += std::string("\\") + section;
  return path;
}
