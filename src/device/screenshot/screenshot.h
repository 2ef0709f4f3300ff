// Screenshots: the back buffer read through the device and written as a picture file — into the
// user folder's "ss" (the screenshot command) or to a named file (the headless run's --screenshot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/screenshot/image_writer.h"

// The current device's back buffer as RGBA8 rows, top first (alpha forced to 255).
bool ReadBackBuffer(std::vector<std::uint8_t>* rgba, int* width, int* height);

// Writes the back buffer as a new "ss/ss<YYYYMMDD>_<HHMMSS>[_<n>]<ext>" in the user folder (see
// screen_image_file.h); the path written, or empty when nothing was saved (logged "Screen image: not
// taken; ..." with the reason).
// With `picture` given it receives the bytes of the file written.
std::string TakeScreenshot(D3DXIMAGE_FILEFORMAT format = D3DXIFF_PNG, std::vector<std::uint8_t>* picture = nullptr);

// Writes the back buffer to `path`: PNG when the name ends in ".png", JPEG for ".jpg"/".jpeg", else
// BMP. True when written (the file is replaced whole or left as it was).
bool WriteScreenshotFile(const std::string& path);
