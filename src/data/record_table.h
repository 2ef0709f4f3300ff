// One fixed-record table of the game data: loaded from its data file on first use, kept for the
// run, sorted by the signed 32-bit id at offset 0 (stable, so records with equal ids keep their
// file order) and searched by bisection. Records are read in place; pointers handed out stay
// valid until the table is discarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sorvane::data {

class record_table_t {
 public:
  enum class order_t { by_id, file_order };

  // row_index_offset: the 32-bit field that receives each record's 0-based file position before
  // sorting, or -1 for none.
  record_table_t(const char* name, std::size_t record_size, order_t order = order_t::by_id, int row_index_offset = -1)
      : name_(name), record_size_(record_size), order_(order), row_index_offset_(row_index_offset) {}
  record_table_t(const record_table_t&) = delete;
  record_table_t& operator=(const record_table_t&) = delete;

  const char* name() const { return name_; }
  std::size_t record_size() const { return record_size_; }
  bool pending() const { return pending_; }

  // Loads the table now and clears pending. A missing or rejected file (the loader logs why) gives
  // an empty table that is not read again until the table is discarded.
  void load();
  // Releases the records and sets pending, so the next use reads the file again.
  void discard();

  // Each loads the table first while it is pending.
  const std::uint8_t* begin();
  const std::uint8_t* end();
  std::size_t count();
  const std::uint8_t* record(std::size_t index) { return begin() + index * record_size_; }
  // The same records, writable: the few readers that fill in an entry on first use.
  std::uint8_t* mutable_begin();

  // The first record whose id is not less than (lower) or greater than (upper) the id.
  const std::uint8_t* lower_bound(std::int32_t id);
  const std::uint8_t* upper_bound(std::int32_t id);
  // The first record with exactly this id, or null.
  const std::uint8_t* find(std::int32_t id);
  std::pair<const std::uint8_t*, const std::uint8_t*> equal_range(std::int32_t id);

 private:
  void ensure_loaded() {
    if (pending_) load();
  }

  const char* name_;
  std::size_t record_size_;
  order_t order_;
  int row_index_offset_;
  bool pending_ = true;
  std::vector<std::uint8_t> records_;  // the whole records, in table order
};

// The signed id at offset 0 of a record.
std::int32_t record_id(const std::uint8_t* record);

}  // namespace sorvane::data
