// The image-file cache: pictures decoded from files, kept by path (compared without case, either
// separator) so that a picture shown again is not read and decoded again. It holds at most a fixed
// number of bytes, dropping the pictures used longest ago. While bypassed, loads read the file afresh
// and leave the cache as it is (the scenario bypasses it for pictures it shows once).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "device/texture/picture_decoder.h"

// The decoded picture of a file; null (logged "<caller>: <reason> "<path>"") when the file is missing
// or is no readable picture.
std::shared_ptr<const DecodedPicture> LoadPictureFile(const std::string& path, const char* caller);

void SetImageCacheBypass(bool on);
bool IsImageCacheBypassed();
void ClearImageCache();

// Pictures held now and their bytes (for tests and the listings).
std::size_t ImageCacheCount();
std::size_t ImageCacheBytes();

// Bytes of decoded pictures the cache keeps at most.
inline constexpr std::size_t kImageCacheCapacity = 64u << 20;
