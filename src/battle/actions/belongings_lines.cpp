#include "battle/actions/belongings_lines.h"

#include <string_view>

namespace sorvane::battle::logic {
namespace {

// The item name makers' placeholders, put into a battle message.
class message_slots_of_t final : public data::message_slots_t {
 public:
  explicit message_slots_of_t(bt_message_t& message) : message_(message) {}
  void fill(int slot, std::string_view text, std::string_view colour) override {
    const std::string tag(colour);
    message_.fill_wstring(slot, text, tag.empty() ? nullptr : tag.c_str());
  }

 private:
  bt_message_t& message_;
};

}  // namespace

bt_message_t& fill_item(bt_message_t& message, const data::item_t& item) {
  message_slots_of_t slots(message);
  item.name_with_count(slots);
  return message;
}

std::string item_message_line(std::int32_t message, const data::item_t& item) {
  bt_message_t text(message);
  return fill_item(text, item).to_string().str();
}

}  // namespace sorvane::battle::logic
