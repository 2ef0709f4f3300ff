// Shared fixture helpers for the vlib tests: an in-memory data folder and a log capture.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/log.h"
#include "vlib/file_source.h"

namespace vlib_test {

// Installs an in-memory loader for the lifetime of the object.
class memory_files_t {
 public:
  memory_files_t() {
    vdl::set_data_file_loader([this](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
      auto it = files_.find(std::string(name));
      if (it == files_.end()) return std::nullopt;
      return it->second;
    });
  }
  ~memory_files_t() { vdl::set_data_file_loader(nullptr); }
  void put(const std::string& name, std::vector<std::uint8_t> bytes) { files_[name] = std::move(bytes); }

 private:
  std::map<std::string, std::vector<std::uint8_t>> files_;
};

// Collects the log text written while it lives.
class log_capture_t {
 public:
  log_capture_t() {
    id_ = sorvane::AddLogListener([this](std::string_view text) { text_ += text; });
  }
  ~log_capture_t() { sorvane::RemoveLogListener(id_); }
  const std::string& text() const { return text_; }

 private:
  int id_ = 0;
  std::string text_;
};

}  // namespace vlib_test
