/*
 * Puts the variants of one message into the caller's vector as log lines; the four overloads
 * differ only in the lambda that collect runs on a built message before its text is taken.
 */
#include "battle/scene/message_lines.h"

#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"

namespace sorvane::battle {
namespace {

template <class Fill>
void collect(std::vector<log_line_t>& lines, std::int32_t message, Fill fill) {
  const int count = bt_text_count(message);
  for (int i = 0; i < count; ++i) {
    bt_message_t built(message, i);
    fill(built);
    log_line_t line = built.to_string();
    // Appends behind what the vector already holds, so callers can gather several messages in one
    // list. Fewer lines than variants may come out, and a count of zero adds none.
    if (!line.empty()) lines.push_back(std::move(line));
  }
}

}  // namespace

void collect_message_lines(std::vector<log_line_t>& lines, std::int32_t message, const unit::object_t& object) {
  collect(lines, message, [&object](bt_message_t& built) { built.fill_object(object); });
}

void collect_message_lines(std::vector<log_line_t>& lines, std::int32_t message, const data::item_t& item) {
  collect(lines, message, [&item](bt_message_t& built) { built.fill_item(item); });
}

void collect_message_lines(std::vector<log_line_t>& lines, std::int32_t message, std::int32_t name) {
  collect(lines, message, [name](bt_message_t& built) { built.fill_name(name); });
}

void collect_message_lines(std::vector<log_line_t>& lines, std::int32_t message) {
  collect(lines, message, [](bt_message_t&) {});
}

}  // namespace sorvane::battle
