/*
 * Collects battle messages as finished text and shows them as one chain of driver nodes. The
 * object is filled in when a message is added, so it need not exist any more when the lines are
 * shown.
 */
#include "battle/scene/log_batch.h"

#include "battle/services/interface.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"

namespace sorvane::battle {

step_log_batch_t::step_log_batch_t(Interface::interface_t* ui) : ui(ui), serial(action_serial()) {}

void step_log_batch_t::add(std::int32_t message, const unit::object_t& object) {
  const int count = bt_text_count(message);
  for (int line = 0; line < count; ++line)
    lines.push_back(bt_message_t(message, line).fill_object(object).to_string().str());
}

std::shared_ptr<driver::node_t> step_log_batch_t::show(const std::shared_ptr<driver::has_push_t>& behind) {
  if (ui == nullptr || lines.empty()) return nullptr;
  std::shared_ptr<driver::has_push_t> target = behind ? behind : ui->secondary_driver();
  for (const std::string& line : lines)
    if (auto node = ui->log(line)) target = driver::push(target, node);
  // The lines stay in the batch after showing; without a clear, the next show would repeat them.
  shown = true;
  return driver::push(target, ui->wait_time(log_batch_wait));
}

}  // namespace sorvane::battle
