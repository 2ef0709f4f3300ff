/*
 * Builds record tables in memory and checks what load_fld_table makes of them. The helpers produce
 * record bytes and a header whose stated numbers the caller picks, so a case can make the header
 * disagree with the data. The bytes are registered under a name in a memory_files_t, loaded by
 * that name, and the table is then judged by its record count, its log text and the fields read
 * back. The loader and the log listener work only while their objects live, so both are set up
 * before the load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "test_support.h"
#include "vlib/fld_table.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;
constexpr std::size_t kRecord = 46;  // not a multiple of 4: fields sit unaligned

// A record: uint16 id at 0, int32 value at 2, float at 42.
bytes_t records(int count) {
  bytes_t out;
  for (int i = 0; i < count; ++i) {
    // Bytes 6 to 41 stay zero. Record 1, for example, starts with 65 00 FF FF FF FF (id 101, value
    // -1) and holds the float 0.5 in its last four bytes.
    bytes_t r(kRecord, 0);
    bytes_t field;
    sorvane::append_le<std::uint16_t>(field, static_cast<std::uint16_t>(100 + i));
    sorvane::append_le<std::int32_t>(field, -i);
    std::memcpy(r.data(), field.data(), field.size());
    field.clear();
    sorvane::append_le<float>(field, 0.5f * static_cast<float>(i));
    std::memcpy(r.data() + 42, field.data(), 4);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// Nothing is computed here: total, size and count are written as given. Without size and count the
// header is 8 bytes long, with both it is 16, hence the 8 + n and 16 + n in the cases.
bytes_t header(const char* magic, std::uint32_t total, std::optional<std::uint32_t> size = {},
               std::optional<std::uint32_t> count = {}) {
  bytes_t h(magic, magic + 4);
  sorvane::append_le(h, total);
  if (size) sorvane::append_le(h, *size);
  if (count) sorvane::append_le(h, *count);
  return h;
}

bytes_t join(bytes_t a, const bytes_t& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct fld_case_t {
  const char* what;
  std::optional<bytes_t> file;  // none: the file is missing
  bool check_header;
  std::size_t expected_records;
  const char* expected_log;  // text the log must contain; "" = nothing logged
};

TEST(FldTable, HeaderAndSizeCases) {
  const bytes_t three = records(3);
  const auto n = static_cast<std::uint32_t>(three.size());
  // With three records n is 138, so a matching total is 146 for FLD0 and 154 for FLD1. The cut
  // FLD1 case states 12, its real length, so that the total agrees and the missing count field is
  // what fails.
  const fld_case_t cases[] = {
      {"good FLD0", join(header("FLD0", 8 + n), three), true, 3, ""},
      {"good FLD1", join(header("FLD1", 16 + n, kRecord, 3), three), true, 3, ""},
      {"FLD1 stating fewer records than present", join(header("FLD1", 16 + n, kRecord, 2), three), true, 2,
       "vlib\\vdlFLD(70): warning: record count mismatch. \"btTest\""},
      {"FLD1 count > present: the records present", join(header("FLD1", 16 + n, kRecord, 9), three), true, 3,
       "vlib\\vdlFLD(70): warning: record count mismatch. \"btTest\" header 9 present 3"},
      {"FLD1 wrong record size", join(header("FLD1", 16 + n, 48, 3), three), true, 0,
       "vlib\\vdlFLD(62): error: record size mismatch. \"btTest\""},
      {"total size differs from the file size", join(header("FLD0", 8 + n + 1), three), true, 0,
       "vlib\\vdlFLD(47): error: size mismatch. \"btTest\""},
      {"unknown magic", join(header("FLD2", 8 + n), three), true, 0,
       "vlib\\vdlFLD(41): error: unknown header. \"btTest\""},
      {"shorter than any header", bytes_t{'F', 'L'}, true, 0, "vlib\\vdlFLD(41): error: unknown header."},
      {"FLD1 cut inside its header", header("FLD1", 12, kRecord), true, 0, "vlib\\vdlFLD(55): error:"},
      {"no header check: the whole file is records", three, false, 3, ""},
      {"missing file: silent", std::nullopt, true, 0, ""},
  };
  for (const auto& c : cases) {
    vlib_test::memory_files_t files;
    if (c.file) files.put("btTest", *c.file);
    vlib_test::log_capture_t log;
    const vdl::fld_table_t table = vdl::load_fld_table("btTest", c.check_header, kRecord);
    EXPECT_EQ(table.count(), c.expected_records) << c.what;
    if (c.expected_records == 0) {
      EXPECT_EQ(table.first, nullptr) << c.what;
      EXPECT_EQ(table.end, nullptr) << c.what;
    }
    if (std::string(c.expected_log).empty()) {
      EXPECT_EQ(log.text(), "") << c.what;
    } else {
      EXPECT_NE(log.text().find(c.expected_log), std::string::npos) << c.what << ": " << log.text();
      // The first line break must also be the last two characters, so a second logged line fails
      // the case.
      EXPECT_EQ(log.text().find("\r\n"), log.text().size() - 2) << c.what << ": one line";
    }
    // The records read back field by field at unaligned offsets.
    for (std::size_t i = 0; i < table.count(); ++i) {
      const std::uint8_t* r = table.record(i);
      EXPECT_EQ(sorvane::read_le<std::uint16_t>(r), 100 + i);
      EXPECT_EQ(sorvane::read_le<std::int32_t>(r + 2), -static_cast<std::int32_t>(i));
      EXPECT_EQ(sorvane::read_le<float>(r + 42), 0.5f * static_cast<float>(i));
    }
  }
}

TEST(FldTable, MovingKeepsTheRecordsValid) {
  vlib_test::memory_files_t files;
  const bytes_t two = records(2);
  files.put("btMove", join(header("FLD0", 8 + static_cast<std::uint32_t>(two.size())), two));
  vdl::fld_table_t table = vdl::load_fld_table("btMove", true, kRecord);
  vdl::fld_table_t moved = std::move(table);
  ASSERT_EQ(moved.count(), 2u);
  EXPECT_EQ(sorvane::read_le<std::uint16_t>(moved.record(1)), 101);
  // The moved-from table must report itself empty, so that only one object still offers the
  // records.
  EXPECT_TRUE(table.empty());
}

}  // namespace
