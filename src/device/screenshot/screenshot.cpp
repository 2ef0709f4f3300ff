/*
 * Reads the back buffer, encodes it as an opaque picture in memory and then writes the bytes to a
 * file. Both writers go through EncodeBackBuffer, so a failed read or encoding ends the call
 * before the disk is touched. They differ in the name: TakeScreenshot leaves it to
 * WriteScreenImageFile, while WriteScreenshotFile takes the caller's path and picks the format
 * from its extension.
 */
#include "device/screenshot/screenshot.h"

#include <ctime>
#include <utility>

#include "app/files/atomic_file.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/screenshot/screen_image_file.h"

bool ReadBackBuffer(std::vector<std::uint8_t>* rgba, int* width, int* height) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device || !rgba) return false;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(app->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return false;
  const HRESULT hr = app->device->ReadPixelsRGBA(back, rgba);
  // The size is copied out before the surface is let go, and the reference from GetBackBuffer is
  // dropped before `hr` is tested, so a failed read does not leak it.
  const D3DSURFACE_DESC desc = back->Desc();
  back->Release();
  if (FAILED(hr)) return false;
  // Byte 3 of each pixel is its alpha; what the rendering left there would otherwise show up as
  // transparency.
  for (std::size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  if (width) *width = static_cast<int>(desc.Width);
  if (height) *height = static_cast<int>(desc.Height);
  return true;
}

namespace {

bool EncodeBackBuffer(D3DXIMAGE_FILEFORMAT format, std::vector<std::uint8_t>* bytes) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadBackBuffer(&rgba, &w, &h)) return false;
  return EncodePicture(format, rgba.data(), w, h, false, bytes);
}

}  // namespace

std::string TakeScreenshot(D3DXIMAGE_FILEFORMAT format, std::vector<std::uint8_t>* picture) {
  std::vector<std::uint8_t> bytes;
  if (!EncodeBackBuffer(format, &bytes)) {
    DebugPrintf("Screen image: not taken; the back buffer cannot be read.");
    return {};
  }
  std::string path = WriteScreenImageFile(bytes, ExtensionOf(format), std::time(nullptr));
  // Moved only once the file is written; after a failure `*picture` is left untouched.
  if (!path.empty() && picture) *picture = std::move(bytes);
  return path;
}

bool WriteScreenshotFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (path.empty() || !EncodeBackBuffer(FormatForFileName(path), &bytes)) {
    DebugPrintf("%s: %s \"%s\"", "WriteScreenshotFile", "cannot read the back buffer", path.c_str());
    return false;
  }
  const bool ok = sorvane::files::WriteFileAtomic(
      path, [&bytes](sorvane::files::FileSink& sink) { return sink.Write(bytes.data(), bytes.size()); }, false);
  if (!ok) DebugPrintf("%s: %s \"%s\"", "WriteScreenshotFile", "cannot write", path.c_str());
  return ok;
}
