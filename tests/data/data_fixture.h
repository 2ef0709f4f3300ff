// Shared fixture of the game-data tests: an in-memory data folder, a log capture, builders for
// FLD1 tables and btConfig documents, and a clean slate of every loaded table around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "core/log.h"
#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"
#include "vlib/file_source.h"
#include "vlib/vdl_writer.h"

namespace data_test {

using bytes_t = std::vector<std::uint8_t>;

// One record of a given size, filled field by field.
class record_t {
 public:
  explicit record_t(std::size_t size, std::int32_t id = 0) : bytes_(size, 0) { set<std::int32_t>(0, id); }
  template <class T>
  record_t& set(std::size_t offset, T value) {
    sorvane::write_le<T>(bytes_.data() + offset, value);
    return *this;
  }
  const bytes_t& bytes() const { return bytes_; }

 private:
  bytes_t bytes_;
};

// An FLD1 file of the records; extra bytes after them make a partial record.
inline bytes_t fld_file(std::size_t record_size, const std::vector<record_t>& records, std::size_t extra = 0) {
  bytes_t body;
  for (const record_t& r : records) body.insert(body.end(), r.bytes().begin(), r.bytes().end());
  body.resize(body.size() + extra, 0xEE);
  bytes_t file = {'F', 'L', 'D', '1'};
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(16 + body.size()));
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(record_size));
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(records.size() + (extra ? 1 : 0)));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

class data_test_t : public ::testing::Test {
 protected:
  data_test_t() {
    vdl::set_data_file_loader([this](std::string_view name) -> std::optional<bytes_t> {
      ++reads_[std::string(name)];
      auto it = files_.find(std::string(name));
      if (it == files_.end()) return std::nullopt;
      return it->second;
    });
    log_id_ = sorvane::AddLogListener([this](std::string_view text) { log_ += text; });
    clean_slate();
  }
  ~data_test_t() override {
    clean_slate();
    sorvane::RemoveLogListener(log_id_);
    vdl::set_data_file_loader(nullptr);
  }

  static void clean_slate() {
    sorvane::data::reset_record_tables();
    sorvane::data::full_reset_record_tables();
    sorvane::battle::bt_config_t::instance().reset();
    sorvane::data::floor_info() = {};
  }

  // Reads the sample game's tables, as the content build compiled them into <build>/game/data.
  static void use_sample_game_data() {
    vdl::set_data_file_loader([](std::string_view name) -> std::optional<bytes_t> {
      std::ifstream in(std::string(SORVANE_BINARY_DIR) + "/game/data/" + std::string(name) + ".dat", std::ios::binary);
      if (!in) return std::nullopt;
      return bytes_t(std::istreambuf_iterator<char>(in), {});
    });
  }

  void put(const std::string& name, bytes_t bytes) { files_[name] = std::move(bytes); }
  void put_table(const std::string& name, std::size_t size, const std::vector<record_t>& records) {
    put(name, fld_file(size, records));
  }
  int reads(const std::string& name) const {
    auto it = reads_.find(name);
    return it == reads_.end() ? 0 : it->second;
  }
  const std::string& log() const { return log_; }

 private:
  std::map<std::string, bytes_t> files_;
  std::map<std::string, int> reads_;
  std::string log_;
  int log_id_ = 0;
};

}  // namespace data_test
