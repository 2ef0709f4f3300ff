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

// A point-distribution row's value: the target and two values (-1, -1 for a row without values);
// the distribution screen knows it as its datum_t.
struct distribute_datum_t {
  std::int32_t target = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
};
any::CAny make_datum(std::int32_t target, std::int32_t value);
any::CAny make_empty_datum(std::int32_t target);
// The datum a value boxes; null for any other value.
const distribute_datum_t* datum_of(const any::CAny& value);

// 1 when the lists differ in size or in any element, else 0.
int differs(const std::vector<int>& a, const std::vector<int>& b);

// Stores the text in the label only when it differs (as bytes) and then raises the revision, which
// skips 0 when it wraps. True when the label changed.
bool set_label(basic_string_t<char>& label, std::int32_t& revision, const basic_string_t<char>& text);

}  // namespace sorvane::camp
