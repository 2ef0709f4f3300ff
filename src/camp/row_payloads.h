// What the rows of the camp's menus carry: the boxed values of item rows and point-distribution
// rows, and the small operations the screens use on their row lists and labels.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/any.h"
#include "core/basic_string.h"

namespace sorvane::camp {

class itemlike_data_t;

// An item row's value: its row data (shared: a copy of the value keeps the row alive) and a flag.
using item_payload_t = std::pair<std::shared_ptr<const itemlike_data_t>, bool>;
any::CAny make_item_payload(std::shared_ptr<const itemlike_data_t> row, bool flag);

// A point-distribution cell's value (the distribution screen's datum_t): what the cell is (kind
// 0 none, 1 take back, 2 add, 3 OK, 4 close), its kind row (-1 for the OK and close rows) and its
// state (-1 allowed, else the reason it is not).
struct distribute_datum_t {
  std::int32_t kind = 0;
  std::int32_t row = 0;
  std::int32_t state = 0;
};
// (kind, row, 0) and (kind, -1, -1).
any::CAny make_datum(std::int32_t kind, std::int32_t row);
any::CAny make_empty_datum(std::int32_t kind);
// The datum a value boxes; null for any other value.
const distribute_datum_t* datum_of(const any::CAny& value);

// 1 when the lists differ in size or in any element, else 0.
int differs(const std::vector<int>& a, const std::vector<int>& b);

// Stores the text in the label only when it differs (as bytes) and then raises the revision, which
// skips 0 when it wraps. True when the label changed.
bool set_label(basic_string_t<char>& label, std::int32_t& revision, const basic_string_t<char>& text);

}  // namespace sorvane::camp
