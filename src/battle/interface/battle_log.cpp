// The cockpit's battle log: the history of every line with its action serial, the rising strip
// that shows each line, the log window and the developer report's text form of the history.
#include <algorithm>
#include <ostream>

#include "battle/interface/battle_log_text.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/dynamic_log.h"
#include "battle/interface/stable_log.h"
#include "core/pre_shared.h"

namespace sorvane::Interface {

void cockpit_t::log(std::uint64_t serial, const basic_string_t<char>& text, const std::weak_ptr<void>& watch) {
  const std::string_view trimmed = trim_log_spaces(text.view());
  if (trimmed.empty() && watch.expired()) return;
  basic_string_t<char> line = trimmed.size() == text.view().size() ? text : basic_string_t<char>::create(trimmed);
  if (!line.empty()) {
    line = *text_pool.insert(line).first;
    history.push_back({serial, line});
    history_unsorted = true;
  }
  std::shared_ptr<dynamic_log_t> strip = dynamic_log.lock();
  if (!strip) {
    strip = pre_shared::make_shared<dynamic_log_t>(*core);
    dynamic_log = strip;
  }
  strip->add_line(line, watch);
}

void cockpit_t::sort_history() {
  if (!history_unsorted) return;
  std::stable_sort(history.begin(), history.end(),
                   [](const log_entry_t& a, const log_entry_t& b) { return a.serial < b.serial; });
  history_unsorted = false;
}

std::weak_ptr<stable_log_t> cockpit_t::open_stable_log(int mode, std::function<void()> on_close) {
  if (history.empty()) return {};
  sort_history();
  return pre_shared::make_shared<stable_log_t>(*core, mode, std::move(on_close), history);
}

void cockpit_t::flush_log(std::ostream& out) {
  sort_history();
  std::string text;
  for (const log_entry_t& entry : history) {
    strip_log_markup(entry.text.view(), text);
    out << entry.serial << ": " << text << "\r\n";
  }
}

}  // namespace sorvane::Interface
