// The registry operations the game calls, over the process-wide settings store. The game's key is
// "Software\QuenlowWorks\ombrel_11_trial"; a section is a sub-key of it ("main", "voice",
// "v1_font", "custom", ...).
#pragma once

#include <string>

#include "platform/win_types.h"

// The whole DWORD stored (not only 0 or 1); 0 when the value is missing or not a DWORD.
DWORD ReadRegistryBool(const char* section, const char* name);
// True when written (and saved).
bool WriteRegistryDword(const char* section, const char* name, DWORD value);
bool WriteRegistryDword(DWORD value, const char* section, const char* name);
// Copies a binary value into `data` only when it holds exactly `size` bytes, so a fixed record
// (a 60-byte LOGFONTA, a 4-byte factor) is never half filled; otherwise false and `data` untouched.
bool ReadRegistryBinary(const char* section, const char* name, void* data, DWORD size);
bool WriteRegistryBinary(const char* section, const char* name, const void* data, DWORD size);
bool RegistryValueExists(const char* section, const char* name);
// "Software\QuenlowWorks\ombrel_11_trial\<section>" (the key without a section when it is empty).
std::string MakeRegistryKeyPath(const char* section);
