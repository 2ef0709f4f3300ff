// The validation pass of a fixed-record table as it loads: each row of the tables whose users cannot
// bear any value is looked at once; a field outside what its users can bear is clamped (NaN never
// reaching their arithmetic), a row no user can make sense of is refused (left out of the table),
// and one log line per such row names the table, the row, its id and every field changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::data {

// What the pass found in one row; the line goes to the log once the row is done.
class row_report_t {
 public:
  row_report_t(const char* table, std::size_t row, std::int32_t id) : table_(table), row_(row), id_(id) {}
  row_report_t(const row_report_t&) = delete;
  row_report_t& operator=(const row_report_t&) = delete;

  // A field taken otherwise than written: its name and what became of it ("NaN taken as 0").
  void changed(const std::string& field, const std::string& what);
  // The row is left out, for the reason given.
  void refuse(const std::string& reason);

  bool refused() const { return refused_; }
  // The log line ("" when the row was taken as written).
  std::string line() const;

 private:
  const char* table_;
  std::size_t row_;
  std::int32_t id_;
  bool refused_ = false;
  std::string changes_;
};

// Looks at one row (its record bytes, writable) and notes what it changed or refuses it.
using row_check_t = void (*)(std::uint8_t* record, row_report_t& report);

// The check of a table by its data name ("btUnit", "btSkill", "btFloor", "btActor", "btEffect"), or
// null for a table without one.
row_check_t row_check_of(std::string_view table);

// Bounds the checks hold the rows to.
inline constexpr float kMaxStatValue = 1.0e9f;    // a unit's base stat or an item's amount, either sign
inline constexpr std::int32_t kMaxUnitSize = 16;  // a unit's side in cells
inline constexpr std::int32_t kMaxFloorLevel = 9999;
inline constexpr std::int32_t kMaxCellSpan = 2048;  // a distance in cells, beyond any floor's side
inline constexpr double kMaxEffectSeconds = 60.0;   // an effect's travel time and time marks
inline constexpr float kMaxEffectScale = 1000.0f;

}  // namespace sorvane::data
