/*
 * Reads the battle text file into maps keyed by group and id, and answers lookups from one
 * process-wide table. The query functions check the pending flag and call bt_text_load when it is
 * set; that fills the table under the lock and registers bt_text_reset with the game data. A reset
 * makes the table pending again, so the next query starts the cycle over. Lookups return
 * references to strings held by the table, or to a shared empty one, so a reference to an entry
 * must not be kept across a reset.
 */
#include "battle/text/bt_text.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_set>

#include "core/critical_section.h"
#include "core/log.h"
#include "data/object_names.h"
#include "data/state/game_state.h"
#include "vlib/file_source.h"
#include "vlib/vdl_node.h"

namespace sorvane::battle {
namespace {

std::ostream& warning_line(int line) { return sorvane::logstream() << "battle\\btText(" << line << "): warning: "; }

// A key that does not start with a number gives 0 and is filed there; "7" and "07" give the same
// number.
int key_number(std::string_view key) { return std::atoi(std::string(key).c_str()); }

// Equal texts read in one load share one stored string.
class interner_t {
 public:
  bt_string_t intern(const vdl::node_t& node) {
    const vdl::value_t value = node.is_scalar() ? node.value() : vdl::value_t{};
    if (!value.is_string()) return {};  // a null element stands for an empty text
    bt_string_t text = value.get_string();
    if (text.empty()) return text;
    return *seen_.insert(std::move(text)).first;
  }

 private:
  std::unordered_set<bt_string_t> seen_;
};

const bt_string_t& empty_text() {
  static const bt_string_t empty;
  return empty;
}

struct global_table_t {
  bt_text_table_t table;
  bool pending = true;
};

global_table_t& global() {
  static global_table_t instance;
  return instance;
}

}  // namespace

void bt_text_table_t::load(const std::optional<std::vector<std::uint8_t>>& file) {
  if (!file) {
    warning_line(__LINE__) << "btText load error." << sorvane::endl_crlf;
    return;
  }
  vdl::node_t root;
  vdl::parse(root, file->data(), file->size());
  if (!root.is_object()) {
    warning_line(__LINE__) << "btText unknown root type." << sorvane::endl_crlf;
    return;
  }
  interner_t interner;
  for (const vdl::member_t& group_member : root.members()) {
    const int group_number = key_number(group_member.name);
    if (!group_member.node.is_object()) {
      warning_line(__LINE__) << "btText unknown group type." << sorvane::endl_crlf;
      continue;
    }
    group_t& group = groups_[group_number];
    for (const vdl::member_t& entry : group_member.node.members()) {
      const int id = key_number(entry.name);
      const vdl::node_t& value = entry.node;
      if (value.is_array() && value.size() > 0) {
        group.single[id] = interner.intern(value.elements()[0]);
        // A list is kept only for two or more texts, and it repeats the first so that indexes
        // match the file: for the texts a, b, c the single text is a, index 2 gives c and the
        // count is 3. Elements that are not strings stay in it as empty texts, so later indexes do
        // not shift.
        if (value.size() >= 2) {
          std::vector<bt_string_t>& list = group.variants[id];
          list.reserve(list.size() + value.size());
          for (const vdl::node_t& element : value.elements()) list.push_back(interner.intern(element));
        }
      } else if (value.is_scalar() && value.value().is_string()) {
        group.single[id] = interner.intern(value);
      } else {
        warning_line(__LINE__) << "btText unknown value type. " << entry.name << sorvane::endl_crlf;
      }
    }
  }
}

const bt_string_t& bt_text_table_t::text(int group, int id) const { return text_at(group, id, 0); }

const bt_string_t& bt_text_table_t::text_at(int group, int id, int index) const {
  auto g = groups_.find(group);
  if (g == groups_.end() || index < 0) return empty_text();
  // Index 0 is served from the single texts because an id with just one text has no list.
  if (index == 0) {
    auto it = g->second.single.find(id);
    return it == g->second.single.end() ? empty_text() : it->second;
  }
  auto it = g->second.variants.find(id);
  if (it == g->second.variants.end() || it->second.size() <= static_cast<std::size_t>(index)) return empty_text();
  return it->second[static_cast<std::size_t>(index)];
}

int bt_text_table_t::count(int group, int id) const {
  auto g = groups_.find(group);
  if (g == groups_.end()) return 0;
  // The list is asked first because an id with a list has a single text too, which would count as
  // 1.
  if (auto it = g->second.variants.find(id); it != g->second.variants.end()) return static_cast<int>(it->second.size());
  return g->second.single.count(id) ? 1 : 0;
}

void bt_text_load() {
  global_table_t& table = global();
  std::lock_guard guard(GetTextDataLock());
  // Tested again under the lock: another caller may have filled the table while this one waited,
  // and a second load would append to the variant lists again.
  if (!table.pending) return;
  // A reset of the game data empties the table, so that an edited file is read at the next query.
  data::add_reset_hook_once(data::reset_step::drop_caches, bt_text_reset);
  table.pending = false;  // a failed load is not retried
  table.table.load(vdl::load_data_file("btText"));
}

void install_bt_text_lookup() {
  data::set_battle_text_lookup([](int group, int entry, int element) -> std::optional<std::string> {
    const bt_string_t& text = bt_text_at(group, entry, element);
    // The caller is told of an empty text just as of an absent one.
    if (text.empty()) return std::nullopt;
    return text.str();
  });
}

void bt_text_reset() {
  std::lock_guard guard(GetTextDataLock());
  global() = {};
}

const bt_string_t& bt_text(int group, int id) { return bt_text_at(group, id, 0); }

const bt_string_t& bt_text_at(int group, int id, int index) {
  if (global().pending) bt_text_load();
  return global().table.text_at(group, id, index);
}

// bt_message_t takes its templates from the same group, so this count bounds the index for its
// constructor.
int bt_text_count(int id) { return bt_text_count_in(2, id); }

int bt_text_count_in(int group, int id) {
  if (global().pending) bt_text_load();
  return global().table.count(group, id);
}

}  // namespace sorvane::battle
