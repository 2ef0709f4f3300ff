/*
 * Keeps decoded pictures in memory by folded path, so that repeated loads skip reading and
 * decoding. A list holds them in order of use and an index maps keys to list positions, which stay
 * valid when entries move; both change together under the mutex. Reading and decoding run outside
 * it, so a slow file does not block other callers. Pictures are handed out as shared pointers and
 * outlive their removal from the cache.
 */
#include "device/texture/image_cache.h"

#include <list>
#include <mutex>
#include <unordered_map>

#include "app/files/content_name.h"
#include "app/files/file_access.h"
#include "core/log.h"

namespace {

struct Cache {
  std::mutex mutex;
  bool bypass = false;
  std::size_t bytes = 0;
  // Most recently used first.
  std::list<std::pair<std::string, std::shared_ptr<const DecodedPicture>>> entries;
  std::unordered_map<std::string, decltype(entries)::iterator> index;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

std::string CacheKey(const std::string& path) { return sorvane::files::FoldCase(sorvane::files::MapSeparators(path)); }

// The caller holds the mutex. The index entry goes first, because its key is read from the list
// entry. A picture larger than the whole capacity pushes out everything, itself included.
void Trim(Cache& c) {
  while (c.bytes > kImageCacheCapacity && !c.entries.empty()) {
    auto& last = c.entries.back();
    c.bytes -= last.second->rgba.size();
    c.index.erase(last.first);
    c.entries.pop_back();
  }
}

}  // namespace

std::shared_ptr<const DecodedPicture> LoadPictureFile(const std::string& path, const char* caller) {
  Cache& c = TheCache();
  const std::string key = CacheKey(path);
  bool bypass;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    bypass = c.bypass;
    if (!bypass) {
      auto it = c.index.find(key);
      if (it != c.index.end()) {
        c.entries.splice(c.entries.begin(), c.entries, it->second);
        return it->second->second;
      }
    }
  }
  if (path.empty()) {
    DebugPrintf("%s: %s \"%s\"", caller, "no picture path", path.c_str());
    return nullptr;
  }
  std::size_t size = 0;
  FileBuffer file = LoadFile(path, &size);
  if (!file) {
    DebugPrintf("%s: %s \"%s\"", caller, "picture file not found", path.c_str());
    return nullptr;
  }
  auto picture = std::make_shared<DecodedPicture>();
  std::string error;
  if (!DecodePicture(file.data(), size, picture.get(), &error)) {
    DebugPrintf("%s: %s \"%s\"", caller, ("broken picture: " + error).c_str(), path.c_str());
    return nullptr;
  }
  if (!bypass) {
    std::lock_guard<std::mutex> lock(c.mutex);
    // Another thread may have stored the same picture during decoding; adding it again would count
    // its bytes twice.
    if (!c.index.count(key)) {
      c.entries.emplace_front(key, picture);
      c.index[key] = c.entries.begin();
      c.bytes += picture->rgba.size();
      Trim(c);
    }
  }
  return picture;
}

// Entries stay while the bypass is on and are served again once it is off, unless ClearImageCache
// ran.
void SetImageCacheBypass(bool on) {
  std::lock_guard<std::mutex> lock(TheCache().mutex);
  TheCache().bypass = on;
}

bool IsImageCacheBypassed() {
  std::lock_guard<std::mutex> lock(TheCache().mutex);
  return TheCache().bypass;
}

void ClearImageCache() {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.entries.clear();
  c.index.clear();
  c.bytes = 0;
}

std::size_t ImageCacheCount() {
  std::lock_guard<std::mutex> lock(TheCache().mutex);
  return TheCache().entries.size();
}

std::size_t ImageCacheBytes() {
  std::lock_guard<std::mutex> lock(TheCache().mutex);
  return TheCache().bytes;
}
