// Shared helpers for the floor tests: an in-memory data folder filled from table sources, a log
// capture, and seeds.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/random/xorshift.h"
#include "vdlc/vdl_text.h"
#include "vlib/file_source.h"

namespace stratum_test {

// Installs an in-memory data folder for the lifetime of the object; tables are given as vdlc text.
class memory_tables_t {
 public:
  memory_tables_t() {
    vdl::set_data_file_loader([this](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
      auto it = files_.find(std::string(name));
      if (it == files_.end()) return std::nullopt;
      return it->second;
    });
  }
  ~memory_tables_t() { vdl::set_data_file_loader(nullptr); }
  void put_source(const std::string& name, std::string_view source) { files_[name] = vdlc::compile(source); }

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

// A distinct non-zero floor seed per number.
inline sorvane::Xorshift::xorshift_t<128> seed_for(std::uint32_t n) {
  return {0x9E3779B9u * (n + 1), 0x85EBCA6Bu ^ n, 0xC2B2AE35u + n, 0x27D4EB2Fu * (n + 7)};
}

}  // namespace stratum_test
