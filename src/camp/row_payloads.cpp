/*
 * Boxes and unboxes the values that menu rows carry, and gives the screens small tests for whether
 * a row list or a label has really changed.
 */
#include "camp/row_payloads.h"

#include "widget/base/widget_base.h"

namespace sorvane::camp {

any::CAny make_item_payload(std::shared_ptr<const itemlike_data_t> row, bool flag) {
  // The shared pointer moves into the box, so the boxed value owns its own share of the row.
  return any::CAny::box(item_payload_t(std::move(row), flag));
}

any::CAny make_datum(std::int32_t kind, std::int32_t row) { return any::CAny::box(distribute_datum_t{kind, row, 0}); }

any::CAny make_empty_datum(std::int32_t kind) { return any::CAny::box(distribute_datum_t{kind, -1, -1}); }

const distribute_datum_t* datum_of(const any::CAny& value) { return value.get_boxed<distribute_datum_t>(); }

int differs(const std::vector<int>& a, const std::vector<int>& b) { return a == b ? 0 : 1; }

bool set_label(basic_string_t<char>& label, std::int32_t& revision, const basic_string_t<char>& text) {
  if (label.view() == text.view()) return false;
  label = text;
  widget::bump(revision);
  return true;
}

}  // namespace sorvane::camp
