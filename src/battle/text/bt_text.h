// The battle text table "btText": every name and battle-log message the battle shows, keyed by
// group and id (group 1 names by record id, group 2 message templates, some with variants). The
// process-wide table is filled on the first query, under the text-data lock, and kept until a reset
// of the game data; a failed load is not retried before that and leaves every text empty. The battle installs it as the
// game data's battle text lookup, which item and object names call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/basic_string.h"

namespace sorvane::battle {

using bt_string_t = basic_string_t<char>;

// One table of texts: groups of single texts and variant lists.
class bt_text_table_t {
 public:
  // Fills the table from a file image; nothing means the file could not be loaded. Each fault is
  // one warning line of the log.
  void load(const std::optional<std::vector<std::uint8_t>>& file);

  const bt_string_t& text(int group, int id) const;
  const bt_string_t& text_at(int group, int id, int index) const;
  int count(int group, int id) const;

 private:
  struct group_t {
    std::map<int, bt_string_t> single;
    std::map<int, std::vector<bt_string_t>> variants;
  };
  std::map<int, group_t> groups_;
};

// Makes the process-wide table the game data's battle text lookup (loading it on first use).
void install_bt_text_lookup();
// Fills the process-wide table when it is not loaded yet.
void bt_text_load();
// The single text of an id; the shared empty text when absent.
const bt_string_t& bt_text(int group, int id);
// Index 0: the single text; n > 0: entry n of the variant list when it is longer than n; else empty.
const bt_string_t& bt_text_at(int group, int id, int index);
// Empties the process-wide table so that the next query loads the file again (the game data's
// reset does this once the table was loaded).
void bt_text_reset();
// Variants of message id in group 2: the list length, 1 for a single text, 0 when absent.
int bt_text_count(int id);
// The same for any group: the length of the id's text array, 1 for a single text, 0 when absent.
int bt_text_count_in(int group, int id);

}  // namespace sorvane::battle
