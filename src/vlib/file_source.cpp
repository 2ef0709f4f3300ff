/*
 * Keeps one loader for the whole process behind a mutex; a read calls its own copy.
 */
#include "vlib/file_source.h"

#include <mutex>

namespace vdl {
namespace {

std::mutex& loader_lock() {
  static std::mutex lock;
  return lock;
}

data_file_loader_t& installed_loader() {
  static data_file_loader_t loader;
  return loader;
}

}  // namespace

void set_data_file_loader(data_file_loader_t loader) {
  std::lock_guard<std::mutex> guard(loader_lock());
  installed_loader() = std::move(loader);
}

std::optional<std::vector<std::uint8_t>> load_data_file(std::string_view data_name) {
  data_file_loader_t loader;
  {
    // The lock covers only the copy, so a slow read blocks no other caller.
    std::lock_guard<std::mutex> guard(loader_lock());
    loader = installed_loader();
  }
  if (!loader) return std::nullopt;
  return loader(data_name);
}

}  // namespace vdl
